// The STM8S/STM8A option page (TabSheetOpt) as data: every popup-menu item, list item, radio
// button and check box with the byte it writes. Byte 0 has no complement; every other byte
// keeps its complement in the byte after it.
#include <array>

#include "core/chips/ChipLine.h"
#include "core/options/OptionPageTable.h"

namespace tarkon {
namespace {

constexpr auto N = OptionFollow::None;
constexpr auto C = OptionFollow::ComplementNext;

// clang-format off
constexpr auto kRows = std::to_array<OptionRow>({
  // Read-out protection: a pair of radio buttons with no container; "RadioBtnRop" names the pair.
  {"RadioBtnRop", 0, "RadioBtnRopDn", "Disable Read Out Protection", "", "", 0, 0xFF, 0x00, N},
  {"RadioBtnRop", 1, "RadioBtnRopEn", "Enable Read Out Protection", "", "", 0, 0xFF, 0xAA, N},

  // AFR, byte 3.
  {"PopMenuARF7", 0, "N01", "&0: Port D4 =TIM2_CC1", "lbAFR7", "AFR7=0", 3, 0x80, 0x00, C},
  {"PopMenuARF7", 1, "N1PortD4BEEP1", "&1: Port D4=BEEP", "lbAFR7", "AFR7=1", 3, 0x80, 0x80, C},
  {"PopMenuAFR6", 0, "N0PortB51", "&0: Port B5=AIN5, B4=AIN4", "lbAFR6", "AFR6=0", 3, 0x40, 0x00, C},
  {"PopMenuAFR6", 1, "N1PortB5I2CSDAB4I2CSCL1", "&1: Port B5=I2C_SDA, B4=I2C_SCL", "lbAFR6", "AFR6=1", 3, 0x40, 0x40, C},
  {"PopMenuAFR5", 0, "N0PortB3AIN3B2AIN2B1AIN1B0AIN01", "&0: Port B3=AIN3, B2=AIN2, B1=AIN1, B0=AIN0", "lbAFR5", "AFR5=0", 3, 0x20, 0x00, C},
  {"PopMenuAFR5", 1, "N1PortB3TIM1ETRB2TIM1NCC3B1TIM1NCC2B0TIM1NCC11", "&1: Port B3=TIM1_ETR, B2=TIM1_NCC3, B1=TIM1_NCC2, B0=TIM1_NCC1", "lbAFR5", "AFR5=1", 3, 0x20, 0x20, C},
  {"PopMenuAFR4", 0, "N0PortD7TLi1", "&0: Port D7=TLi", "lbAFR4", "AFR4=0", 3, 0x10, 0x00, C},
  {"PopMenuAFR4", 1, "N1PortD7TIM1CC41", "&1: Port D7=TIM1_CC4", "lbAFR4", "AFR4=1", 3, 0x10, 0x10, C},
  {"PopMenuAFR3", 0, "N0PortD0TIM3CC21", "&0: Port D0=TIM3_CC2", "lbAFR3", "AFR3=0", 3, 0x08, 0x00, C},
  {"PopMenuAFR3", 1, "N1PortD0TIM1BKIN1", "&1: Port D0=TIM1_BKIN", "lbAFR3", "AFR3=1", 3, 0x08, 0x08, C},
  {"PopMenuAFR2", 0, "N0PortD0TIM3CC22", "&0: Port D0=TIM3_CC2", "lbAFR2", "AFR2=0", 3, 0x04, 0x00, C},
  {"PopMenuAFR2", 1, "N1PortD0CLKCCO1", "&1: Port D0=CLK_CCO", "lbAFR2", "AFR2=1", 3, 0x04, 0x04, C},
  {"PopMenuAFR1", 0, "N0PortA3TIM2CC3PortD2TIM3CC11", "&0: Port A3=TIM2_CC3, Port D2=TIM3_CC1", "lbAFR1", "AFR1=0", 3, 0x02, 0x00, C},
  {"PopMenuAFR1", 1, "N1PortA3TIM3CC1PortD2TIM2CC31", "&1: Port A3=TIM3_CC1, Port D2=TIM2_CC3", "lbAFR1", "AFR1=1", 3, 0x02, 0x02, C},
  {"PopMenuAFR0", 0, "N0PortD3TIM2CC21", "&0: Port D3=TIM2_CC2", "lbAFR0", "AFR0=0", 3, 0x01, 0x00, C},
  {"PopMenuAFR0", 1, "N1PortD3ADCETR1", "&1: Port D3=ADC_ETR", "lbAFR0", "AFR0=1", 3, 0x01, 0x01, C},

  // Watchdog, LSI and trimming, byte 5.
  {"PopMenuLSIEN", 0, "N0LSIClock1", "&0:LSI Clock is not avaiable to CPU", "PanelLSI", "LSI_EN", 5, 0x08, 0x00, C},
  {"PopMenuLSIEN", 1, "N1LSIClockisavaiabletoCPU1", "&1:LSI Clock is avaiable to CPU", "PanelLSI", "LSI_DN", 5, 0x08, 0x08, C},
  {"PopupMenuTRIM", 0, "N03bitontheflytrimming1", "&0: 3-bit on-the-fly trimming", "LabelTRIM", "3-Bit TRIM", 5, 0x10, 0x00, C},
  {"PopupMenuTRIM", 1, "N14bitontheflytrimming1", "&1: 4-bit on-the-fly trimming", "LabelTRIM", "4-Bit TRIM", 5, 0x10, 0x10, C},
  {"PopMenuIWDG", 0, "IWDGActivatedbySoftware1", "&0:IWDG Activated by Software", "lbSHW", "_SW", 5, 0x04, 0x00, C},
  {"PopMenuIWDG", 1, "IWDGActivatedbyHardware1", "&1:IWDG Activated by Hardware", "lbSHW", "_HW", 5, 0x04, 0x04, C},
  {"PopMenuWWDGS", 0, "N0WWDG1", "&0:WWDG Activated by Software", "lbWWDGSH", "_SW", 5, 0x02, 0x00, C},
  {"PopMenuWWDGS", 1, "N1WWDGActivatedbyHardware1", "&1:WWDG Activated by Hardware", "lbWWDGSH", "_HW", 5, 0x02, 0x02, C},
  {"PopMenuWWDGH", 0, "N0WWDGnoResetinHalt1", "&0:WWDG no Reset in Halt", "lbHALT", "_HALT", 5, 0x01, 0x00, C},
  {"PopMenuWWDGH", 1, "N1WWDGhasresetinHalt1", "&1:WWDG has Reset in Halt", "lbHALT", "_RST", 5, 0x01, 0x01, C},

  // Clock option, byte 7.
  {"PopMenuCLK", 0, "MenuItem1", "&0:External Crystal", "panelExtClk", "EXT OSC", 7, 0x08, 0x00, C},
  {"PopMenuCLK", 1, "MenuItem2", "&1:External Clock", "panelExtClk", "EXT CLK", 7, 0x08, 0x08, C},
  {"PopMenuAWU", 0, "LSIClcokSourceforAWUIWDG1", "&0:LSI Clcok Source for AWU && IWDG", "lbLHSI", "LSI", 7, 0x04, 0x00, C},
  {"PopMenuAWU", 1, "HSE1", "&1:HSE Clock Source for AWU && IWDG", "lbLHSI", "HSE", 7, 0x04, 0x04, C},
  {"ComboBoxPRSE", 0, "", "24MHz to 128KHz", "", "", 7, 0x03, 0x00, C},
  {"ComboBoxPRSE", 1, "", "16MHz to 128KHz", "", "", 7, 0x03, 0x01, C},
  {"ComboBoxPRSE", 2, "", "8MHz to 128KHz", "", "", 7, 0x03, 0x02, C},
  {"ComboBoxPRSE", 3, "", "4MHz to 128KHz", "", "", 7, 0x03, 0x03, C},

  // HSE stabilisation, byte 9.
  {"ComboBoxHSE", 0, "", "0.5 HSE Cycle", "", "", 9, 0xFF, 0xE1, C},
  {"ComboBoxHSE", 1, "", "8 HSE Cycle", "", "", 9, 0xFF, 0xD2, C},
  {"ComboBoxHSE", 2, "", "128 HSE Cycle", "", "", 9, 0xFF, 0xB4, C},
  {"ComboBoxHSE", 3, "", "2048 HSE Cycle", "", "", 9, 0xFF, 0x00, C},

  // TMU read-out protection, byte 11.
  {"CheckBoxTMU", 0, "", "Disable TMU Read Out Protection", "", "", 11, 0xFF, 0x00, C},
  {"CheckBoxTMU", 1, "", "Disable TMU Read Out Protection", "", "", 11, 0xFF, 0x05, C},

  // Flash wait state, byte 13: whole-byte values; the refresh reads bit 0.
  {"PopMenuWait", 0, "NoWaitState1", "&0: No Wait State", "lbWait", "No Wait", 13, 0xFF, 0x00, C, OptionRowShown::Always, 0x01},
  {"PopMenuWait", 1, "N1WaitState1", "&1: 1 Wait State", "lbWait", "1 Wait", 13, 0xFF, 0x01, C, OptionRowShown::Always, 0x01},

  // Bootloader, byte 126.
  {"CheckBoxBootLd", 0, "", "ENable Bootload ", "", "", 126, 0xFF, 0x00, C},
  {"CheckBoxBootLd", 1, "", "ENable Bootload ", "", "", 126, 0xFF, 0x55, C},
});
// clang-format on

// Values no item produces: a ROP byte other than 0xAA shows "Disable", an unknown HSE code the
// last item, other TMU and bootloader bytes an empty box.
constexpr auto P = OptionControlKind::PopupMenu;
constexpr auto kControls = std::to_array<OptionControl>({
    {"RadioBtnRop", OptionControlKind::RadioButtons, 0},
    {"PopMenuARF7", P},
    {"PopMenuAFR6", P},
    {"PopMenuAFR5", P},
    {"PopMenuAFR4", P},
    {"PopMenuAFR3", P},
    {"PopMenuAFR2", P},
    {"PopMenuAFR1", P},
    {"PopMenuAFR0", P},
    {"PopMenuLSIEN", P},
    {"PopupMenuTRIM", P},
    {"PopMenuIWDG", P},
    {"PopMenuWWDGS", P},
    {"PopMenuWWDGH", P},
    {"PopMenuCLK", P},
    {"PopMenuAWU", P},
    {"ComboBoxPRSE", OptionControlKind::List},
    {"ComboBoxHSE", OptionControlKind::List, 3},
    {"CheckBoxTMU", OptionControlKind::CheckBox, 0},
    {"PopMenuWait", P},
    {"CheckBoxBootLd", OptionControlKind::CheckBox, 0},
});

constexpr auto kCaptions = std::to_array<OptionCaption>({
    {"lbOPT0V", 0},
    {"lbOPT1V", 1},
    {"lbOPT1NV", 2},
    {"lbOPT2V", 3},
    {"lbOPT2NV", 4},
    {"lbOPT3V", 5},
    {"lbOPT3NV", 6},
    {"lbOPT4V", 7},
    {"lbOPT4NV", 8},
    {"lbOPT5V", 9},
    {"lbOPT5NV", 10},
    {"lbOPT6V", 11},
    {"lbOPT6NV", 12},
    {"lbOPT7V", 13},
    {"lbOPT7NV", 14},
    {"plBootV", 126},
    {"plBootNV", 127},
});

constexpr OptionPageTable kTable{OptionPage::Stm8S, kRows, kControls, kCaptions};

// STM8A parts from chip position 100 on: other functions behind AFR1 and AFR0 (the menus of
// AFR7 to AFR2 are hidden there).
struct AlternateCaption {
  std::string_view control;
  int item;
  std::string_view caption;
};
constexpr auto kLargeStm8ACaptions = std::to_array<AlternateCaption>({
    {"PopMenuAFR1", 0, "&0: Port D4=TIM2_CC1"},
    {"PopMenuAFR1", 1, "&1: Port D4=Beeper"},
    {"PopMenuAFR0", 0, "&0: I2C Function on Ports I4/I5"},
    {"PopMenuAFR0", 1, "&1: I2C Function on Ports J4/J5"},
});

bool IsLargeStm8A(const JobState& job) {
  return Stm8PageGroupOf(job.SeriesCode) == Stm8PageGroup::Stm8A && job.ChipIndex >= 100;
}

}  // namespace

std::string_view OptionItemCaption(const OptionRow& row, const JobState& job) {
  if (IsLargeStm8A(job) && job.IsStm32 == 0) {
    for (const AlternateCaption& alternate : kLargeStm8ACaptions) {
      if (alternate.control == row.control && alternate.item == row.item) return alternate.caption;
    }
  }
  return row.caption;
}

const OptionPageTable& Stm8SOptionPageTable() {
  return kTable;
}

}  // namespace tarkon
