// convert: an object file of any format we read into Intel HEX, S-records or raw binary. The
// output is written to a temporary file that replaces OUT only when it is complete, so a
// refused input or a failed write leaves no output behind.
#include <algorithm>
#include <cctype>
#include <string>

#include "cli/Commands.h"
#include "cli/ObjectFileFormat.h"
#include "core/base/Format.h"
#include "core/engine/DataFiles.h"
#include "core/image/formats/ObjectWriters.h"

namespace tarkon::cli {
namespace {

using formats::ObjectFormat;
using formats::SparseImage;

// A binary output larger than this needs its range given: data at two far-apart addresses
// (flash and option bytes) would otherwise fill a disk with the gap between them.
constexpr uint64_t kMaxBinaryWithoutRange = uint64_t{256} << 20;

enum class Output { Hex, SRecord, Binary };

// The result keeps its dot, as in ".s37", and is empty for a path without an extension. Taking
// each character as unsigned char keeps tolower defined for bytes above 0x7F.
std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The output format: --format, else OUT's extension.
std::optional<Output> OutputOf(const CliOptions& options, const std::string& out) {
  if (options.outputFormat == "hex") return Output::Hex;
  if (options.outputFormat == "srec") return Output::SRecord;
  if (options.outputFormat == "bin") return Output::Binary;
  // An S-record type alone is enough to choose S-records, even for an OUT that ends in .hex; an
  // explicit hex or bin format has already returned above.
  if (options.srecType != 0) return Output::SRecord;
  switch (FileKindOf(out)) {
    case FileKind::Hex:
    case FileKind::A43:
      return Output::Hex;
    case FileKind::Srec:
      return Output::SRecord;
    case FileKind::Bin:
      return Output::Binary;
    default:
      break;
  }
  return std::nullopt;
}

// The least S-record width that an extension asks for: .s28 and .s37 name theirs.
int ExtensionSRecordBytes(const std::string& out) {
  const std::string ext = LowerExtension(out);
  if (ext == ".s37") return 4;
  if (ext == ".s28") return 3;
  return 2;
}

// Both ends are inclusive: a run of 16 bytes at 0x100 becomes first 0x100 and last 0x10F.
nlohmann::json RangesOf(const SparseImage& image) {
  nlohmann::json ranges = nlohmann::json::array();
  for (const auto& [start, bytes] : image.runs()) {
    ranges.push_back({{"first", start}, {"last", start + bytes.size() - 1}});
  }
  return ranges;
}

}  // namespace

// Needs two entries in options.files, the input and then the output. Both formats are settled
// before the input is read, so a bad extension costs no file work. Cropping comes before the size
// checks and the filling, which work on the final bounds, and the report's details are filled in
// only after a successful write.
ExitStatus RunConvert(const CliOptions& options, RunReport& report) {
  const std::string& in = options.files[0];
  const std::string& out = options.files[1];

  const auto input = InputFormatOf(in);
  if (!input) {
    report.Error("Cannot convert " + in +
                 ": its extension names no format that can be read (.hex, .ihex, .a43, .s19, "
                 ".s28, .s37, .srec, .mot, .txt, .elf, .axf, .out, .bin or none for binary).");
    return ExitStatus::BadInput;
  }
  if (options.base && *input != ObjectFormat::Binary) {
    report.Error("--base places a binary input; " + in + " holds " + FormatName(*input) +
                 ", whose addresses are in the file.");
    return ExitStatus::Usage;
  }
  const auto output = OutputOf(options, out);
  if (!output) {
    report.Error("The extension of " + out +
                 " names no output format: use .hex, .s19, .s28, .s37, .srec or .bin, or give "
                 "--format hex, srec or bin.");
    return ExitStatus::Usage;
  }

  SparseImage image;
  const LoadResult read = formats::ReadImageFile(in, *input, options.base.value_or(0), image);
  if (!read.ok) {
    report.Error("Cannot convert " + in + ": " + read.error);
    return ExitStatus::BadInput;
  }
  for (const FileWarning& warning : read.warnings) report.Warning(warning.text);
  if (read.outsideBytes != 0) {
    report.Error(
        Format("Cannot convert %s: %llu data bytes lie beyond address 0xFFFFFFFF, the "
               "first at 0x%llX.",
               in.c_str(), static_cast<unsigned long long>(read.outsideBytes),
               static_cast<unsigned long long>(read.firstOutside)));
    return ExitStatus::BadInput;
  }
  if (image.empty()) {
    report.Error("Cannot convert " + in + ": the file holds no data.");
    return ExitStatus::BadInput;
  }

  // Taken after the empty check, so there is data to bound. Both bounds are inclusive.
  const uint64_t dataFirst = image.First();
  const uint64_t dataLast = image.Last();
  uint64_t first = dataFirst;
  uint64_t last = dataLast;
  // With a range the bounds are the user's, even where they reach past the data. Data at 0x8100
  // with the range 0x8000 to 0x8FFF gives a binary output bounds of 0x8000 to 0x8FFF.
  if (options.range) {
    first = options.range->first;
    last = options.range->second;
    image.Crop(first, last);
  }
  // Flash data from 0x08000000 and option bytes ending at 0x1FFFF80F span 0x17FFF810 bytes,
  // reported as 383 MB and refused. A span of exactly 256 MB passes. Text outputs without a fill
  // value are exempt, since they need not store the gaps.
  if ((*output == Output::Binary || options.fill) && !options.range &&
      last - first + 1 > kMaxBinaryWithoutRange) {
    report.Error(Format(
        "The data of %s span 0x%llX to 0x%llX (%llu MB): give --range FIRST LAST "
        "to say which part to write%s.",
        in.c_str(), static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
        static_cast<unsigned long long>((last - first + 1) >> 20),
        *output == Output::Binary ? " as binary" : " with its holes filled"));
    return ExitStatus::Usage;
  }
  // Unranged spans over the limit were refused above, so the check inside catches an explicit
  // range that is too large. Binary output skips this step because its writer is handed the fill
  // value directly.
  if (options.fill && *output != Output::Binary) {
    // A text output holds the filled bytes in memory first.
    if (last - first + 1 > kMaxBinaryWithoutRange) {
      report.Error(
          Format("Filling 0x%llX to 0x%llX (%llu MB) for a text output is more than "
                 "256 MB: give a smaller --range.",
                 static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                 static_cast<unsigned long long>((last - first + 1) >> 20)));
      return ExitStatus::Usage;
    }
    image.FillHoles(first, last, *options.fill);
  }

  std::string error;
  bool written = false;
  nlohmann::json writtenAs = nlohmann::json::object();
  switch (*output) {
    case Output::Hex:
      writtenAs["format"] = "Intel HEX";
      written = formats::WriteIntelHexFile(out, image, error);
      break;
    case Output::SRecord: {
      // A range that misses all the data leaves the image empty, and Last() is then not asked for;
      // 0 stands in as the highest address.
      const uint64_t highest = image.empty() ? 0 : image.Last();
      const int needed = formats::SRecordAddressBytes(highest);
      // The extension sets a minimum and the data can raise it. Data up to 0x8FFF written to a
      // .s37 file gets 4 address bytes, while data up to 0x12345 written to a .s19 file gets 3.
      int width = std::max(needed, ExtensionSRecordBytes(out));
      // An explicit type replaces the extension's choice, even with a narrower one, but may not go
      // below what the data needs. For S19 the width is 2, so the limit shown is (1 << 16) - 1 =
      // 0xFFFF.
      if (options.srecType != 0) {
        width = options.srecType == 19 ? 2 : options.srecType == 28 ? 3 : 4;
        if (width < needed) {
          report.Error(Format(
              "S%d records hold addresses up to 0x%llX, but %s has data up to "
              "0x%llX: give --srec-type %s or --range.",
              options.srecType, static_cast<unsigned long long>((uint64_t{1} << (8 * width)) - 1),
              in.c_str(), static_cast<unsigned long long>(highest), needed == 3 ? "28" : "37"));
          return ExitStatus::Usage;
        }
      }
      writtenAs["format"] = "S-records";
      writtenAs["srecType"] = width == 2 ? 19 : width == 3 ? 28 : 37;
      written = formats::WriteSRecordFile(out, image, width, error);
      break;
    }
    case Output::Binary:
      writtenAs["format"] = "binary";
      // Raw binary carries no addresses, so the report is where a reader learns which address the
      // first byte stands for.
      writtenAs["first"] = first;
      writtenAs["last"] = last;
      written =
          formats::WriteBinaryFile(out, image, first, last, options.fill.value_or(0xFF), error);
      break;
  }
  // A failed write shares its exit status with an unreadable input; the error text tells them
  // apart.
  if (!written) {
    report.Error("Cannot convert " + in + " to " + out + ": " + error);
    return ExitStatus::BadInput;
  }
  writtenAs["file"] = out;
  report.details()["input"] = {{"file", in}, {"format", FormatName(*input)}};
  report.details()["output"] = writtenAs;
  // Ranges and byte count describe the image after cropping and, for text outputs, after filling,
  // so they can differ from what the input held.
  report.details()["ranges"] = RangesOf(image);
  report.details()["bytes"] = image.ByteCount();
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
