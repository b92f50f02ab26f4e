// The STM8S/STM8A option page (TabSheetOpt) as data: every popup-menu item, list item, radio
// button and check box with the byte it writes. Byte 0 has no complement; every other byte
// keeps its complement in the byte after it.
#include <array>

#include "core/base/ControlNames.h"
#include "core/chips/ChipLine.h"
#include "core/options/OptionPageTable.h"

namespace tarkon {
namespace {

// Marks the two rows of byte 0. Byte 1 holds an option value of its own, as its caption below
// shows, so writing a complement after byte 0 would overwrite it.
constexpr auto N = OptionFollow::None;
// Carried by the rows of bytes 3 to 13 and 126, whose complements sit in the next byte: with
// AFR7=1 and the other bits clear, byte 3 is 0x80 and byte 4 is 0x7F. In the rows below, all items
// of one control share the same byte and mask, each value lies inside its mask, and the masks of
// controls sharing a byte do not overlap. A new row has to keep to this, or choosing one item
// would disturb the bits of another control.
constexpr auto C = OptionFollow::ComplementNext;

// clang-format off
constexpr auto kRows = std::to_array<OptionRow>({
  // Read-out protection: a pair of radio buttons with no container; "RadioBtnRop" names the pair.
  {control::RadioBtnRop, 0, control::RadioBtnRopDn, "Disable Read Out Protection", "", "", 0, 0xFF, 0x00, N},
  {control::RadioBtnRop, 1, control::RadioBtnRopEn, "Enable Read Out Protection", "", "", 0, 0xFF, 0xAA, N},

  // AFR, byte 3.
  {control::PopMenuARF7, 0, control::N01, "&0: Port D4 =TIM2_CC1", control::lbAFR7, "AFR7=0", 3, 0x80, 0x00, C},
  {control::PopMenuARF7, 1, control::N1PortD4BEEP1, "&1: Port D4=BEEP", control::lbAFR7, "AFR7=1", 3, 0x80, 0x80, C},
  {control::PopMenuAFR6, 0, control::N0PortB51, "&0: Port B5=AIN5, B4=AIN4", control::lbAFR6, "AFR6=0", 3, 0x40, 0x00, C},
  {control::PopMenuAFR6, 1, control::N1PortB5I2CSDAB4I2CSCL1, "&1: Port B5=I2C_SDA, B4=I2C_SCL", control::lbAFR6, "AFR6=1", 3, 0x40, 0x40, C},
  {control::PopMenuAFR5, 0, control::N0PortB3AIN3B2AIN2B1AIN1B0AIN01, "&0: Port B3=AIN3, B2=AIN2, B1=AIN1, B0=AIN0", control::lbAFR5, "AFR5=0", 3, 0x20, 0x00, C},
  {control::PopMenuAFR5, 1, control::N1PortB3TIM1ETRB2TIM1NCC3B1TIM1NCC2B0TIM1NCC11, "&1: Port B3=TIM1_ETR, B2=TIM1_NCC3, B1=TIM1_NCC2, B0=TIM1_NCC1", control::lbAFR5, "AFR5=1", 3, 0x20, 0x20, C},
  {control::PopMenuAFR4, 0, control::N0PortD7TLi1, "&0: Port D7=TLi", control::lbAFR4, "AFR4=0", 3, 0x10, 0x00, C},
  {control::PopMenuAFR4, 1, control::N1PortD7TIM1CC41, "&1: Port D7=TIM1_CC4", control::lbAFR4, "AFR4=1", 3, 0x10, 0x10, C},
  {control::PopMenuAFR3, 0, control::N0PortD0TIM3CC21, "&0: Port D0=TIM3_CC2", control::lbAFR3, "AFR3=0", 3, 0x08, 0x00, C},
  {control::PopMenuAFR3, 1, control::N1PortD0TIM1BKIN1, "&1: Port D0=TIM1_BKIN", control::lbAFR3, "AFR3=1", 3, 0x08, 0x08, C},
  {control::PopMenuAFR2, 0, control::N0PortD0TIM3CC22, "&0: Port D0=TIM3_CC2", control::lbAFR2, "AFR2=0", 3, 0x04, 0x00, C},
  {control::PopMenuAFR2, 1, control::N1PortD0CLKCCO1, "&1: Port D0=CLK_CCO", control::lbAFR2, "AFR2=1", 3, 0x04, 0x04, C},
  {control::PopMenuAFR1, 0, control::N0PortA3TIM2CC3PortD2TIM3CC11, "&0: Port A3=TIM2_CC3, Port D2=TIM3_CC1", control::lbAFR1, "AFR1=0", 3, 0x02, 0x00, C},
  {control::PopMenuAFR1, 1, control::N1PortA3TIM3CC1PortD2TIM2CC31, "&1: Port A3=TIM3_CC1, Port D2=TIM2_CC3", control::lbAFR1, "AFR1=1", 3, 0x02, 0x02, C},
  {control::PopMenuAFR0, 0, control::N0PortD3TIM2CC21, "&0: Port D3=TIM2_CC2", control::lbAFR0, "AFR0=0", 3, 0x01, 0x00, C},
  {control::PopMenuAFR0, 1, control::N1PortD3ADCETR1, "&1: Port D3=ADC_ETR", control::lbAFR0, "AFR0=1", 3, 0x01, 0x01, C},

  // Watchdog, LSI and trimming, byte 5.
  {control::PopMenuLSIEN, 0, control::N0LSIClock1, "&0:LSI Clock is not avaiable to CPU", control::PanelLSI, "LSI_EN", 5, 0x08, 0x00, C},
  {control::PopMenuLSIEN, 1, control::N1LSIClockisavaiabletoCPU1, "&1:LSI Clock is avaiable to CPU", control::PanelLSI, "LSI_DN", 5, 0x08, 0x08, C},
  {control::PopupMenuTRIM, 0, control::N03bitontheflytrimming1, "&0: 3-bit on-the-fly trimming", control::LabelTRIM, "3-Bit TRIM", 5, 0x10, 0x00, C},
  {control::PopupMenuTRIM, 1, control::N14bitontheflytrimming1, "&1: 4-bit on-the-fly trimming", control::LabelTRIM, "4-Bit TRIM", 5, 0x10, 0x10, C},
  {control::PopMenuIWDG, 0, control::IWDGActivatedbySoftware1, "&0:IWDG Activated by Software", control::lbSHW, "_SW", 5, 0x04, 0x00, C},
  {control::PopMenuIWDG, 1, control::IWDGActivatedbyHardware1, "&1:IWDG Activated by Hardware", control::lbSHW, "_HW", 5, 0x04, 0x04, C},
  {control::PopMenuWWDGS, 0, control::N0WWDG1, "&0:WWDG Activated by Software", control::lbWWDGSH, "_SW", 5, 0x02, 0x00, C},
  {control::PopMenuWWDGS, 1, control::N1WWDGActivatedbyHardware1, "&1:WWDG Activated by Hardware", control::lbWWDGSH, "_HW", 5, 0x02, 0x02, C},
  {control::PopMenuWWDGH, 0, control::N0WWDGnoResetinHalt1, "&0:WWDG no Reset in Halt", control::lbHALT, "_HALT", 5, 0x01, 0x00, C},
  {control::PopMenuWWDGH, 1, control::N1WWDGhasresetinHalt1, "&1:WWDG has Reset in Halt", control::lbHALT, "_RST", 5, 0x01, 0x01, C},

  // Clock option, byte 7.
  {control::PopMenuCLK, 0, control::MenuItem1, "&0:External Crystal", control::panelExtClk, "EXT OSC", 7, 0x08, 0x00, C},
  {control::PopMenuCLK, 1, control::MenuItem2, "&1:External Clock", control::panelExtClk, "EXT CLK", 7, 0x08, 0x08, C},
  {control::PopMenuAWU, 0, control::LSIClcokSourceforAWUIWDG1, "&0:LSI Clcok Source for AWU && IWDG", control::lbLHSI, "LSI", 7, 0x04, 0x00, C},
  {control::PopMenuAWU, 1, control::HSE1, "&1:HSE Clock Source for AWU && IWDG", control::lbLHSI, "HSE", 7, 0x04, 0x04, C},
  {control::ComboBoxPRSE, 0, "", "24MHz to 128KHz", "", "", 7, 0x03, 0x00, C},
  {control::ComboBoxPRSE, 1, "", "16MHz to 128KHz", "", "", 7, 0x03, 0x01, C},
  {control::ComboBoxPRSE, 2, "", "8MHz to 128KHz", "", "", 7, 0x03, 0x02, C},
  {control::ComboBoxPRSE, 3, "", "4MHz to 128KHz", "", "", 7, 0x03, 0x03, C},

  // HSE stabilisation, byte 9.
  {control::ComboBoxHSE, 0, "", "0.5 HSE Cycle", "", "", 9, 0xFF, 0xE1, C},
  {control::ComboBoxHSE, 1, "", "8 HSE Cycle", "", "", 9, 0xFF, 0xD2, C},
  {control::ComboBoxHSE, 2, "", "128 HSE Cycle", "", "", 9, 0xFF, 0xB4, C},
  {control::ComboBoxHSE, 3, "", "2048 HSE Cycle", "", "", 9, 0xFF, 0x00, C},

  // TMU read-out protection, byte 11.
  {control::CheckBoxTMU, 0, "", "Disable TMU Read Out Protection", "", "", 11, 0xFF, 0x00, C},
  {control::CheckBoxTMU, 1, "", "Disable TMU Read Out Protection", "", "", 11, 0xFF, 0x05, C},

  // Flash wait state, byte 13: whole-byte values; the refresh reads bit 0.
  {control::PopMenuWait, 0, control::NoWaitState1, "&0: No Wait State", control::lbWait, "No Wait", 13, 0xFF, 0x00, C, OptionRowShown::Always, 0x01},
  {control::PopMenuWait, 1, control::N1WaitState1, "&1: 1 Wait State", control::lbWait, "1 Wait", 13, 0xFF, 0x01, C, OptionRowShown::Always, 0x01},

  // Bootloader, byte 126.
  {control::CheckBoxBootLd, 0, "", "ENable Bootload ", "", "", 126, 0xFF, 0x00, C},
  {control::CheckBoxBootLd, 1, "", "ENable Bootload ", "", "", 126, 0xFF, 0x55, C},
});
// clang-format on

// Values no item produces: a ROP byte other than 0xAA shows "Disable", an unknown HSE code the
// last item, other TMU and bootloader bytes an empty box.
constexpr auto P = OptionControlKind::PopupMenu;
// One entry for each control named in kRows, in the same order. The third value is the item for a
// byte that matches no row: 0x12 in byte 9 is none of 0xE1, 0xD2, 0xB4 or 0x00, so the HSE list
// falls to item 3. Entries without it have a row for each value their bits can take: mask 0x03 of
// ComboBoxPRSE has items 0 to 3, and PopMenuWait is read through bit 0 alone. A control whose rows
// leave gaps needs the third value.
constexpr auto kControls = std::to_array<OptionControl>({
    {control::RadioBtnRop, OptionControlKind::RadioButtons, 0},
    {control::PopMenuARF7, P},
    {control::PopMenuAFR6, P},
    {control::PopMenuAFR5, P},
    {control::PopMenuAFR4, P},
    {control::PopMenuAFR3, P},
    {control::PopMenuAFR2, P},
    {control::PopMenuAFR1, P},
    {control::PopMenuAFR0, P},
    {control::PopMenuLSIEN, P},
    {control::PopupMenuTRIM, P},
    {control::PopMenuIWDG, P},
    {control::PopMenuWWDGS, P},
    {control::PopMenuWWDGH, P},
    {control::PopMenuCLK, P},
    {control::PopMenuAWU, P},
    {control::ComboBoxPRSE, OptionControlKind::List},
    {control::ComboBoxHSE, OptionControlKind::List, 3},
    {control::CheckBoxTMU, OptionControlKind::CheckBox, 0},
    {control::PopMenuWait, P},
    {control::CheckBoxBootLd, OptionControlKind::CheckBox, 0},
});

// Ties each value label to its byte in the option image. From OPT1 to OPT7 the value of OPTn is at
// byte 2n-1 and its complement at 2n, so OPT4 is at 7 and 8; the bootloader pair at 126 and 127
// stands outside this rule. Bytes 1 and 2 have captions although no row above writes them.
constexpr auto kCaptions = std::to_array<OptionCaption>({
    {control::lbOPT0V, 0},
    {control::lbOPT1V, 1},
    {control::lbOPT1NV, 2},
    {control::lbOPT2V, 3},
    {control::lbOPT2NV, 4},
    {control::lbOPT3V, 5},
    {control::lbOPT3NV, 6},
    {control::lbOPT4V, 7},
    {control::lbOPT4NV, 8},
    {control::lbOPT5V, 9},
    {control::lbOPT5NV, 10},
    {control::lbOPT6V, 11},
    {control::lbOPT6NV, 12},
    {control::lbOPT7V, 13},
    {control::lbOPT7NV, 14},
    {control::plBootV, 126},
    {control::plBootNV, 127},
});

// Being constexpr, the table is ready before any dynamic initialisation runs, so other static
// objects may use it whatever their order. The array sizes are deduced, so a new row, control or
// caption needs no count changed.
constexpr OptionPageTable kTable{OptionPage::Stm8S, kRows, kControls, kCaptions};

// STM8A parts from chip position 100 on: other functions behind AFR1 and AFR0 (the menus of
// AFR7 to AFR2 are hidden there).
struct AlternateCaption {
  // Together with item this is the key of an entry, compared with the same two fields of an
  // OptionRow.
  std::string_view control;
  // Counts from 0 within the control, as in kRows.
  int item;
  // Replaces the row's caption whole, so it repeats the "&0: " or "&1: " prefix.
  std::string_view caption;
};
// Only the text differs: byte, mask and value still come from kRows, so item 1 of PopMenuAFR1 sets
// 0x02 in byte 3 under either caption. Both items of a menu have to be listed, or one would keep
// the ordinary text beside the other's alternate.
constexpr auto kLargeStm8ACaptions = std::to_array<AlternateCaption>({
    {control::PopMenuAFR1, 0, "&0: Port D4=TIM2_CC1"},
    {control::PopMenuAFR1, 1, "&1: Port D4=Beeper"},
    {control::PopMenuAFR0, 0, "&0: I2C Function on Ports I4/I5"},
    {control::PopMenuAFR0, 1, "&1: I2C Function on Ports J4/J5"},
});

// ChipIndex is a position, not a part number, so it counts only together with the series group: in
// the STM8A group 99 gives false and 100 gives true, while 100 in another group gives false.
// Adding or removing chips ahead of position 100 would change which parts qualify.
bool IsLargeStm8A(const JobState& job) {
  return Stm8PageGroupOf(job.SeriesCode) == Stm8PageGroup::Stm8A && job.ChipIndex >= 100;
}

}  // namespace

// Works the caption out from the job on each call and stores nothing, so a caption obtained before
// a chip change has to be asked for again. An alternate text is a literal and stays valid for the
// whole run; otherwise the view lasts as long as the text behind the row's own caption.
std::string_view OptionItemCaption(const OptionRow& row, const JobState& job) {
  // With IsStm32 set the row keeps its own caption, whatever the series code and chip position
  // say.
  if (IsLargeStm8A(job) && job.IsStm32 == 0) {
    for (const AlternateCaption& alternate : kLargeStm8ACaptions) {
      // Both parts of the key are needed: the control alone would give item 1 the text of item 0.
      // The match goes by name and number, not by the row's address, so a copy of a row works too.
      if (alternate.control == row.control && alternate.item == row.item) return alternate.caption;
    }
  }
  // Also reached on the large STM8A parts, for rows without an alternate such as those of the
  // clock option.
  return row.caption;
}

// The same read-only table serves every chip, so its captions are the ordinary ones. Code that
// shows an item for the current chip has to take the text from OptionItemCaption.
const OptionPageTable& Stm8SOptionPageTable() {
  return kTable;
}

}  // namespace tarkon
