// The report of ranges and checksums: recomputes the flash, option and EEPROM (or OTP)
// checksums of the job, then writes the chip and file ranges and the checksums to the log and
// the file and chip checksums to status-bar panels 0 and 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/JobState.h"
#include "core/base/Language.h"
#include "core/base/Presenter.h"

namespace tarkon {

struct RangeReportText {
  std::vector<std::string> lines;  // InfoMemo, in order
  std::string statusPanel0;        // file checksum
  std::string statusPanel1;        // chip checksum
};

// FlashCheck/FlashSum over first..last of MainImage; STM8: OptionCheck/OptionSum over the
// option-byte area 0x4800..0x487F; EepCheck/EepSum over OtpImage (STM32F2/F4) or the chip's
// EEPROM range when it has one.
void UpdateRangeChecksums(JobState& job, int32_t first, int32_t last);

// The report's text for the job as it stands (checksums already computed).
RangeReportText FormatRangeReport(const JobState& job, Language language = Language::Chinese);

// Both of the above, with the text shown through the presenter.
void ReportRangesAndChecksums(JobState& job, Presenter& presenter, int32_t first, int32_t last,
                              Language language = Language::Chinese);

}  // namespace tarkon
