#include "core/engine/DataFiles.h"
#include "core/base/ControlNames.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/Checksums.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"
#include "core/image/formats/ElfReader.h"
#include "core/image/formats/ObjectFile.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChooseChipFirst = "请先选择芯片型号！";
constexpr const char* kStm32F2F4Only = "STM32F2xx/4xx Only!";
constexpr const char* kInvalidFormat = "读取文件失败：无效的文件格式!";
constexpr const char* kReadFailed = "读取文件失败：";
constexpr const char* kSaveFailed = "保存文件失败：";

constexpr uint32_t kStm8BinaryOffset = 0x8000;
constexpr uint32_t kStm32EepOffset = 0x80000;
constexpr uint32_t kOtpLastRow = 0x20;

using Reader = std::function<LoadResult(std::span<uint8_t>)>;

// A reader for one kind of file and where it puts its bytes: the reader is handed the
// destination (the image window from destinationOffset on) and reports start and end in its
// own terms; offsetBase turns them back into window offsets (window offset = value -
// offsetBase + destinationOffset). Binary readers cover one run of bytes without gaps.
struct Placement {
  Reader read;
  uint32_t destinationOffset = 0;
  uint32_t offsetBase = 0;
  bool contiguous = false;
};

bool IsStm32Family(const Engine& engine) {
  return !engine.controls().RadioButtonSTM8x;
}

// The part of MainImage the family addresses: 1 MB for STM8, 2 MB for STM32.
std::span<uint8_t> ImageWindow(JobState& job, bool stm32) {
  const std::size_t size = (std::size_t{ImageRowMask(stm32)} + 1) * 16;
  return std::span<uint8_t>(job.MainImage).first(size);
}

// Chip address of MainImage offset 0.
uint32_t ImageBase(bool stm32) {
  return stm32 ? kStm32FlashBase : 0;
}

std::string DisplayName(const fs::path& path) {
  return path.filename().string();
}

void Log(Engine& engine, const std::string& line) {
  engine.presenter().AppendLog(line);
}

// The reader, destination and address base of each kind of object file, per family.
Placement ObjectPlacement(FileKind kind, bool stm32, const fs::path& path) {
  const uint32_t base = stm32 ? kStm32FlashBase : 0;
  switch (kind) {
    case FileKind::Hex:
      if (stm32) {
        return {[&path](auto b) { return DoOpenFile_HEX32_Routine(path, kStm32FlashBase, b); }, 0,
                kStm32FlashBase};
      }
      return {[&path](auto b) { return DoOpenFile_HEX_Routine(path, b); }};
    case FileKind::A43:
      return {[&path](auto b) { return DoOpenFile_HEX_Routine(path, b); }};
    case FileKind::Bin:
      return {[&path](auto b) { return DoOpenFile_BIN_Routine(path, b); },
              stm32 ? 0 : kStm8BinaryOffset, 0, true};
    case FileKind::Srec:
      if (stm32) {
        return {[&path](auto b) { return DoOpenFile_SXx_Routine(path, kStm32FlashBase, b); }, 0,
                kStm32FlashBase};
      }
      return {[&path](auto b) { return DoOpenFile_S19_Routine(path, b); }};
    case FileKind::Txt:
      return {[&path](auto b) { return DoOpenFile_430Txt_Routine(path, b); }};
    case FileKind::Elf:
      return {[&path, base](auto b) { return DoOpenFile_ELF_Routine(path, base, b); }, 0, base};
    case FileKind::None:
      return {[&path](auto b) { return DoOpenFile_BIN_Routine(path, b); }, 0, 0, true};
    case FileKind::Unknown:
      break;
  }
  return {};
}

LoadResult ReadInto(const Placement& placement, std::span<uint8_t> window) {
  const std::size_t offset = std::min<std::size_t>(placement.destinationOffset, window.size());
  return placement.read(window.subspan(offset));
}

struct OffsetRange {
  int64_t first = 1;
  int64_t last = 0;  // inverted: empty
  bool Contains(int64_t o) const { return o >= first && o <= last; }
  int64_t Overlap(int64_t a, int64_t b) const {
    const int64_t lo = std::max(a, first);
    const int64_t hi = std::min(b, last);
    return hi >= lo ? hi - lo + 1 : 0;
  }
};

// A chip address range as window offsets.
OffsetRange WindowRange(uint32_t first, uint32_t last, bool stm32) {
  const int64_t base = ImageBase(stm32);
  return {int64_t{first} - base, int64_t{last} - base};
}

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

// Why a data file that loaded gives nothing to its area: it holds no data, or all of it lies
// elsewhere.
std::string NothingForAreaError(const fs::path& path, const LoadResult& result, const char* area,
                                uint64_t first, uint64_t last) {
  if (!result.hasData && result.outsideBytes == 0) {
    return Format("%s: the file holds no data", DisplayName(path).c_str());
  }
  return Format("%s: no byte of the file lies in the %s 0x%08llX to 0x%08llX",
                DisplayName(path).c_str(), area, static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(last));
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

void ShowEepView(Engine& engine, bool stm32) {
  JobState& job = engine.job();
  const auto first = static_cast<int32_t>(job.ChipEepStart);
  const auto last = static_cast<int32_t>(job.ChipEepEnd);
  if (stm32) {
    ShowStm32EepView(job, engine.presenter(), first, last);
  } else {
    ShowStm8EepView(job, engine.presenter(), first, last);
  }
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

void ReportOutsideImage(Engine& engine, const char* what, uint64_t bytes) {
  if (bytes == 0) return;
  Log(engine, Format(">警告：%s中有 %llu 字节数据超出存储映像范围，未载入！", what,
                     static_cast<unsigned long long>(bytes)));
}

// A load that stored nothing is no load: say why.
std::string NoDataError(const fs::path& path, const LoadResult& result) {
  if (result.outsideBytes != 0) {
    return Format("%s: all %llu data bytes lie outside the memory image", DisplayName(path).c_str(),
                  static_cast<unsigned long long>(result.outsideBytes));
  }
  return Format("%s: the file holds no data", DisplayName(path).c_str());
}

FileReport Loaded(Engine& engine, const fs::path& path) {
  FileReport report{true, path.string(), 0, {}};
  engine.presenter().OnFileLoaded(report);
  return report;
}

FileReport Refused(Engine& engine, const fs::path& path, std::string reason, uint32_t line = 0) {
  FileReport report{false, path.string(), line, std::move(reason)};
  engine.presenter().OnFileRefused(report);
  return report;
}

// A refusal the log shows; the report carries the same text.
FileReport LogRefusal(Engine& engine, const fs::path& path, std::string reason, uint32_t line = 0) {
  Log(engine, reason);
  return Refused(engine, path, std::move(reason), line);
}

FileReport SaveFailure(Engine& engine, const fs::path& path, std::string reason) {
  Log(engine, reason);
  return FileReport{false, path.string(), 0, std::move(reason)};
}

bool ChipChosen(Engine& engine) {
  if (engine.job().ChipSelected) return true;
  engine.presenter().ShowInformation(kChooseChipFirst);
  return false;
}

bool EepLinesOnly(const JobState& job) {
  const ExtraMemory extra = ExtraMemoryOf(LineOfCode(job.SeriesCode));
  return extra == ExtraMemory::Stm8Eeprom || extra == ExtraMemory::Stm32L1Eeprom;
}

bool OtpLineChosen(Engine& engine) {
  if (LineOfCode(engine.job().SeriesCode) == ChipLine::Stm32F2F4) return true;
  engine.presenter().ShowInformation(kStm32F2F4Only);
  return false;
}

// Writes buffer[first..last] (offsets, int64 so that an inverted chip range stays inverted).
FileReport SaveRange(Engine& engine, const fs::path& path, std::span<const uint8_t> buffer,
                     int64_t first, int64_t last, uint32_t firstAddress, uint32_t lastAddress) {
  if (first > last || first < 0) {
    return SaveFailure(engine, path,
                       Format("%s%s: 地址范围 0x%X 至 0x%X 为空，未写入文件！", kSaveFailed,
                              DisplayName(path).c_str(), firstAddress, lastAddress));
  }
  std::string error;
  if (last > UINT32_MAX || !DoSaveToBinaryFile(path, buffer, static_cast<uint32_t>(first),
                                               static_cast<uint32_t>(last), error)) {
    if (error.empty()) error = DisplayName(path) + ": the range lies outside the image";
    return SaveFailure(engine, path, kSaveFailed + error);
  }
  return FileReport{true, path.string(), 0, {}};
}

}  // namespace

FileKind FileKindOf(const fs::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return FileKind::None;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (ext == "ELF" || ext == "AXF" || ext == "OUT") return FileKind::Elf;
  // Names toolchains give S-records of 24- and 32-bit addresses, and Intel HEX.
  if (ext == "S28" || ext == "S37" || ext == "SREC" || ext == "MOT") return FileKind::Srec;
  if (ext == "IHEX") return FileKind::Hex;
  if (ext.size() < 3) return FileKind::Unknown;
  const std::string_view first3(ext.data(), 3);
  if (first3 == "HEX") return FileKind::Hex;
  if (first3 == "A43") return FileKind::A43;
  if (first3 == "BIN") return FileKind::Bin;
  if (first3 == "TXT") return FileKind::Txt;
  if (ext[0] == 'S' && ext[1] == '1' && ext[2] >= '0' && ext[2] <= '9') return FileKind::Srec;
  return FileKind::Unknown;
}

FileReport LoadObjectFile(Engine& engine, const fs::path& path) {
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
    Log(engine, kInvalidFormat);
    return Refused(engine, path, kInvalidFormat);
  }
  const LoadResult result = ReadInto(placement, window);
  if (!result.ok || !result.hasData) {
    restore();
    const std::string reason = kReadFailed + (result.ok ? NoDataError(path, result) : result.error);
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
  ReportRangesAndChecksums(job, presenter, job.RangeStart, job.RangeEnd);
  ShowFamilyViews(engine, stm32);
  presenter.ShowPage(control::ChipSett);

  ReportOutsideImage(engine, "目标文件", result.outsideBytes);
  FileReport report{true, path.string(), 0, {}};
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
      Log(engine,
          Format(">警告：目标文件中有 %llu 字节数据不在芯片的Flash和EEPROM地址范围内，不会被编程！",
                 static_cast<unsigned long long>(outside.bytes)));
      const uint64_t address = static_cast<uint64_t>(outside.first) + imageBase;
      report.firstOutside =
          report.outsideBytes == 0 ? address : std::min(report.firstOutside, address);
      report.outsideBytes += outside.bytes;
    }
  }
  engine.presenter().OnFileLoaded(report);
  return report;
}

FileReport LoadEepDataFile(Engine& engine, const fs::path& path) {
  if (!ChipChosen(engine)) return Refused(engine, path, kChooseChipFirst);
  JobState& job = engine.job();
  if (!EepLinesOnly(job) || job.EepSize == 0) {
    return LogRefusal(engine, path, ">此芯片没有EEPROM，未加载EEP数据文件！");
  }
  const bool stm32 = IsStm32Family(engine);
  const std::span<uint8_t> window = ImageWindow(job, stm32);

  Placement placement;
  switch (FileKindOf(path)) {
    case FileKind::Hex:
      if (stm32) {
        placement = {[&path](auto b) { return DoOpenFile_HEX32_Routine(path, kStm32FlashBase, b); },
                     0, kStm32FlashBase};
      } else {
        placement = {[&path](auto b) { return DoOpenFile_HEX_Routine(path, b); }};
      }
      break;
    case FileKind::Bin:
      placement = {[&path](auto b) { return DoOpenFile_BIN_Routine(path, b); },
                   stm32 ? kStm32EepOffset : (job.ChipEepStart & ~0xFu), 0, true};
      break;
    case FileKind::Srec:
      if (stm32) {
        placement = {[&path](auto b) { return DoOpenFile_SXx_Routine(path, kStm32FlashBase, b); },
                     0, kStm32FlashBase};
      } else {
        placement = {[&path](auto b) { return DoOpenFile_S19_Routine(path, b); }};
      }
      break;
    default:
      break;
  }

  std::optional<FileReport> refusal;
  if (!placement.read) {
    refusal = FileReport{false, path.string(), 0, kInvalidFormat};
    Log(engine, refusal->reason);
  } else {
    // A refused file leaves the image as it was: nothing half-read, nothing outside the EEPROM
    // changed by a file that gives the EEPROM nothing.
    const std::vector<uint8_t> before(window.begin(), window.end());
    const LoadResult result = ReadInto(placement, window);
    const OffsetRange eep = WindowRange(job.ChipEepStart, job.ChipEepEnd, stm32);
    if (!result.ok) {
      refusal = FileReport{false, path.string(), result.line, kReadFailed + result.error};
      Log(engine, refusal->reason);
    } else if (!FileWritesInto(placement, window.size(), result, eep)) {
      refusal = FileReport{false, path.string(), 0,
                           kReadFailed + NothingForAreaError(path, result, "data-EEPROM area",
                                                             job.ChipEepStart, job.ChipEepEnd)};
      Log(engine, refusal->reason);
    } else {
      ReportOutsideImage(engine, "EEP数据文件", result.outsideBytes);
      // EEPROM files write MainImage at their own addresses: say when that reaches past the
      // EEPROM, where it changes the flash data or nothing the chip receives.
      const int64_t first =
          int64_t{result.start} - placement.offsetBase + placement.destinationOffset;
      const int64_t last = int64_t{result.end} - placement.offsetBase + placement.destinationOffset;
      if (eep.Overlap(first, last) != last - first + 1) {
        const uint32_t base = ImageBase(stm32);
        Log(engine,
            Format(">警告：EEP数据文件的数据范围 0x%llX 至 0x%llX 超出芯片的EEPROM范围 "
                   "0x%X 至 0x%X！",
                   static_cast<unsigned long long>(first + base),
                   static_cast<unsigned long long>(last + base), job.ChipEepStart, job.ChipEepEnd));
      }
    }
    if (refusal) std::copy(before.begin(), before.end(), window.begin());
  }

  ShowEepView(engine, stm32);
  ReportRangesAndChecksums(job, engine.presenter(), job.RangeStart, job.RangeEnd);
  UpdateEepWriteEnable(job, engine.controls(), engine.presenter());
  if (refusal) return Refused(engine, path, refusal->reason, refusal->line);
  return Loaded(engine, path);
}

FileReport LoadOtpFile(Engine& engine, const fs::path& path) {
  if (!ChipChosen(engine)) return Refused(engine, path, kChooseChipFirst);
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
      return LogRefusal(engine, path, kInvalidFormat);
  }
  std::string reason;
  if (!result.ok || !result.hasData) {
    // OTP bits cannot be taken back: a half-read image must not be written, so it goes back to
    // blank (0xFF programs nothing). A file with no byte for the OTP area is no OTP data.
    reason = kReadFailed + (result.ok ? NothingForAreaError(path, result, "OTP area", kOtpBase,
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
  return Loaded(engine, path);
}

FileReport LoadOptionByteFile(Engine& engine, const fs::path& path) {
  if (!ChipChosen(engine)) return Refused(engine, path, kChooseChipFirst);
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
      reason = kInvalidFormat;
    } else if (!result.ok) {
      reason = kReadFailed + result.error;
    } else {
      const uint32_t first = FileKindOf(path) == FileKind::Bin ? 0 : base;
      reason = kReadFailed + NothingForAreaError(path, result, "option-byte area", first,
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
  return Loaded(engine, path);
}

FileReport SaveMemoryToFile(Engine& engine, const fs::path& path) {
  JobState& job = engine.job();
  if (!job.ObjectLoaded) {
    return SaveFailure(engine, path, kSaveFailed + DisplayName(path) + ": 没有数据可保存！");
  }
  const bool stm32 = IsStm32Family(engine);
  const OffsetRange range = WindowRange(job.ChipFlashStart, job.ChipFlashEnd, stm32);
  return SaveRange(engine, path, ImageWindow(job, stm32), range.first, range.last,
                   job.ChipFlashStart, job.ChipFlashEnd);
}

FileReport SaveEepDataToFile(Engine& engine, const fs::path& path) {
  JobState& job = engine.job();
  if (job.EepSize == 0) {
    return SaveFailure(engine, path, kSaveFailed + DisplayName(path) + ": 此芯片没有EEPROM！");
  }
  const bool stm32 = IsStm32Family(engine);
  const OffsetRange range = WindowRange(job.ChipEepStart, job.ChipEepEnd, stm32);
  return SaveRange(engine, path, ImageWindow(job, stm32), range.first, range.last, job.ChipEepStart,
                   job.ChipEepEnd);
}

FileReport SaveOptionByteToFile(Engine& engine, const fs::path& path) {
  JobState& job = engine.job();
  if (IsStm32Family(engine)) {
    Stm32OptionSums(job);
  } else {
    Stm8OptionSums(job, engine.controls());
  }
  return SaveRange(engine, path, job.OptionImage, 0, kOptionImageSize - 1, 0, kOptionImageSize - 1);
}

FileReport SaveOtpDataToFile(Engine& engine, const fs::path& path) {
  if (!OtpLineChosen(engine)) return FileReport{false, path.string(), 0, kStm32F2F4Only};
  return SaveRange(engine, path, engine.job().OtpImage, 0, kOtpImageSize - 1, kOtpBase,
                   kOtpBase + kOtpImageSize - 1);
}

// ---- Commands ----

void FileOpenBtnClick(Engine& engine, const FileChooser& chooseFile) {
  if (ChipChosen(engine)) {
    const fs::path path = chooseFile();
    if (!path.empty()) LoadObjectFile(engine, path);
  }
  UpdateEepWriteEnable(engine.job(), engine.controls(), engine.presenter());
}

void LoadEEPDataFile1Click(Engine& engine, const FileChooser& chooseFile) {
  if (!ChipChosen(engine) || !EepLinesOnly(engine.job())) return;
  const fs::path path = chooseFile();
  if (!path.empty()) LoadEepDataFile(engine, path);
}

void LoadFileOTPClick(Engine& engine, const FileChooser& chooseFile) {
  if (!ChipChosen(engine) || !OtpLineChosen(engine)) return;
  const fs::path path = chooseFile();
  if (!path.empty()) LoadOtpFile(engine, path);
}

void LoadOptionByteFile1Click(Engine& engine, const FileChooser& chooseFile) {
  if (!ChipChosen(engine)) return;
  const fs::path path = chooseFile();
  if (!path.empty()) LoadOptionByteFile(engine, path);
}

void FileSaveBtnClick(Engine& engine, const FileChooser& chooseFile) {
  if (!engine.job().ObjectLoaded) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveMemoryToFile(engine, path);
}

void SaveEEPData1Click(Engine& engine, const FileChooser& chooseFile) {
  if (engine.job().EepSize == 0) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveEepDataToFile(engine, path);
}

void SaveOptionByte1Click(Engine& engine, const FileChooser& chooseFile) {
  const fs::path path = chooseFile();
  if (!path.empty()) SaveOptionByteToFile(engine, path);
}

void SaveOTPDatatoFile1Click(Engine& engine, const FileChooser& chooseFile) {
  if (!OtpLineChosen(engine)) return;
  const fs::path path = chooseFile();
  if (!path.empty()) SaveOtpDataToFile(engine, path);
}

}  // namespace tarkon
