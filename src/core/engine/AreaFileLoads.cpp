// Loading the data files of the smaller areas: data EEPROM into MainImage, OTP data into
// OtpImage and option bytes into OptionImage.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Checksums.h"
#include "core/base/Format.h"
#include "core/engine/DataFileParts.h"
#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"
#include "core/options/OptionImage.h"

namespace tarkon {

using namespace datafile;

namespace {

// Whether the file put at least one byte into the area (window offsets). Binary files cover
// their whole range; a text file whose range only partly overlaps the area may still skip it,
// so it is read twice more into scratch windows of two fills: a byte it wrote reads the same
// in both.
bool FileWritesInto(const Placement& placement, std::size_t windowSize, const LoadResult& result,
                    OffsetRange area) {
  if (!result.hasData || area.first > area.last) return false;
  const int64_t first = int64_t{result.start} - placement.offsetBase + placement.destinationOffset;
  const int64_t last = int64_t{result.end} - placement.offsetBase + placement.destinationOffset;
  const int64_t overlap = area.Overlap(first, last);
  if (overlap == 0) return false;
  if (placement.contiguous || overlap == last - first + 1) return true;
  std::vector<uint8_t> low(windowSize, 0x00);
  std::vector<uint8_t> high(windowSize, 0xFF);
  if (!ReadInto(placement, low).ok || !ReadInto(placement, high).ok) return false;
  const int64_t from = std::max(first, area.first);
  const int64_t to = std::min(last, area.last);
  for (int64_t o = from; o <= to; ++o) {
    const auto i = static_cast<std::size_t>(o);
    if (low[i] == high[i]) return true;
  }
  return false;
}

}  // namespace

FileReport LoadEepDataFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  if (!ChipChosen(engine)) return Refused(engine, path, engine.Tr(kChooseChipFirst));
  JobState& job = engine.job();
  if (!EepLinesOnly(job) || job.EepSize == 0) {
    return LogRefusal(engine, path, engine.Tr(">此芯片没有EEPROM，未加载EEP数据文件！"));
  }
  const bool stm32 = IsStm32Family(engine);
  const std::span<uint8_t> window = ImageWindow(job, stm32);

  // HEX and S-records place their bytes by address as object files do; a binary file starts at
  // the EEPROM.
  Placement placement;
  const FileKind kind = FileKindOf(path);
  if (kind == FileKind::Hex || kind == FileKind::Srec) {
    placement = ObjectPlacement(kind, stm32, path);
  } else if (kind == FileKind::Bin) {
    placement = {[&path](auto b) { return DoOpenFile_BIN_Routine(path, b); },
                 stm32 ? kStm32EepOffset : (job.ChipEepStart & ~0xFu), 0, true};
  }

  std::optional<FileReport> refusal;
  std::vector<FileWarning> warnings;
  if (!placement.read) {
    refusal = FileReport{false, path.string(), 0, engine.Tr(kInvalidFormat)};
    Log(engine, refusal->reason);
  } else {
    // A refused file leaves the image as it was: nothing half-read, nothing outside the EEPROM
    // changed by a file that gives the EEPROM nothing.
    const std::vector<uint8_t> before(window.begin(), window.end());
    const LoadResult result = ReadInto(placement, window);
    const OffsetRange eep = WindowRange(job.ChipEepStart, job.ChipEepEnd, stm32);
    if (!result.ok) {
      refusal =
          FileReport{false, path.string(), result.line, engine.Tr(kReadFailed) + result.error};
      Log(engine, refusal->reason);
    } else if (!FileWritesInto(placement, window.size(), result, eep)) {
      refusal = FileReport{
          false, path.string(), 0,
          engine.Tr(kReadFailed) + NothingForAreaError(path, result, "data-EEPROM area",
                                                       job.ChipEepStart, job.ChipEepEnd)};
      Log(engine, refusal->reason);
    } else {
      warnings = result.warnings;
      ReportOutsideImage(engine, "EEP数据文件", result.outsideBytes);
      // EEPROM files write MainImage at their own addresses: say when that reaches past the
      // EEPROM, where it changes the flash data or nothing the chip receives.
      const int64_t first =
          int64_t{result.start} - placement.offsetBase + placement.destinationOffset;
      const int64_t last = int64_t{result.end} - placement.offsetBase + placement.destinationOffset;
      if (eep.Overlap(first, last) != last - first + 1) {
        const uint32_t base = ImageBase(stm32);
        Log(engine,
            Format(engine.Tr(">警告：EEP数据文件的数据范围 0x%llX 至 0x%llX 超出芯片的EEPROM范围 "
                             "0x%X 至 0x%X！"),
                   static_cast<unsigned long long>(first + base),
                   static_cast<unsigned long long>(last + base), job.ChipEepStart, job.ChipEepEnd));
      }
    }
    if (refusal) std::copy(before.begin(), before.end(), window.begin());
  }

  ShowEepView(engine, stm32);
  ReportRangesAndChecksums(job, engine.presenter(), job.RangeStart, job.RangeEnd,
                           engine.language());
  UpdateEepWriteEnable(job, engine.controls(), engine.presenter());
  if (refusal) return Refused(engine, path, refusal->reason, refusal->line);
  return Loaded(engine, path, warnings);
}

FileReport LoadOtpFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  if (!ChipChosen(engine)) return Refused(engine, path, engine.Tr(kChooseChipFirst));
  if (!OtpLineChosen(engine)) return Refused(engine, path, kStm32F2F4Only);
  JobState& job = engine.job();
  InitialDataBuffer(job.OtpImage, kOtpLastRow, 0xFF);

  LoadResult result;
  switch (FileKindOf(path)) {
    case FileKind::Hex:
      result = DoOpenFile_HEX32_Routine(path, kOtpBase, job.OtpImage);
      break;
    case FileKind::Srec:
      result = DoOpenFile_SXx_Routine(path, kOtpBase, job.OtpImage);
      break;
    default:
      return LogRefusal(engine, path, engine.Tr(kInvalidFormat));
  }
  std::string reason;
  if (!result.ok || !result.hasData) {
    // OTP bits cannot be taken back: a half-read image must not be written, so it goes back to
    // blank (0xFF programs nothing). A file with no byte for the OTP area is no OTP data.
    reason = engine.Tr(kReadFailed) + (result.ok
                                           ? NothingForAreaError(path, result, "OTP area", kOtpBase,
                                                                 kOtpBase + kOtpImageSize - 1)
                                           : result.error);
    Log(engine, reason);
    InitialDataBuffer(job.OtpImage, kOtpLastRow, 0xFF);
  }
  ShowOtpView(job, engine.presenter());
  job.EepCheck = GetDorlinCheckSum(job.OtpImage, 0, kOtpImageSize - 1);
  job.EepSum = NegatedByteSum(job.OtpImage, 0, kOtpImageSize - 1);
  Log(engine, Format(">OTP Data CheckSum  = 0x%04X", job.EepSum));
  if (!reason.empty()) return Refused(engine, path, reason, result.line);
  ReportOutsideImage(engine, "OTP数据文件", result.outsideBytes);
  return Loaded(engine, path, result.warnings);
}

FileReport LoadOptionByteFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  if (!ChipChosen(engine)) return Refused(engine, path, engine.Tr(kChooseChipFirst));
  JobState& job = engine.job();
  Presenter& presenter = engine.presenter();
  const bool stm8 = !IsStm32Family(engine);
  const OptionImageBuffer before = job.OptionImage;
  job.OptionImage.fill(stm8 ? 0x00 : 0xFF);

  const uint32_t base = OptionFileBase(job, stm8);
  LoadResult result;
  bool known = true;
  switch (FileKindOf(path)) {
    case FileKind::Hex:
      result = DoOpenFile_HEX32_Routine(path, base, job.OptionImage);
      break;
    case FileKind::Srec:
      result = DoOpenFile_SXx_Routine(path, base, job.OptionImage);
      break;
    case FileKind::Bin:
      result = DoOpenFile_BIN_Routine(path, job.OptionImage);
      break;
    default:
      known = false;
      break;
  }
  if (!known || !result.ok || !result.hasData) {
    // Option bytes from a file that was not read, or that gives the option area nothing, would
    // be the fill value, which on STM32 lines means read protection: the bytes stay as they
    // were instead.
    std::string reason;
    if (!known) {
      reason = engine.Tr(kInvalidFormat);
    } else if (!result.ok) {
      reason = engine.Tr(kReadFailed) + result.error;
    } else {
      const uint32_t first = FileKindOf(path) == FileKind::Bin ? 0 : base;
      reason = engine.Tr(kReadFailed) + NothingForAreaError(path, result, "option-byte area", first,
                                                            first + kOptionImageSize - 1);
    }
    job.OptionImage = before;
    return LogRefusal(engine, path, reason, result.line);
  }
  ReportOutsideImage(engine, "Option Byte文件", result.outsideBytes);
  if (stm8) {
    Stm8FileComplements(job, presenter);
    // The TMU key fields must show the file's keys, or the next sums would take the old ones
    // back into the image.
    engine.RefreshStm8OptionPage();
  } else {
    Stm32FileComplements(job, presenter);
  }
  LogOptionSummary(job, stm8, presenter);
  return Loaded(engine, path, result.warnings);
}

}  // namespace tarkon
