// Pieces the text readers share: the hex digit table, the line walk over a whole file held in
// memory, and the wording of line errors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/image/formats/ImageSink.h"
#include "core/base/Format.h"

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

inline uint8_t HexValue(char c) {
  return kHexValue[static_cast<unsigned char>(c)];
}

// Decodes pairs of hex digits into out; false when any character is no hex digit.
inline bool DecodeHexPairs(const char* text, std::size_t pairs, uint8_t* out) {
  uint8_t bad = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const uint8_t hi = HexValue(text[2 * i]);
    const uint8_t lo = HexValue(text[2 * i + 1]);
    bad |= static_cast<uint8_t>(hi | lo);
    out[i] = static_cast<uint8_t>((hi << 4) | lo);
  }
  return (bad & 0xF0) == 0;
}

// Index of the first character of text that is no hex digit, or text.size().
inline std::size_t FirstNonHex(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && HexValue(text[i]) != kNotHex) ++i;
  return i;
}

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// One line without its terminator and surrounding blanks; indent is the number of blanks cut
// from its front, so columns in errors count from the start of the line as written.
struct TextLine {
  std::string_view text;
  std::size_t indent = 0;
  uint32_t number = 0;  // 1-based
};

// Walks the lines of a file held in memory. Lines end with LF or CR LF; the last line may
// lack its terminator. A UTF-8 byte order mark, which some Windows editors write, is skipped.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : m_text(text) {
    if (m_text.starts_with("\xEF\xBB\xBF")) m_pos = 3;
  }

  bool Next(TextLine& line) {
    if (m_pos >= m_text.size()) return false;
    const char* begin = m_text.data() + m_pos;
    const std::size_t left = m_text.size() - m_pos;
    const void* newline = std::memchr(begin, '\n', left);
    const std::size_t length =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) : left;
    m_pos += newline ? length + 1 : length;
    ++m_number;

    std::size_t first = 0;
    std::size_t last = length;
    while (last > first && IsBlank(begin[last - 1])) --last;
    while (first < last && IsBlank(begin[first])) ++first;
    line.text = std::string_view(begin + first, last - first);
    line.indent = first;
    line.number = m_number;
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
  uint32_t m_number = 0;
};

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
LoadResult ReadRecords(std::string_view text, std::string_view displayName, std::string_view what,
                       const ImageSink& sink, RecordFn record) {
  LineReader lines(text);
  TextLine line;
  bool anyRecord = false;
  while (lines.Next(line)) {
    if (line.text.empty()) continue;
    std::string reason;
    bool ended = false;
    if (!record(line, reason, ended)) {
      return Failure(LineError(displayName, line.number, reason));
    }
    anyRecord = true;
    if (ended) break;
  }
  if (!anyRecord) {
    return Failure(FileError(displayName, "the file holds no " + std::string(what)));
  }
  return sink.Finish();
}

}  // namespace tarkon::formats
