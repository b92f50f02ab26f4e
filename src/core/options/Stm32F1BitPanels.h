// The 48 bit panels of the STM32F0/F1/W page: six groups of eight, one byte each (Data 0,
// Data 1, WRP0 to WRP3). Pressing a panel records its group and bit (SelectedBitGroup and
// SelectedBitMask); the popup items "0" (N03) and "1" (N110) then change that bit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/JobState.h"

namespace tarkon {

struct Stm32F1BitGroup {
  std::string_view panelPrefix;  // the panel of bit k is prefix + k, e.g. "PnlD0B7"
  uint8_t byte;                  // value byte; its complement follows it
  std::string_view caption;      // value caption of the group
};

// Groups 0 to 5 in the order above.
std::span<const Stm32F1BitGroup> Stm32F1BitGroups();

// The panel of a group and bit ("PnlP1B3"), and the text it shows ("Bit3=0").
std::string Stm32F1BitPanelName(int group, int bit);
std::string Stm32F1BitPanelText(int bit, bool set);

// N03Click (set false) and N110Click (set true) on the last pressed panel: changes the bit,
// writes the complement. A group outside 0-5 or a mask of no single bit changes nothing and
// returns false.
bool ApplyStm32F1BitPanel(OptionImageBuffer& image, int group, uint8_t mask, bool set);

}  // namespace tarkon
