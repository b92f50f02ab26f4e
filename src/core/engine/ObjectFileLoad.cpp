// Loading the object file into MainImage.
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/DataFileParts.h"
#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"

namespace tarkon {

using namespace datafile;

namespace {

// The window offsets the chip programs from: its flash range and, when it has one, its EEPROM.
struct ChipRanges {
  OffsetRange flash;
  OffsetRange eep;
  bool Contains(int64_t o) const { return flash.Contains(o) || eep.Contains(o); }
};

ChipRanges ChipRangesOf(const JobState& job, bool stm32) {
  ChipRanges ranges;
  ranges.flash = WindowRange(job.ChipFlashStart, job.ChipFlashEnd, stm32);
  if (job.EepSize != 0) ranges.eep = WindowRange(job.ChipEepStart, job.ChipEepEnd, stm32);
  return ranges;
}

// Bytes the file stored in the window that the chip's flash and EEPROM ranges do not cover,
// and the lowest window offset among them. Binary files cover their whole range. For the other
// kinds the file is read a second time into a scratch window of a different fill: a byte the
// file wrote reads the same in both.
struct OutsideChip {
  uint64_t bytes = 0;
  int64_t first = 0;
};

OutsideChip BytesOutsideChip(const JobState& job, bool stm32, std::span<const uint8_t> window,
                             const Placement& placement, int64_t first, int64_t last,
                             uint8_t fill) {
  const ChipRanges chip = ChipRangesOf(job, stm32);
  const int64_t length = last - first + 1;
  const int64_t inFlash = chip.flash.Overlap(first, last);
  const int64_t inEep = chip.eep.Overlap(first, last);
  if (inFlash == length || inEep == length) return {};
  if (placement.contiguous) {
    int64_t inBoth = 0;
    const int64_t lo = std::max(chip.flash.first, chip.eep.first);
    const int64_t hi = std::min(chip.flash.last, chip.eep.last);
    if (hi >= lo) inBoth = OffsetRange{lo, hi}.Overlap(first, last);
    // The first offset past the chip's ranges: at most two ranges to step over.
    int64_t o = first;
    for (int step = 0; step < 2; ++step) {
      if (chip.flash.Contains(o)) o = chip.flash.last + 1;
      if (chip.eep.Contains(o)) o = chip.eep.last + 1;
    }
    return {static_cast<uint64_t>(length - inFlash - inEep + inBoth), o};
  }
  std::vector<uint8_t> scratch(window.size(), static_cast<uint8_t>(~fill));
  if (!ReadInto(placement, scratch).ok) return {};
  OutsideChip outside;
  for (int64_t o = first; o <= last; ++o) {
    const auto i = static_cast<std::size_t>(o);
    if (!chip.Contains(o) && window[i] == scratch[i]) {
      if (outside.bytes == 0) outside.first = o;
      ++outside.bytes;
    }
  }
  return outside;
}

// "YYYY-MM-DD HH:MM:SS" of the file's last write, local time; empty when it cannot be had.
std::string FileDateText(const fs::path& path) {
  std::error_code code;
  const auto written = fs::last_write_time(path, code);
  if (code) return {};
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
  const std::tm* local = std::localtime(&seconds);
  if (local == nullptr) return {};
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", local);
  return std::string(text.data(), length);
}

std::string FullPath(const fs::path& path) {
  std::error_code code;
  const fs::path full = fs::absolute(path, code);
  return code ? path.string() : full.string();
}

void ShowFamilyViews(Engine& engine, bool stm32) {
  JobState& job = engine.job();
  if (stm32) {
    ShowStm32FlashView(job, engine.presenter(), job.RangeStart, job.RangeEnd);
  } else {
    ShowStm8FlashView(job, engine.presenter(), job.RangeStart, job.RangeEnd);
  }
  ShowEepView(engine, stm32);
}

// A load that stored nothing is no load: say why.
std::string NoDataError(const fs::path& path, const LoadResult& result) {
  if (result.outsideBytes != 0) {
    return Format("%s: all %llu data bytes lie outside the memory image", DisplayName(path).c_str(),
                  static_cast<unsigned long long>(result.outsideBytes));
  }
  return Format("%s: the file holds no data", DisplayName(path).c_str());
}

}  // namespace

FileReport LoadObjectFile(Engine& engine, const fs::path& path) {
  if (auto refused = RefusedWhileBusy(engine, path)) return *refused;
  JobState& job = engine.job();
  Controls& controls = engine.controls();
  Presenter& presenter = engine.presenter();
  const bool stm32 = IsStm32Family(engine);

  // The image starts blank in the family's erased value, so bytes the file leaves out are
  // programmed as the chip would hold them anyway.
  const uint8_t fill = ErasedByteOf(LineOf(stm32, job.SeriesCode));
  const std::span<uint8_t> window = ImageWindow(job, stm32);
  // A refused file must not take what the views show with it: the images are put back.
  const std::vector<uint8_t> imageBefore(window.begin(), window.end());
  const OtpImageBuffer otpBefore = job.OtpImage;
  const auto restore = [&] {
    std::copy(imageBefore.begin(), imageBefore.end(), window.begin());
    job.OtpImage = otpBefore;
  };
  InitialDataBuffer(window, ImageRowMask(stm32), fill);
  if (fill == 0xFF) InitialDataBuffer(job.OtpImage, kOtpLastRow, 0xFF);
  job.FlashSum = 0;
  // Not loaded until the whole file has been read: a blank or half-read image is never
  // programmed.
  job.ObjectLoaded = 0;

  const FileKind kind = FileKindOf(path);
  const Placement placement = ObjectPlacement(kind, stm32, path);
  if (!placement.read) {
    restore();
    Log(engine, engine.Tr(kInvalidFormat));
    return Refused(engine, path, engine.Tr(kInvalidFormat));
  }
  const LoadResult result = ReadInto(placement, window);
  if (!result.ok || !result.hasData) {
    restore();
    const std::string reason =
        engine.Tr(kReadFailed) + (result.ok ? NoDataError(path, result) : result.error);
    Log(engine, reason);
    return Refused(engine, path, reason, result.line);
  }

  job.ObjectLoaded = 1;
  controls.DateEdit = FileDateText(path);
  controls.ProductEdit = DisplayName(path);
  controls.ObjectFilePath = FullPath(path);
  presenter.SetControlText(control::DateEdit, controls.DateEdit);
  presenter.SetControlText(control::ProductEdit, controls.ProductEdit);
  presenter.SetStatusPanel(2, controls.ObjectFilePath);

  const uint32_t imageBase = ImageBase(stm32);
  switch (kind) {
    case FileKind::Bin: {
      const uint32_t start = stm32 ? imageBase : kStm8BinaryOffset;
      job.FileStartAddr = static_cast<int32_t>(start);
      job.FileEndAddr = static_cast<int32_t>(start + result.end);
      break;
    }
    case FileKind::None:
      job.FileEndAddr = static_cast<int32_t>(result.end);  // the start is left as it was
      break;
    default:
      job.FileStartAddr = static_cast<int32_t>(result.start);
      job.FileEndAddr = static_cast<int32_t>(result.end);
      break;
  }

  engine.SelectShownRange();
  ReportRangesAndChecksums(job, presenter, job.RangeStart, job.RangeEnd, engine.language());
  ShowFamilyViews(engine, stm32);
  presenter.ShowPage(control::ChipSett);

  LogWarnings(engine, result.warnings);
  ReportOutsideImage(engine, "目标文件", result.outsideBytes);
  FileReport report{true, path.string(), 0, {}};
  report.warnings = result.warnings;
  if (result.outsideBytes != 0) {
    report.outsideBytes = result.outsideBytes;
    // Binary readers count from their destination; text readers give the file's address.
    report.firstOutside = placement.contiguous ? uint64_t{imageBase} + placement.destinationOffset +
                                                     result.firstOutside
                                               : result.firstOutside;
  }
  if (job.ChipSelected) {
    const int64_t first =
        int64_t{result.start} - placement.offsetBase + placement.destinationOffset;
    const int64_t last = int64_t{result.end} - placement.offsetBase + placement.destinationOffset;
    const OutsideChip outside = BytesOutsideChip(job, stm32, window, placement, first, last, fill);
    if (outside.bytes != 0) {
      Log(engine, Format(engine.Tr(">警告：目标文件中有 %llu "
                                   "字节数据不在芯片的Flash和EEPROM地址范围内，不会被编程！"),
                         static_cast<unsigned long long>(outside.bytes)));
      const uint64_t address = static_cast<uint64_t>(outside.first) + imageBase;
      report.firstOutside =
          report.outsideBytes == 0 ? address : std::min(report.firstOutside, address);
      report.outsideBytes += outside.bytes;
    }
  }
  engine.events().OnFileLoaded(report);
  return report;
}

}  // namespace tarkon
