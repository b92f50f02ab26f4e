// Pieces the text readers share: the hex digit table, the record walk over the lines of a file
// and the wording of line errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Format.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/LineSource.h"

namespace tarkon::formats {

inline constexpr uint8_t kNotHex = 0xFF;

constexpr std::array<uint8_t, 256> MakeHexTable() {
  std::array<uint8_t, 256> table{};
  table.fill(kNotHex);
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['A' + i] = static_cast<uint8_t>(10 + i);
    table['a' + i] = static_cast<uint8_t>(10 + i);
  }
  return table;
}

inline constexpr std::array<uint8_t, 256> kHexValue = MakeHexTable();

constexpr uint8_t HexValue(char c) {
  return kHexValue[static_cast<unsigned char>(c)];
}

// Two hex digits read as one 16-bit number (the first digit in the low byte, as a little-endian
// load gives them) to their value with kHexPair set, or to 0 when either is no hex digit: one
// look-up a byte instead of two. Only the pairs of digits are written; the rest stay 0.
inline constexpr uint16_t kHexPair = 0x100;

constexpr std::array<uint16_t, 65536> MakeHexPairTable() {
  constexpr std::string_view kDigits = "0123456789ABCDEFabcdef";
  std::array<uint16_t, 65536> table{};
  for (const char first : kDigits) {
    for (const char second : kDigits) {
      const auto index = static_cast<std::size_t>(static_cast<unsigned char>(first) |
                                                  (static_cast<unsigned char>(second) << 8));
      table[index] = static_cast<uint16_t>(kHexPair | (HexValue(first) << 4) | HexValue(second));
    }
  }
  return table;
}

inline constexpr std::array<uint16_t, 65536> kHexPairValue = MakeHexPairTable();

// Decodes pairs of hex digits into out; false when any character is no hex digit.
inline bool DecodeHexPairs(const char* text, std::size_t pairs, uint8_t* out) {
  uint16_t all = kHexPair;
  for (std::size_t i = 0; i < pairs; ++i) {
    const auto index = static_cast<std::size_t>(static_cast<unsigned char>(text[2 * i]) |
                                                (static_cast<unsigned char>(text[2 * i + 1]) << 8));
    const uint16_t value = kHexPairValue[index];
    all &= value;
    out[i] = static_cast<uint8_t>(value);
  }
  return all != 0;
}

// Index of the first character of text that is no hex digit, or text.size().
inline std::size_t FirstNonHex(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && HexValue(text[i]) != kNotHex) ++i;
  return i;
}

// A character as an error shows it: printable ASCII quoted, anything else as a byte value.
inline std::string DescribeChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) return Format("'%c'", c);
  return Format("byte 0x%02X", byte);
}

inline std::string LineError(std::string_view file, uint32_t line, std::string_view reason) {
  return Format("%.*s, line %u: %.*s", static_cast<int>(file.size()), file.data(), line,
                static_cast<int>(reason.size()), reason.data());
}

inline std::string FileError(std::string_view file, std::string_view reason) {
  return Format("%.*s: %.*s", static_cast<int>(file.size()), file.data(),
                static_cast<int>(reason.size()), reason.data());
}

inline std::string BadCharacter(const TextLine& line, std::size_t index) {
  return Format("invalid character %s at column %zu", DescribeChar(line.text[index]).c_str(),
                line.indent + index + 1);
}

// A line after the end that is no record: the Ctrl+Z (0x1A) some DOS tools end a file with.
inline bool IsEndOfFileMark(std::string_view text) {
  return text == "\x1A";
}

inline FileWarning LineWarning(std::string_view file, uint32_t line, std::string_view reason) {
  return {std::string(file), line, LineError(file, line, reason)};
}

inline FileWarning MayBeCutShort(std::string_view file, std::string_view endRecord) {
  return {std::string(file), 0,
          FileError(file, Format("the file has no %.*s, so it may be cut short",
                                 static_cast<int>(endRecord.size()), endRecord.data()))};
}

// The result of a load that went well, with what it noticed.
inline LoadResult Finished(const ImageSink& sink, std::vector<FileWarning> warnings) {
  LoadResult result = sink.Finish();
  result.warnings = std::move(warnings);
  return result;
}

// What tells one record-per-line format from another in the walk below.
struct RecordRules {
  std::string_view what;       // the records, as "the file holds no ..." names them
  std::string_view endRecord;  // the end record, as errors and warnings name it
  // S-records: the records after a termination record still count (two files joined end to
  // end), with a warning. Otherwise a record after the end is an error.
  bool readsPastEnd = false;
};

// The walk of a record-per-line format: blank lines are skipped and the first bad record stops
// the file with its line and reason. After the end record only blank lines and a final Ctrl+Z
// are taken, unless the rules read past it. A file without an end record loads with a warning.
// record(line, reason, ended) handles one record. When the sink halts, the walk stops with the
// line of the record that halted it and no error text: the caller words it.
template <typename RecordFn>
LoadResult ReadRecords(LineSource& lines, std::string_view displayName, const RecordRules& rules,
                       const ImageSink& sink, RecordFn record) {
  TextLine line;
  bool anyRecord = false;
  uint32_t endLine = 0;  // the line of an end record no record has followed yet
  bool sawEnd = false;
  std::vector<FileWarning> warnings;
  while (lines.Next(line)) {
    if (line.text.empty()) continue;
    if (endLine != 0) {
      if (IsEndOfFileMark(line.text)) continue;
      if (!rules.readsPastEnd) {
        return Failure(LineError(displayName, line.number,
                                 Format("a record after the %.*s of line %u, which ends the file",
                                        static_cast<int>(rules.endRecord.size()),
                                        rules.endRecord.data(), endLine)),
                       line.number);
      }
      warnings.push_back(
          LineWarning(displayName, endLine,
                      Format("the %.*s is not the last record; the records after it are loaded too",
                             static_cast<int>(rules.endRecord.size()), rules.endRecord.data())));
      endLine = 0;
    }
    std::string reason;
    bool ended = false;
    if (!record(line, reason, ended)) {
      return Failure(LineError(displayName, line.number, reason), line.number);
    }
    if (sink.Halted()) return Failure({}, line.number);
    anyRecord = true;
    if (ended) {
      endLine = line.number;
      sawEnd = true;
    }
  }
  if (!lines.error().empty()) return Failure(lines.error());
  if (!anyRecord) {
    return Failure(FileError(displayName, "the file holds no " + std::string(rules.what)));
  }
  if (!sawEnd) {
    warnings.push_back(MayBeCutShort(displayName, rules.endRecord));
  }
  return Finished(sink, std::move(warnings));
}

// Two records of the file gave one address different bytes: the sentence naming the address
// and both lines.
inline std::string ConflictError(std::string_view file, const ImageSink& sink, uint32_t first,
                                 uint32_t second) {
  return LineError(
      file, second,
      Format("the byte 0x%02X for address 0x%08llX differs from the byte 0x%02X "
             "that line %u gave it",
             sink.conflictGiven(), static_cast<unsigned long long>(sink.conflictAddress()),
             sink.conflictHeld(), first));
}

// Runs a parser over the lines. When two records give one address different bytes, reads the
// text again, storing nothing, to find the first of the two lines: the first pass keeps no line
// for each byte.
template <typename Parser>
LoadResult ParseLines(LineSource& lines, const ImageSink& sink, std::string_view displayName) {
  Parser parser(sink, displayName);
  LoadResult result = parser.Run(lines);
  if (!parser.sink().Conflicted()) return result;
  const uint32_t second = result.line;
  uint32_t first = 0;
  if (lines.Rewind()) {
    Parser again(parser.sink().WatchFor(parser.sink().conflictAddress()), displayName);
    first = again.Run(lines).line;
  }
  return Failure(ConflictError(displayName, parser.sink(), first, second), second);
}

}  // namespace tarkon::formats
