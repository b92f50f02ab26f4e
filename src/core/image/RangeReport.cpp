/*
 * Recomputes the job's checksums and words them, with the address ranges, for the log and the
 * status bar. ReportRangesAndChecksums runs the two halves in order: UpdateRangeChecksums stores
 * the sums in the job, and FormatRangeReport reads them back. Formatting without updating first
 * therefore shows the sums stored last. Chip and file ranges become image offsets through
 * ImageRangeOf, whereas the option bytes and the OTP image use fixed offsets.
 */
#include "core/image/RangeReport.h"

#include <algorithm>

#include "core/base/Checksums.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/image/MemoryImage.h"

namespace tarkon {
namespace {

constexpr const char* kSeparator = "...........................................";
constexpr uint32_t kStm8OptionFirst = 0x4800;
constexpr uint32_t kStm8OptionLast = 0x487F;

struct OffsetRange {
  uint32_t first;
  uint32_t last;
};

// The range starts at the image offset of its first address and keeps its length, cut at the
// end of the family's window (1 MB for STM8, 2 MB for STM32): nothing outside the image is
// summed. An inverted range sums to 0.
OffsetRange ImageRangeOf(int32_t first, int32_t last, bool isStm32) {
  const int64_t span = static_cast<int64_t>(last) - first;
  // A first offset above the last marks the empty range.
  if (span < 0) return {1, 0};
  const uint32_t start = ImageOffsetOf(static_cast<uint32_t>(first), isStm32);
  const int64_t windowEnd = int64_t{ImageRowMask(isStm32)} * 16 + 15;
  // For STM32, 0x081FFFF0 to 0x0820000F starts at offset 0x1FFFF0 and would end at 0x20000F, so
  // the end is cut to 0x1FFFFF. The bytes that would wrap to the start of the image are not
  // summed.
  return {start, static_cast<uint32_t>(std::min<int64_t>(start + span, windowEnd))};
}

// Summed afresh on each call, because the job's FlashSum covers the range given to
// UpdateRangeChecksums, which may differ from the file's.
uint16_t FileChecksum(const JobState& job) {
  const auto range = ImageRangeOf(job.FileStartAddr, job.FileEndAddr, job.IsStm32 != 0);
  return NegatedByteSum(job.MainImage, range.first, range.last);
}

}  // namespace

void UpdateRangeChecksums(JobState& job, int32_t first, int32_t last) {
  const bool isStm32 = job.IsStm32 != 0;
  const auto flash = ImageRangeOf(first, last, isStm32);
  job.FlashCheck = GetDorlinCheckSum(job.MainImage, flash.first, flash.last);
  job.FlashSum = NegatedByteSum(job.MainImage, flash.first, flash.last);

  if (!isStm32) {
    // These addresses serve directly as offsets, since STM8 addresses below 1 MB map to
    // themselves. On STM32 the option sums keep their earlier values.
    job.OptionCheck = GetDorlinCheckSum(job.MainImage, kStm8OptionFirst, kStm8OptionLast);
    job.OptionSum = NegatedByteSum(job.MainImage, kStm8OptionFirst, kStm8OptionLast);
  }

  // Tested before EepSize because the OTP sums share EepCheck and EepSum with the EEPROM. When
  // neither branch applies, both fields keep their old values.
  if (IsStm32F2F4(job)) {
    job.EepCheck = GetDorlinCheckSum(job.OtpImage, 0, kOtpImageSize - 1);
    job.EepSum = NegatedByteSum(job.OtpImage, 0, kOtpImageSize - 1);
  } else if (job.EepSize != 0) {
    const auto eep = ImageRangeOf(static_cast<int32_t>(job.ChipEepStart),
                                  static_cast<int32_t>(job.ChipEepEnd), isStm32);
    job.EepCheck = GetDorlinCheckSum(job.MainImage, eep.first, eep.last);
    job.EepSum = NegatedByteSum(job.MainImage, eep.first, eep.last);
  }
}

RangeReportText FormatRangeReport(const JobState& job, Language language) {
  RangeReportText report;
  auto& lines = report.lines;
  // The chip's lines, EEPROM included, appear only when the flash start is below its end.
  if (job.ChipFlashStart < job.ChipFlashEnd) {
    lines.emplace_back(kSeparator);
    // Four digits are a minimum, not a limit: 0x8000 prints as 0x8000 and 0x08000000 as 0x8000000.
    lines.push_back(Format(Translate(language, ">目标Flash首地址 = 0x%04X."), job.ChipFlashStart));
    lines.push_back(Format(Translate(language, ">目标Flash尾地址 = 0x%04X."), job.ChipFlashEnd));
    if (job.EepSize != 0) {
      lines.emplace_back(kSeparator);
      lines.push_back(
          Format(Translate(language, ">目标EEP Data首地址 = 0x%04X."), job.ChipEepStart));
      lines.push_back(Format(Translate(language, ">目标EEP Data尾地址 = 0x%04X."), job.ChipEepEnd));
    }
  }
  lines.emplace_back(kSeparator);
  lines.push_back(Format(Translate(language, ">目标文件首地址 = 0x%04X."),
                         static_cast<uint32_t>(job.FileStartAddr)));
  lines.push_back(Format(Translate(language, ">目标文件尾地址 = 0x%04X."),
                         static_cast<uint32_t>(job.FileEndAddr)));
  lines.emplace_back(kSeparator);

  // With a chip selected, FlashSum stands for the chip and the file gets a sum of its own, so the
  // two panels can differ.
  if (job.ChipSelected == 1) {
    lines.push_back(Format(Translate(language, ">主 Flash CheckSum  = 0x%04X"), job.FlashSum));
    report.statusPanel0 = Format(Translate(language, "文件校验和：0x%04X"), FileChecksum(job));
    report.statusPanel1 = Format(Translate(language, "芯片校验和：0x%04X"), job.FlashSum);
    if (job.EepSize != 0) lines.push_back(Format(">EEP Data CheckSum  = 0x%04X", job.EepSum));
  } else {
    // Without a chip the shown range is the file's own, so its sum is the file checksum.
    lines.push_back(Format("> FIle CheckSum  = 0x%04X", job.FlashSum));
    report.statusPanel0 = Format(Translate(language, "文件校验和：0x%04X"), job.FlashSum);
    report.statusPanel1 = Translate(language, "芯片校验和：0x0000");
  }
  lines.emplace_back(kSeparator);
  return report;
}

void ReportRangesAndChecksums(JobState& job, Presenter& presenter, int32_t first, int32_t last,
                              Language language) {
  UpdateRangeChecksums(job, first, last);
  const RangeReportText report = FormatRangeReport(job, language);
  for (const auto& line : report.lines) presenter.AppendLog(line);
  presenter.SetStatusPanel(0, report.statusPanel0);
  presenter.SetStatusPanel(1, report.statusPanel1);
}

}  // namespace tarkon
