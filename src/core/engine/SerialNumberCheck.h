// Whether the serial-number settings can be used on the chosen chip: a number, an increment
// and an address that are integers, an increment that moves the number on, and four bytes
// that all land where the chip is programmed from. Checked before anything is sent, so a
// number that would reach the chip in part, or nowhere, never counts as written.
#pragma once

#include <string>

#include "core/base/Controls.h"
#include "core/base/JobState.h"
#include "core/base/Language.h"

namespace tarkon {

enum class SerialField { None, Value, Increment, Address };

struct SerialNumberCheck {
  SerialField field = SerialField::None;  // the field at fault; None when all is well
  std::string problem;                    // the sentence shown for it
};

// Reads SNEdit, GainEdit and AddrEdit as the collection does. The four bytes must lie in the
// chip's flash, or in its data EEPROM when the EEPROM data is written too.
SerialNumberCheck CheckSerialNumberSettings(const JobState& job, const Controls& controls,
                                            Language language = Language::Chinese);

}  // namespace tarkon
