// Read protection level 2 (0xCC) on the STM32F0, STM32L1 and STM32F2/F4 lines locks a chip for
// good: it can never be erased, programmed or debugged again. Writers of option bytes ask this
// before they send an image.
#pragma once

#include <string>

#include "core/base/JobState.h"

namespace tarkon {

inline constexpr uint8_t kRdpLevel2 = 0xCC;

// Whether writing the job's OptionImage to its chip would set level 2 (by IsStm32 and SeriesCode;
// the STM8 lines and STM32F1/W have no such level).
bool SetsPermanentReadProtection(const JobState& job);

// "... 0xCC at 0x1FFFC001 ...": the sentence that says which byte does it, or empty.
std::string PermanentReadProtectionReason(const JobState& job);

}  // namespace tarkon
