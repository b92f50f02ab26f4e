// The STM32F0/F1/W option page (TabShtOptSTM32) as data. Every value byte keeps its
// complement in the byte after it. The 48 bit panels of Data 0/1 and WRP0-3 are one handler
// over the groups below (the panel pressed last decides the byte and bit).
#include <array>

#include "core/base/ControlNames.h"
#include "core/options/OptionPageTable.h"
#include "core/options/Stm32F1BitPanels.h"

namespace tarkon {
namespace {

constexpr auto C = OptionFollow::ComplementNext;
constexpr auto All = OptionRowShown::Always;
constexpr auto F0 = OptionRowShown::Stm32F0Only;
constexpr auto F1 = OptionRowShown::Stm32F1Only;

// clang-format off
constexpr auto kRows = std::to_array<OptionRow>({
  // Read protection: radio buttons on the STM32F1 lines, a list on the STM32F0, none on the W.
  {control::Panel1xROP, 0, control::STM32xDROP, "Disable Read Out Protection", "", "", 0, 0xFF, 0xA5, C, F1},
  {control::Panel1xROP, 1, control::STM32xEROP, "Enable Read Out Protection", "", "", 0, 0xFF, 0x00, C, F1},
  {control::ComBoxM0ROP, 0, "", "0xAA : Level 0, no protection", "", "", 0, 0xFF, 0xAA, C, F0},
  {control::ComBoxM0ROP, 1, "", "0xCC : Level 2. Chip Protection", "", "", 0, 0xFF, 0xCC, C, F0},
  {control::ComBoxM0ROP, 2, "", "others: Level 1: Read Protection", "", "", 0, 0xFF, 0x00, C, F0},

  // User option byte 2: item 0 is the button whose caption begins with 0 (bit clear).
  {control::PanelSTM32STD, 0, control::RadBtnRstStb, "0 : Reset generated when Entering Standby.", "", "", 2, 0x04, 0x00, C, All},
  {control::PanelSTM32STD, 1, control::RadBtnNtRstStb, "1 : No reset generated.", "", "", 2, 0x04, 0x04, C, All},
  {control::PanelSTM32STP, 0, control::RadBtnRstStp, "0 : Reset generated when Entering Stop.", "", "", 2, 0x02, 0x00, C, All},
  {control::PanelSTM32STP, 1, control::RadBtnNtRstStp, "1 : No reset generated.", "", "", 2, 0x02, 0x02, C, All},
  {control::PanelSTM32SW, 0, control::RadBtnIWGHW, "0 : Hardware watchdog.", "", "", 2, 0x01, 0x00, C, All},
  {control::PanelSTM32SW, 1, control::RadBtnIWGSW, "1 : Software watcchdog.", "", "", 2, 0x01, 0x01, C, All},
  {control::PanelStnBoot, 0, control::RadioBtnBotE0, "0 : nBOOT1=0", "", "", 2, 0x10, 0x00, C, F0},
  {control::PanelStnBoot, 1, control::RadioBtnBotE1, "1 : nBOOT1=1", "", "", 2, 0x10, 0x10, C, F0},
  {control::PanelStVddMon, 0, control::RadioBtnVssDN, "0 : VDDA power supply supervisor disabled", "", "", 2, 0x20, 0x00, C, F0},
  {control::PanelStVddMon, 1, control::RadioBtnVssEN, "1 : VDDA power supply supervisor enabled", "", "", 2, 0x20, 0x20, C, F0},
  {control::PanelStRAMPChk, 0, control::RadioBtnRPCEn, "0 : RAM Parity check enabled", "", "", 2, 0x40, 0x00, C, F0},
  {control::PanelStRAMPChk, 1, control::RadioBtnRPCDn, "1 : RAM Parity check disabled", "", "", 2, 0x40, 0x40, C, F0},
});
// clang-format on

// A read-protection byte other than 0xA5 (STM32F1) shows "Enable"; on the STM32F0 one other than
// 0xAA and 0xCC shows level 1.
constexpr auto kControls = std::to_array<OptionControl>({
    {control::Panel1xROP, OptionControlKind::RadioButtons, 1, F1},
    {control::ComBoxM0ROP, OptionControlKind::List, 2, F0},
    {control::PanelSTM32STD, OptionControlKind::RadioButtons, -1, All},
    {control::PanelSTM32STP, OptionControlKind::RadioButtons, -1, All},
    {control::PanelSTM32SW, OptionControlKind::RadioButtons, -1, All},
    {control::PanelStnBoot, OptionControlKind::RadioButtons, -1, F0},
    {control::PanelStVddMon, OptionControlKind::RadioButtons, -1, F0},
    {control::PanelStRAMPChk, OptionControlKind::RadioButtons, -1, F0},
});

constexpr auto kCaptions = std::to_array<OptionCaption>({
    {control::PanelSTM32xROP, 0},
    {control::STM32xOptUSER, 2},
    {control::STM32xOptD0, 4},
    {control::STM32xOptD1, 6},
    {control::STM32xOptWP0, 8},
    {control::STM32xOptWP1, 10},
    {control::STM32xOptWP2, 12},
    {control::STM32xOptWP3, 14},
});

constexpr OptionPageTable kTable{OptionPage::Stm32F1, kRows, kControls, kCaptions};

constexpr auto kBitGroups = std::to_array<Stm32F1BitGroup>({
    {"PnlD0B", 4, control::STM32xOptD0},
    {"PnlD1B", 6, control::STM32xOptD1},
    {"PnlP0B", 8, control::STM32xOptWP0},
    {"PnlP1B", 10, control::STM32xOptWP1},
    {"PnlP2B", 12, control::STM32xOptWP2},
    {"PnlP3B", 14, control::STM32xOptWP3},
});

}  // namespace

const OptionPageTable& Stm32F1OptionPageTable() {
  return kTable;
}

std::span<const Stm32F1BitGroup> Stm32F1BitGroups() {
  return kBitGroups;
}

}  // namespace tarkon
