// The STM32F2/F4 option page (TabSheetOpt32F2xx) as data. Neither byte 0 (user bits) nor
// byte 1 (read protection) has a complement here; the sector boxes of bytes 8 and 9 are
// handlers of their own (they also mirror into bytes 2 and 3).
#include <array>

#include "core/base/ControlNames.h"
#include "core/options/OptionPageTable.h"

namespace tarkon {
namespace {

// Byte 1 is a value of its own here, the read protection, so a complement of byte 0 written after
// it, as on the STM32F0/F1/W page, would overwrite the protection level.
constexpr auto N = OptionFollow::None;
constexpr auto All = OptionRowShown::Always;

// clang-format off
constexpr auto kRows = std::to_array<OptionRow>({
  {control::ComF2xBoxROP, 0, "", "0xAA : Level 0, no protection", "", "", 1, 0xFF, 0xAA, N, All},
  {control::ComF2xBoxROP, 1, "", "0xCC : Level 2. Chip Protection", "", "", 1, 0xFF, 0xCC, N, All},
  {control::ComF2xBoxROP, 2, "", "others: Level 1: Read Protection", "", "", 1, 0xFF, 0x00, N, All},
  {control::ComF2xBoxSTDBY, 0, "", "0 : Reset generated when entering the Standby mode", "", "", 0, 0x80, 0x00, N, All},
  {control::ComF2xBoxSTDBY, 1, "", "1 : No reset generated", "", "", 0, 0x80, 0x80, N, All},
  {control::ComF2xBoxSTOP, 0, "", "0 : Reset generated when entering the stop mode", "", "", 0, 0x40, 0x00, N, All},
  {control::ComF2xBoxSTOP, 1, "", "1 : No reset generated.", "", "", 0, 0x40, 0x40, N, All},
  {control::ComF2xBoxWDG, 0, "", "0 : hardware watchdog", "", "", 0, 0x20, 0x00, N, All},
  {control::ComF2xBoxWDG, 1, "", "1 : software watchdog", "", "", 0, 0x20, 0x20, N, All},
  {control::ComF2xBoxBOR, 0, "", "00 : BOR level3(VBOR3). reset threshold level from 2.70 to 3.60V", "", "", 0, 0x0C, 0x00, N, All},
  {control::ComF2xBoxBOR, 1, "", "01 : BOR level2(VBOR2). reset threshold level from 2.40 to 2.70V", "", "", 0, 0x0C, 0x04, N, All},
  {control::ComF2xBoxBOR, 2, "", "10 : BOR level1(VBOR1). reset threshold level from 2.10 to 2.40V", "", "", 0, 0x0C, 0x08, N, All},
  {control::ComF2xBoxBOR, 3, "", "11 : BOR off(VBOR0). reset threshold level from 1.80 to 2.10V", "", "", 0, 0x0C, 0x0C, N, All},
});
// clang-format on

constexpr auto List = OptionControlKind::List;
// Only the read-protection list has a fallback, item 2, so a byte 1 such as 0x55 shows level 1
// instead of no selection. The others need none because their rows cover every value under the
// mask: two for a single bit, four for the BOR pair. With byte 0 at 0x08, mask 0x0C leaves 0x08
// and selects BOR item 2.
constexpr auto kControls = std::to_array<OptionControl>({
    {control::ComF2xBoxROP, List, 2},
    {control::ComF2xBoxSTDBY, List},
    {control::ComF2xBoxSTOP, List},
    {control::ComF2xBoxWDG, List},
    {control::ComF2xBoxBOR, List},
});

// The numbers are image indexes: read protection is byte 1 and the user bits are byte 0, the
// reverse of the order on pages that keep protection in byte 0.
constexpr auto kCaptions =
    std::to_array<OptionCaption>({{control::EditROP2x1, 1}, {control::EditOPT2x1, 0}});

constexpr OptionPageTable kTable{OptionPage::Stm32F2, kRows, kControls, kCaptions};

}  // namespace

// The reference is to one constant with static storage, initialised at compile time, so it stays
// valid for the whole run and does not depend on start-up order.
const OptionPageTable& Stm32F2OptionPageTable() {
  return kTable;
}

}  // namespace tarkon
