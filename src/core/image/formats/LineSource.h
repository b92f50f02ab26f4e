// The lines of a text file, one at a time: from text held in memory, or streamed from the file
// so that memory stays bounded by the longest line a reader takes, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tarkon::formats {

// The longest line taken: longer than any record a tool writes (an Intel HEX record of 255
// data bytes is 521 characters, an S-record 514) with room for blanks around it, and longer
// than any path. A longer line is refused without being read whole.
inline constexpr std::size_t kMaxLineLength = 4096;

// One line without its terminator and surrounding blanks; indent is the number of blanks cut
// from its front, so columns in errors count from the start of the line as written. whole is
// the line as written, without its LF.
struct TextLine {
  std::string_view text;
  std::size_t indent = 0;
  uint32_t number = 0;  // 1-based
  std::string_view whole;
};

// Lines end with LF or CR LF; the last line may lack its terminator. A UTF-8 byte order mark,
// which some Windows editors write, is skipped unless the source is told to keep it.
class LineSource {
 public:
  explicit LineSource(std::string_view displayName) : m_displayName(displayName) {}
  virtual ~LineSource() = default;
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next line, valid until the next call. False at the end of the text, or on a line that
  // is too long or cannot be read: error() then holds the sentence naming file and line.
  virtual bool Next(TextLine& line) = 0;
  // Back to the first line, to read the text again; false when that cannot be done.
  virtual bool Rewind() = 0;
  const std::string& error() const { return m_error; }

 protected:
  // Fills line from length bytes at begin; false (with the error) when the line is too long.
  bool Take(const char* begin, std::size_t length, TextLine& line);
  bool TooLong();

  std::string_view m_displayName;
  std::string m_error;
  uint32_t m_number = 0;
};

// Over text already in memory.
class LineReader : public LineSource {
 public:
  explicit LineReader(std::string_view text, std::string_view displayName = {},
                      bool skipByteOrderMark = true);
  bool Next(TextLine& line) override;
  bool Rewind() override;

 private:
  std::string_view m_text;
  std::size_t m_first = 0;
  std::size_t m_pos = 0;
};

// Streamed from an open file in pieces.
class FileLineReader : public LineSource {
 public:
  FileLineReader(std::ifstream& in, std::string_view displayName, bool skipByteOrderMark = true);
  bool Next(TextLine& line) override;
  bool Rewind() override;

 private:
  bool Refill();

  std::ifstream& m_in;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_atEnd = false;
  bool m_skipByteOrderMark;
  bool m_started = false;
};

}  // namespace tarkon::formats
