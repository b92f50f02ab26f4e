/*
 * Cuts text into numbered lines without surrounding blanks, from memory or through a buffer
 * refilled from a stream. Each reader's Next finds the LF and passes the stretch before it to
 * Take, which counts the line, checks its length and fills the TextLine. The views in it point
 * into the reader's text or buffer, and a later Refill overwrites the latter. An error stays in
 * m_error and ends reading until Rewind clears it.
 */
#include "core/image/formats/LineSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/base/Format.h"

namespace tarkon::formats {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kPiece = 64 * 1024;

bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

bool LineSource::TooLong() {
  m_error = Format("%.*s, line %u: the line is longer than any valid record (over %zu characters)",
                   static_cast<int>(m_displayName.size()), m_displayName.data(), m_number,
                   kMaxLineLength);
  return false;
}

bool LineSource::Take(const char* begin, std::size_t length, TextLine& line) {
  ++m_number;
  if (length > kMaxLineLength) return TooLong();
  std::size_t first = 0;
  // A line of blanks alone ends with both at 0 and is returned with empty text, not skipped. Two
  // blanks, :00 and a CR give first 2, last 5 and indent 2.
  std::size_t last = length;
  while (last > first && IsBlankByte(begin[last - 1])) --last;
  while (first < last && IsBlankByte(begin[first])) ++first;
  line.text = std::string_view(begin + first, last - first);
  line.indent = first;
  line.number = m_number;
  line.whole = std::string_view(begin, length);
  return true;
}

LineReader::LineReader(std::string_view text, std::string_view displayName, bool skipByteOrderMark)
    : LineSource(displayName), m_text(text) {
  if (skipByteOrderMark && m_text.starts_with(kByteOrderMark)) m_first = kByteOrderMark.size();
  m_pos = m_first;
}

bool LineReader::Rewind() {
  m_pos = m_first;
  m_number = 0;
  m_error.clear();
  return true;
}

bool LineReader::Next(TextLine& line) {
  if (m_pos >= m_text.size() || !m_error.empty()) return false;
  const char* begin = m_text.data() + m_pos;
  const std::size_t left = m_text.size() - m_pos;
  const void* newline = std::memchr(begin, '\n', left);
  const std::size_t length =
      newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) : left;
  m_pos += newline ? length + 1 : length;
  return Take(begin, length, line);
}

// The buffer has room for an unfinished line of kMaxLineLength characters and a whole piece behind
// it, so Refill never asks the stream for 0 bytes, which would look like the end of the file.
FileLineReader::FileLineReader(std::ifstream& in, std::string_view displayName,
                               bool skipByteOrderMark)
    : LineSource(displayName),
      m_in(in),
      m_buffer(kPiece + kMaxLineLength + 1),
      m_skipByteOrderMark(skipByteOrderMark) {}

bool FileLineReader::Rewind() {
  // A read that met the end leaves the fail bit set, and seekg does nothing until it is cleared.
  m_in.clear();
  m_in.seekg(0);
  if (!m_in) return false;
  m_begin = m_end = 0;
  m_atEnd = false;
  m_started = false;
  m_number = 0;
  m_error.clear();
  return true;
}

// Moves the unfinished line to the front and reads the next piece behind it.
bool FileLineReader::Refill() {
  if (m_atEnd) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  errno = 0;
  m_in.read(m_buffer.data() + m_end, static_cast<std::streamsize>(m_buffer.size() - m_end));
  const auto got = static_cast<std::size_t>(m_in.gcount());
  m_end += got;
  if (m_in.bad()) {
    const std::error_code code(errno != 0 ? errno : EIO, std::generic_category());
    m_error = Format("%.*s: cannot read the file (%s)", static_cast<int>(m_displayName.size()),
                     m_displayName.data(), code.message().c_str());
    m_atEnd = true;
    return false;
  }
  // A short last piece still returns true, so its bytes get searched; only the next call reports
  // the end.
  if (got == 0 || m_in.eof()) m_atEnd = true;
  return got != 0;
}

bool FileLineReader::Next(TextLine& line) {
  if (!m_error.empty()) return false;
  if (!m_started) {
    m_started = true;
    while (m_end < kByteOrderMark.size() && Refill()) {
    }
    if (!m_error.empty()) return false;
    if (m_skipByteOrderMark &&
        std::string_view(m_buffer.data(), m_end).starts_with(kByteOrderMark)) {
      m_begin = kByteOrderMark.size();
    }
  }
  for (;;) {
    // Worked out anew in each round, because Refill moves the held bytes to the front.
    const char* begin = m_buffer.data() + m_begin;
    const std::size_t held = m_end - m_begin;
    const void* newline = std::memchr(begin, '\n', held);
    if (newline != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(newline) - begin);
      m_begin += length + 1;
      return Take(begin, length, line);
    }
    // No end of line among the bytes held: a line already past the limit is refused here,
    // before more of it is read.
    if (held > kMaxLineLength) {
      ++m_number;
      return TooLong();
    }
    if (!Refill()) {
      if (!m_error.empty() || m_begin == m_end) return false;
      const std::size_t length = m_end - m_begin;
      // The last line has no LF. Marking the buffer as used up makes the next call return false
      // instead of giving this line again.
      m_begin = m_end;
      return Take(m_buffer.data() + (m_end - length), length, line);
    }
  }
}

}  // namespace tarkon::formats
