// The STM32L1 option page (TabSheetOpt32L15xx) as data. The complement of a value byte sits
// two bytes higher; the WRP fields are typed hexadecimal and have handlers of their own.
#include <array>

#include "core/base/ControlNames.h"
#include "core/options/OptionPageTable.h"

namespace tarkon {
namespace {

// Value and complement are 16-bit half-words, so the partner of byte 0 is byte 2 and that of byte
// 4 is byte 6. For example, 0x78 in byte 4 pairs with 0x87 in byte 6, which is also what
// ApplyStm32L1WordRule produces for a whole image.
constexpr auto T = OptionFollow::ComplementTwoOn;
constexpr auto All = OptionRowShown::Always;

// clang-format off
constexpr auto kRows = std::to_array<OptionRow>({
  {control::ComBoxLxROP, 0, "", "0xAA : Level 0, no protection", "", "", 0, 0xFF, 0xAA, T, All},
  {control::ComBoxLxROP, 1, "", "0xCC : Level 2. Chip Protection", "", "", 0, 0xFF, 0xCC, T, All},
  {control::ComBoxLxROP, 2, "", "others: Level 1: Read Protection", "", "", 0, 0xFF, 0x00, T, All},
  {control::ComBoxLxBOR, 0, "", "0111 : BOR off", "", "", 4, 0x0F, 0x07, T, All},
  {control::ComBoxLxBOR, 1, "", "1000 : BOR level 1", "", "", 4, 0x0F, 0x08, T, All},
  {control::ComBoxLxBOR, 2, "", "1001 : BOR level 2", "", "", 4, 0x0F, 0x09, T, All},
  {control::ComBoxLxBOR, 3, "", "1010 : BOR level 3", "", "", 4, 0x0F, 0x0A, T, All},
  {control::ComBoxLxBOR, 4, "", "1011 : BOR level 4", "", "", 4, 0x0F, 0x0B, T, All},
  {control::ComBoxLxBOR, 5, "", "1100 : BOR level 5", "", "", 4, 0x0F, 0x0C, T, All},
  {control::ComBoxLxBOR, 6, "", "1101 : BOR level 6", "", "", 4, 0x0F, 0x0D, T, All},
  {control::ComBoxLxBOR, 7, "", "1110 : BOR level 7", "", "", 4, 0x0F, 0x0E, T, All},
  {control::ComBoxLxBOR, 8, "", "1111 : Reserved", "", "", 4, 0x0F, 0x0F, T, All},
  {control::ComBoxLxIWDG, 0, "", "0 : hardware independent watchdog", "", "", 4, 0x10, 0x00, T, All},
  {control::ComBoxLxIWDG, 1, "", "1 : software independent watchdog", "", "", 4, 0x10, 0x10, T, All},
  {control::ComBoxLxnRST, 0, "", "0 : Reset generated when entering the stop mode", "", "", 4, 0x20, 0x00, T, All},
  {control::ComBoxLxnRST, 1, "", "1 : No reset generated.", "", "", 4, 0x20, 0x20, T, All},
  {control::ComBoxLxSTDB, 0, "", "0 : Reset generated when entering the Standby mode", "", "", 4, 0x40, 0x00, T, All},
  {control::ComBoxLxSTDB, 1, "", "1 : No reset generated", "", "", 4, 0x40, 0x40, T, All},
  {control::ComBoxLxBFB, 0, "", "0 : Boot from system memory", "", "", 4, 0x80, 0x00, T, All},
  {control::ComBoxLxBFB, 1, "", "1 : Boot from bank 1", "", "", 4, 0x80, 0x80, T, All},
});
// clang-format on

// A BOR nibble below 7 selects no item (no fallback for ComBoxLxBOR).
constexpr auto List = OptionControlKind::List;
// Fallback item 2 makes a byte 0 such as 0x55 show level 1. The other five lists share byte 4
// through masks that do not overlap and together fill 0xFF, so each can change its bits without
// disturbing the rest. The default 0x78 splits into nibble 0x08 (BOR level 1), bits 0x10, 0x20 and
// 0x40 set (software watchdog, no reset in stop or Standby) and 0x80 clear (boot from system
// memory).
constexpr auto kControls = std::to_array<OptionControl>({
    {control::ComBoxLxROP, List, 2},
    {control::ComBoxLxBOR, List},
    {control::ComBoxLxIWDG, List},
    {control::ComBoxLxnRST, List},
    {control::ComBoxLxSTDB, List},
    {control::ComBoxLxBFB, List},
});

// Just the two value bytes have captions. The word rule fixes bytes 1 and 5 at 0x00, and bytes 2,
// 3, 6 and 7 follow as complements.
constexpr auto kCaptions =
    std::to_array<OptionCaption>({{control::EditLxROP, 0}, {control::EditLxUSER, 4}});

constexpr OptionPageTable kTable{OptionPage::Stm32L1, kRows, kControls, kCaptions};

}  // namespace

// Hands out the single compile-time table by reference; it is const, so callers share it without
// copying or changing it.
const OptionPageTable& Stm32L1OptionPageTable() {
  return kTable;
}

}  // namespace tarkon
