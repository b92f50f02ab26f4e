// info: what an object file holds, for build scripts and for a look before programming: its
// address ranges, byte count and holes; with a chip, the checksums the programmer shows for
// the job and the data that falls outside the chip's flash and EEPROM.
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JobSetup.h"
#include "cli/ObjectFileFormat.h"
#include "cli/OfflineJob.h"
#include "core/base/Format.h"
#include "core/engine/DataFiles.h"

namespace tarkon::cli {
namespace {

using formats::ObjectFormat;
using formats::SparseImage;

constexpr uint32_t kStm8BinaryAddress = 0x8000;
constexpr uint32_t kStm32FlashAddress = 0x08000000;

// Both ends are inclusive, so 0x100 to 0x10F has size 16. Code that builds spans must leave out
// empty ones instead of storing them.
struct Span {
  uint64_t first;
  uint64_t last;
  uint64_t Size() const { return last - first + 1; }
};

std::vector<Span> RangesOf(const SparseImage& image) {
  std::vector<Span> ranges;
  for (const auto& [start, bytes] : image.runs())
    ranges.push_back({start, start + bytes.size() - 1});
  return ranges;
}

// Needs the ranges in ascending order with a gap between neighbours. Ranges 0x8000 to 0x80FF and
// 0x8200 to 0x82FF give the hole 0x8100 to 0x81FF. Space before the first range or after the last
// is not a hole, so fewer than two ranges give none.
std::vector<Span> HolesOf(const std::vector<Span>& ranges) {
  std::vector<Span> holes;
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    holes.push_back({ranges[i - 1].last + 1, ranges[i].first - 1});
  }
  return holes;
}

// The parts of the ranges that lie in neither of the chip's areas.
std::vector<Span> OutsideOf(const std::vector<Span>& ranges, const std::vector<Span>& areas) {
  // Each area is cut out of whatever the previous areas left, so the final pieces lie in none of
  // them. With no areas the ranges come back unchanged.
  std::vector<Span> pieces = ranges;
  for (const Span& area : areas) {
    std::vector<Span> kept;
    for (const Span& piece : pieces) {
      if (piece.last < area.first || piece.first > area.last) {
        kept.push_back(piece);
        continue;
      }
      // A piece can leave two remainders: 0x7000 to 0x9000 cut by 0x8000 to 0x87FF leaves 0x7000
      // to 0x7FFF and 0x8800 to 0x9000. A piece wholly inside the area leaves nothing. The
      // comparisons also keep area.first - 1 from wrapping when an area starts at 0.
      if (piece.first < area.first) kept.push_back({piece.first, area.first - 1});
      if (piece.last > area.last) kept.push_back({area.last + 1, piece.last});
    }
    pieces = std::move(kept);
  }
  return pieces;
}

uint64_t Total(const std::vector<Span>& spans) {
  uint64_t total = 0;
  for (const Span& span : spans) total += span.Size();
  return total;
}

nlohmann::json ToJson(const std::vector<Span>& spans) {
  nlohmann::json list = nlohmann::json::array();
  for (const Span& span : spans) {
    list.push_back({{"first", span.first}, {"last", span.last}, {"bytes", span.Size()}});
  }
  return list;
}

std::string SpanText(const Span& span) {
  return Format("0x%08llX to 0x%08llX (%llu bytes)", static_cast<unsigned long long>(span.first),
                static_cast<unsigned long long>(span.last),
                static_cast<unsigned long long>(span.Size()));
}

void PrintSpans(const char* title, const std::vector<Span>& spans) {
  if (spans.empty()) {
    std::printf("%s: none\n", title);
    return;
  }
  std::printf("%s:\n", title);
  for (const Span& span : spans) std::printf("  %s\n", SpanText(span).c_str());
}

// Where the window's loader puts a binary file for the chosen family.
uint32_t ChipBinaryBase(const std::string& file, bool stm32) {
  // The extension matters for STM8 alone: a .bin file starts at 0x8000, and a binary file of
  // another kind at 0.
  if (stm32) return kStm32FlashAddress;
  return FileKindOf(file) == FileKind::Bin ? kStm8BinaryAddress : 0;
}

// With a chip the file is loaded twice: SetUpJob puts it into the engine's job, which supplies the
// checksums, and ReadImageFile then gives the plain addresses for ranges and holes. The job is
// built in the caller's optional so that its presenter, and the errors held there, outlive an
// early return.
ExitStatus Inspect(std::optional<OfflineJob>& offline, const CliOptions& options,
                   RunReport& report) {
  const std::string& file = options.files[0];
  const auto format = InputFormatOf(file);
  if (!format) {
    report.Error("Cannot read " + file +
                 ": its extension names no format that can be read (.hex, .ihex, .a43, .s19, "
                 ".s28, .s37, .srec, .mot, .txt, .elf, .axf, .out, .bin or none for binary).");
    return ExitStatus::BadInput;
  }
  const bool withChip = !options.chip.empty() || !options.project.empty();
  // With a chip the base is refused even for a binary input, because ChipBinaryBase would replace
  // it further down.
  if (options.base && (*format != ObjectFormat::Binary || withChip)) {
    report.Error(withChip ? "--base cannot go with a chip: the chip's family places a binary file."
                          : "--base places a binary input; " + file + " holds " +
                                FormatName(*format) + ", whose addresses are in the file.");
    return ExitStatus::Usage;
  }

  // The chip first: its family decides where a binary file lies, as it does in the window.
  uint32_t base = options.base.value_or(0);
  if (withChip) {
    // Only a chip needs the engine: a file alone is read without building a job.
    offline.emplace();
    // The engine's log repeats in Chinese what info shows; the errors still go to stderr.
    offline->presenter().SetLogStream(nullptr);
    // The file's warnings are those of info's own read, below.
    offline->presenter().SetWarningStream(nullptr);
    // The options are const, so a copy carries the file to inspect as the object file. SetUpJob
    // loads data files after the project, so this file is loaded on top of whatever the project
    // brought in.
    CliOptions job = options;
    job.objectFile = file;
    const ExitStatus status = SetUpJob(offline->engine(), offline->presenter(), job);
    if (status != ExitStatus::Success) return status;
    base = ChipBinaryBase(file, offline->engine().job().IsStm32 != 0);
  }

  SparseImage image;
  const LoadResult read = formats::ReadImageFile(file, *format, base, image);
  if (!read.ok) {
    report.Error("Cannot read " + file + ": " + read.error);
    return ExitStatus::BadInput;
  }
  for (const FileWarning& warning : read.warnings) report.Warning(warning.text);
  const std::vector<Span> ranges = RangesOf(image);
  const std::vector<Span> holes = HolesOf(ranges);
  nlohmann::json& details = report.details();
  details["file"] = file;
  details["format"] = FormatName(*format);
  details["bytes"] = image.ByteCount();
  details["ranges"] = ToJson(ranges);
  details["holes"] = ToJson(holes);
  // This key appears only when there are such bytes, so a reader of the JSON must treat its
  // absence as zero.
  if (read.outsideBytes != 0) details["bytesBeyond32BitAddresses"] = read.outsideBytes;

  // With --json, stdout is kept for the single document printed at the end, so the readable text
  // is left out here and again for the chip.
  if (!options.json) {
    std::printf("File: %s (%s)\n", file.c_str(), FormatName(*format).c_str());
    std::printf("Bytes: %llu in %zu range%s\n", static_cast<unsigned long long>(image.ByteCount()),
                ranges.size(), ranges.size() == 1 ? "" : "s");
    PrintSpans("Ranges", ranges);
    PrintSpans("Holes", holes);
    if (read.outsideBytes != 0) {
      std::printf("Beyond address 0xFFFFFFFF: %llu bytes\n",
                  static_cast<unsigned long long>(read.outsideBytes));
    }
  }
  if (!withChip) return ExitStatus::Success;

  const JobState& job = offline->engine().job();
  const std::string chip = offline->engine().controls().MCUNameEdit;
  // An EepSize of 0 means no data EEPROM; its bounds are then left out, so data at those addresses
  // counts as outside.
  std::vector<Span> areas = {{job.ChipFlashStart, job.ChipFlashEnd}};
  if (job.EepSize != 0) areas.push_back({job.ChipEepStart, job.ChipEepEnd});
  const std::vector<Span> outside = OutsideOf(ranges, areas);
  // Bytes beyond 32-bit addresses are added as a bare count, so the total can exceed the listed
  // spans: 16 listed bytes and 4 beyond give 20.
  const uint64_t outsideBytes = Total(outside) + read.outsideBytes;
  // Converted to uint32_t so that the values match the %08X conversions below.
  const auto rangeStart = static_cast<uint32_t>(job.RangeStart);
  const auto rangeEnd = static_cast<uint32_t>(job.RangeEnd);

  nlohmann::json chipJson = {{"name", chip},
                             {"flash", {{"first", job.ChipFlashStart}, {"last", job.ChipFlashEnd}}},
                             {"flashSum", job.FlashSum},
                             {"flashCheck", job.FlashCheck},
                             {"checksumRange", {{"first", rangeStart}, {"last", rangeEnd}}}};
  if (job.EepSize != 0) {
    chipJson["eeprom"] = {{"first", job.ChipEepStart}, {"last", job.ChipEepEnd}};
    chipJson["eepromSum"] = job.EepSum;
    chipJson["eepromCheck"] = job.EepCheck;
  }
  details["chip"] = chipJson;
  details["outside"] = ToJson(outside);
  details["outsideBytes"] = outsideBytes;

  if (!options.json) {
    std::printf("Chip: %s, flash 0x%08X to 0x%08X", chip.c_str(), job.ChipFlashStart,
                job.ChipFlashEnd);
    if (job.EepSize != 0)
      std::printf(", EEPROM 0x%08X to 0x%08X", job.ChipEepStart, job.ChipEepEnd);
    std::printf("\nFlash checksums (0x%08X to 0x%08X): sum 0x%04X, check 0x%04X\n", rangeStart,
                rangeEnd, job.FlashSum, job.FlashCheck);
    if (job.EepSize != 0) {
      std::printf("EEPROM checksums: sum 0x%04X, check 0x%04X\n", job.EepSum, job.EepCheck);
    }
    if (outsideBytes == 0) {
      std::printf("Outside the chip's flash and EEPROM: none\n");
    } else {
      std::printf("Outside the chip's flash and EEPROM: %llu bytes (not programmed)\n",
                  static_cast<unsigned long long>(outsideBytes));
      for (const Span& span : outside) std::printf("  %s\n", SpanText(span).c_str());
    }
  }
  return ExitStatus::Success;
}

}  // namespace

ExitStatus RunInfo(const CliOptions& options, RunReport& report) {
  std::optional<OfflineJob> offline;
  const ExitStatus status = Inspect(offline, options, report);
  // Runs on failure as well as success, so a refusal by SetUpJob reaches the report. The optional
  // is empty when no chip was given or a check failed before the job was built.
  if (offline) report.AddErrors(offline->presenter().errors());
  return status;
}

}  // namespace tarkon::cli
