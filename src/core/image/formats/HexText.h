// Pieces the text readers share: the hex digit table, the record walk over the lines of a file
// and the wording of line errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

// The walk of a record-per-line format: blank lines are skipped, the first bad record stops
// the file with its line and reason, and nothing after the end record is read.
// record(line, reason, ended) handles one record; `what` names the records ("S-records").
template <typename RecordFn>
LoadResult ReadRecords(LineSource& lines, std::string_view displayName, std::string_view what,
                       const ImageSink& sink, RecordFn record) {
  TextLine line;
  bool anyRecord = false;
  while (lines.Next(line)) {
    if (line.text.empty()) continue;
    std::string reason;
    bool ended = false;
    if (!record(line, reason, ended)) {
      return Failure(LineError(displayName, line.number, reason), line.number);
    }
    anyRecord = true;
    if (ended) break;
  }
  if (!lines.error().empty()) return Failure(lines.error());
  if (!anyRecord) {
    return Failure(FileError(displayName, "the file holds no " + std::string(what)));
  }
  return sink.Finish();
}

}  // namespace tarkon::formats
