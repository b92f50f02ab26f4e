// The shared pieces of the data-file routines, and the file kind an extension names.
#include "core/engine/DataFileParts.h"

#include <algorithm>
#include <string>

#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/Views.h"
#include "core/image/formats/ElfReader.h"

namespace tarkon {
namespace datafile {

// Holds the steps shared by loading and saving data files: picking the image window and address
// base of a family, binding a file kind to a reader, and turning outcomes into log lines, events
// and reports. FileKindOf derives the kind from the file name, ObjectPlacement turns it into a
// Placement, and ReadInto runs that on the window. The family follows the STM8 radio button and
// travels as a flag, while the EEPROM and OTP checks go by the job's series code. Ranges are
// compared as window offsets, that is, chip address minus ImageBase.
bool IsStm32Family(const Engine& engine) {
  return !engine.controls().RadioButtonSTM8x;
}

// The part of MainImage the family addresses: 1 MB for STM8, 2 MB for STM32.
std::span<uint8_t> ImageWindow(JobState& job, bool stm32) {
  // The mask is the highest row index, so one is added before multiplying by the 16 bytes of a
  // row: a mask of 0xFFFF gives 0x10000 rows, or 1 MB.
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
  // The readers capture path by reference, so a Placement may only be used while the caller's path
  // object is alive. The base is captured by value.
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
      // On STM8 the first byte of the file lands at window offset 0x8000, which is also its chip
      // address because the STM8 base is 0. A reported start of 0x10 then means window offset
      // 0x8010.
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
      // A name without an extension is read as raw binary too, but goes to window offset 0 for
      // both families, without the STM8 offset of 0x8000.
      return {[&path](auto b) { return DoOpenFile_BIN_Routine(path, b); }, 0, 0, true};
    case FileKind::Unknown:
      break;
  }
  // The reader is empty here; calling it would throw std::bad_function_call, so test read before
  // passing this to ReadInto.
  return {};
}

LoadResult ReadInto(const Placement& placement, std::span<uint8_t> window) {
  // subspan past the end is undefined, so an offset beyond the window is cut to its size and the
  // reader gets an empty span.
  const std::size_t offset = std::min<std::size_t>(placement.destinationOffset, window.size());
  return placement.read(window.subspan(offset));
}

// A chip address range as window offsets.
OffsetRange WindowRange(uint32_t first, uint32_t last, bool stm32) {
  // Signed 64-bit arithmetic keeps an address just below the base at -1 instead of wrapping to a
  // huge offset, and an inverted range stays inverted.
  const int64_t base = ImageBase(stm32);
  return {int64_t{first} - base, int64_t{last} - base};
}

// Why a data file that loaded gives nothing to its area: it holds no data, or all of it lies
// elsewhere.
std::string NothingForAreaError(const fs::path& path, const LoadResult& result, const char* area,
                                uint64_t first, uint64_t last) {
  // Bytes counted as outside prove the file was not empty, so that case falls through to the
  // message naming the area.
  if (!result.hasData && result.outsideBytes == 0) {
    return Format("%s: the file holds no data", DisplayName(path).c_str());
  }
  return Format("%s: no byte of the file lies in the %s 0x%08llX to 0x%08llX",
                DisplayName(path).c_str(), area, static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(last));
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

// The what text is itself looked up through Tr, so pass the untranslated string.
void ReportOutsideImage(Engine& engine, const char* what, uint64_t bytes) {
  if (bytes == 0) return;
  Log(engine, Format(engine.Tr(">警告：%s中有 %llu 字节数据超出存储映像范围，未载入！"),
                     engine.Tr(what), static_cast<unsigned long long>(bytes)));
}

FileReport Loaded(Engine& engine, const fs::path& path, const std::vector<FileWarning>& warnings) {
  LogWarnings(engine, warnings);
  FileReport report{true, path.string(), 0, {}};
  report.warnings = warnings;
  engine.events().OnFileLoaded(report);
  return report;
}

void LogWarnings(Engine& engine, const std::vector<FileWarning>& warnings) {
  for (const FileWarning& warning : warnings) Log(engine, engine.Tr(kFileWarning) + warning.text);
}

// Raises OnFileRefused but logs nothing; use LogRefusal when the user should also see the reason
// in the log.
FileReport Refused(Engine& engine, const fs::path& path, std::string reason, uint32_t line) {
  FileReport report{false, path.string(), line, std::move(reason)};
  engine.events().OnFileRefused(report);
  return report;
}

// A refusal the log shows; the report carries the same text.
FileReport LogRefusal(Engine& engine, const fs::path& path, std::string reason, uint32_t line) {
  // Logging has to come first, because the next statement moves the reason away.
  Log(engine, reason);
  return Refused(engine, path, std::move(reason), line);
}

// A report returned here has already been announced through OnFileRefused, so the caller only has
// to pass it on.
std::optional<FileReport> RefusedWhileBusy(Engine& engine, const fs::path& path) {
  if (!engine.RefuseWhileBusy()) return std::nullopt;
  return Refused(engine, path, engine.Tr(kBusyRefusal));
}

bool ChipChosen(Engine& engine) {
  if (engine.job().ChipSelected) return true;
  engine.presenter().ShowInformation(engine.Tr(kChooseChipFirst));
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

}  // namespace datafile

// Only the part after the last dot counts: "a.hex.bak" is Unknown, "a." is Unknown as well, and a
// name with no dot is None.
FileKind FileKindOf(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return FileKind::None;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // These names must match in full and are tested before the three-letter prefixes, which would
  // not recognise IHEX or SREC.
  if (ext == "ELF" || ext == "AXF" || ext == "OUT") return FileKind::Elf;
  // Names toolchains give S-records of 24- and 32-bit addresses, and Intel HEX.
  if (ext == "S28" || ext == "S37" || ext == "SREC" || ext == "MOT") return FileKind::Srec;
  if (ext == "IHEX") return FileKind::Hex;
  // The prefix view and the ext[2] test below need at least three characters.
  if (ext.size() < 3) return FileKind::Unknown;
  const std::string_view first3(ext.data(), 3);
  // From here on only the first three letters decide, so HEX32 counts as Hex too.
  if (first3 == "HEX") return FileKind::Hex;
  if (first3 == "A43") return FileKind::A43;
  if (first3 == "BIN") return FileKind::Bin;
  if (first3 == "TXT") return FileKind::Txt;
  // Accepts S10 to S19, with or without further characters.
  if (ext[0] == 'S' && ext[1] == '1' && ext[2] >= '0' && ext[2] <= '9') return FileKind::Srec;
  return FileKind::Unknown;
}

}  // namespace tarkon
