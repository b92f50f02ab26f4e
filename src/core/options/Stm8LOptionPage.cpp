// The STM8L option page (TabSheetOptL) as data, for the STM8L101 (0xE0) and the other STM8L
// lines (0xE5). These layouts keep no complement bytes. Byte 0 means the opposite on the two
// lines: 0xAA enables read-out protection on the STM8L101 and disables it on the others.
#include <array>

#include "core/base/ControlNames.h"
#include "core/options/OptionPageTable.h"

namespace tarkon {
namespace {

constexpr auto N = OptionFollow::None;
constexpr auto L101 = OptionRowShown::Stm8L101Only;
constexpr auto L15 = OptionRowShown::Stm8LOnly;
constexpr auto All = OptionRowShown::Always;

// clang-format off
constexpr auto kRows = std::to_array<OptionRow>({
  // Read-out protection: the radio buttons STm8L_DROP and STm8L_EROP; "STm8L_ROP" names the pair.
  {control::STm8L_ROP, 0, control::STm8L_DROP, "Disable Read Out Protection", "", "", 0, 0xFF, 0x00, N, L101},
  {control::STm8L_ROP, 1, control::STm8L_EROP, "Enable Read Out Protection", "", "", 0, 0xFF, 0xAA, N, L101},
  {control::STm8L_ROP, 0, control::STm8L_DROP, "Disable Read Out Protection", "", "", 0, 0xFF, 0xAA, N, L15},
  {control::STm8L_ROP, 1, control::STm8L_EROP, "Enable Read Out Protection", "", "", 0, 0xFF, 0x00, N, L15},

  // Watchdog, byte 8.
  {control::Pop8L_WDT, 0, control::N0Watchdogactivedbysoftware1, "0 : Independent Watchdog activated by software", control::M8LISHW, "_SW", 8, 0x01, 0x00, N, All},
  {control::Pop8L_WDT, 1, control::N1Watchdogactivatedbyhardware1, "1 : Independent Watchdog activated by hardware", control::M8LISHW, "_HW", 8, 0x01, 0x01, N, All},
  {control::Pop8L_WdtHalt, 0, control::N0WatchdogRunninginHalt1, "0 : Independent Watchdog Running in Halt", control::M8LIHALT, "HALT=0", 8, 0x02, 0x00, N, All},
  {control::Pop8L_WdtHalt, 1, control::N1WatchdogstoppedinHalt1, "1 : Independent Watchdog stopped in Halt", control::M8LIHALT, "HALT=1", 8, 0x02, 0x02, N, All},
  {control::PopWDG8L_HW, 0, control::N0WindowWatchdogRunninginHalt1, "0 : Window Watchdog activated by software", control::M8LMSHW, "_SW", 8, 0x04, 0x00, N, L15},
  {control::PopWDG8L_HW, 1, control::N1WindowWatchdogactivatedbysoftware1, "1 : Window Watchdog activated by hardware", control::M8LMSHW, "_HW", 8, 0x04, 0x04, N, L15},
  {control::PopWDG8L_HALT, 0, control::N02, "0 : Window Watchdog Running in Halt", control::M8LWHALT, "HALT=0", 8, 0x08, 0x00, N, L15},
  {control::PopWDG8L_HALT, 1, control::N0WindowWatchdogStoppedinHalt1, "1 : Window Watchdog Stopped in Halt", control::M8LWHALT, "HALT=1", 8, 0x08, 0x08, N, L15},

  // HSE and LSE stabilisation, byte 9.
  {control::HSE8L_Comb, 0, "", "00:1 Clock", "", "", 9, 0x03, 0x00, N, L15},
  {control::HSE8L_Comb, 1, "", "01:16 Clocks", "", "", 9, 0x03, 0x01, N, L15},
  {control::HSE8L_Comb, 2, "", "10:512 Clocks", "", "", 9, 0x03, 0x02, N, L15},
  {control::HSE8L_Comb, 3, "", "11:4096 Clocks", "", "", 9, 0x03, 0x03, N, L15},
  {control::LSE8L_Comb, 0, "", "00:1 Clock", "", "", 9, 0x0C, 0x00, N, L15},
  {control::LSE8L_Comb, 1, "", "01:16 Clocks", "", "", 9, 0x0C, 0x04, N, L15},
  {control::LSE8L_Comb, 2, "", "10:512 Clocks", "", "", 9, 0x0C, 0x08, N, L15},
  {control::LSE8L_Comb, 3, "", "11:4096 Clocks", "", "", 9, 0x0C, 0x0C, N, L15},

  // Brown-out reset, byte 10 bit 0 (the threshold in bits 1-3 is the spin edit SpinBORTH).
  {control::Pop8L_BOR, 0, control::N0Brownoutresetoff1, "0 : Brownout reset off", control::PlBorS, "BOR_Off", 10, 0x01, 0x00, N, L15},
  {control::Pop8L_BOR, 1, control::N1Brownoutreseton1, "1 : Brownout reset on", control::PlBorS, "BOR_On", 10, 0x01, 0x01, N, L15},

  // Bootloader checks, bytes 11 and 12.
  {control::RadioGpBL1, 0, "", "BootLoader Check 1 Disabled", "", "", 11, 0xFF, 0x00, N, L15},
  {control::RadioGpBL1, 1, "", "BootLoader Check 1 Enabled", "", "", 11, 0xFF, 0x55, N, L15},
  {control::RadioGpBL2, 0, "", "BootLoader Check 2 Disabled", "", "", 12, 0xFF, 0x00, N, L15},
  {control::RadioGpBL2, 1, "", "BootLoader Check 2 Enabled", "", "", 12, 0xFF, 0xAA, N, L15},
});
// clang-format on

constexpr auto P = OptionControlKind::PopupMenu;
constexpr auto List = OptionControlKind::List;
constexpr auto Radio = OptionControlKind::RadioButtons;
// On the STM8L101 a byte 0 other than 0xAA shows "Disable", on the other lines "Enable".
constexpr auto kControls = std::to_array<OptionControl>({
    {control::STm8L_ROP, Radio, 0, L101},
    {control::STm8L_ROP, Radio, 1, L15},
    {control::Pop8L_WDT, P, -1, All},
    {control::Pop8L_WdtHalt, P, -1, All},
    {control::PopWDG8L_HW, P, -1, L15},
    {control::PopWDG8L_HALT, P, -1, L15},
    {control::HSE8L_Comb, List, -1, L15},
    {control::LSE8L_Comb, List, -1, L15},
    {control::Pop8L_BOR, P, -1, L15},
    {control::RadioGpBL1, List, 0, L15},
    {control::RadioGpBL2, List, 0, L15},
});

constexpr auto kCaptions = std::to_array<OptionCaption>({
    {control::Pl8L_OPT0, 0, false, All},
    {control::Pl8L_OPT1, 2, false, All},
    {control::Pl8L_OPT2, 3, false, L101},
    {control::Pl8L_NOPT4, 8, false, All},
    {control::Pl8L_OPT5, 9, false, L15},
    {control::Pl8L_NOPT5, 10, false, L15},
    {control::EditBOLL, 11, true, L15},
    {control::EditBOLH, 12, true, L15},
});

constexpr OptionPageTable kTable{OptionPage::Stm8L, kRows, kControls, kCaptions};

}  // namespace

const OptionPageTable& Stm8LOptionPageTable() {
  return kTable;
}

}  // namespace tarkon
