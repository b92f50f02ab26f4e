/*
 * Reads TI-TXT text line by line and stores its bytes through an ImageSink at a running address.
 * Run sorts the lines: an '@' line sets the address through Address, a 'q' line ends the data, and
 * any other non-empty line goes to Data. Data tries a fast decoder for the usual layout and falls
 * back to a slower one that accepts free spacing and words the errors. An address line must come
 * before any data, and each stored byte moves the address on by one.
 */
#include "core/image/formats/TiTxtReader.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/image/formats/HexText.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon {
namespace {

using formats::TextLine;

bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

class TiTxtParser {
 public:
  TiTxtParser(formats::ImageSink sink, std::string_view displayName)
      : m_sink(sink), m_displayName(displayName) {}

  // After 'q' only blank lines and a final Ctrl+Z are taken; a file without one loads with a
  // warning.
  LoadResult Run(formats::LineSource& lines) {
    TextLine line;
    bool anyRecord = false;
    // Number of the line holding 'q', with 0 meaning none seen yet, so line numbers must start
    // above 0.
    uint32_t endLine = 0;
    while (lines.Next(line)) {
      if (line.text.empty()) continue;
      if (endLine != 0) {
        if (formats::IsEndOfFileMark(line.text)) continue;
        return Fail(line, Format("data after the 'q' of line %u, which ends the file", endLine));
      }
      anyRecord = true;
      const char first = line.text[0];
      if (first == 'q' || first == 'Q') {
        if (line.text.size() != 1) return Fail(line, "unexpected text after 'q'");
        endLine = line.number;
        continue;
      }
      std::string reason;
      const bool good = first == '@' ? Address(line, reason) : Data(line, reason);
      if (!good) return Fail(line, reason);
      // Asked after each line because Address and Data do not report a halted sink themselves; the
      // failure carries the line number but no message.
      if (m_sink.Halted()) return formats::Failure({}, line.number);
    }
    // The loop also stops on a read error, which must be told apart from the end of the text
    // before the file is judged empty or cut short.
    if (!lines.error().empty()) return formats::Failure(lines.error());
    if (!anyRecord) {
      return formats::Failure(formats::FileError(m_displayName, "the file holds no TI-TXT data"));
    }
    std::vector<FileWarning> warnings;
    if (endLine == 0) warnings.push_back(formats::MayBeCutShort(m_displayName, "'q' at its end"));
    return formats::Finished(m_sink, std::move(warnings));
  }

  const formats::ImageSink& sink() const { return m_sink; }

 private:
  // Lines before the failing one have already gone to the sink and are not taken back.
  LoadResult Fail(const TextLine& line, std::string_view reason) const {
    return formats::Failure(formats::LineError(m_displayName, line.number, reason), line.number);
  }

  // Blanks after the '@' are skipped. m_address changes only once the whole line has proved good.
  bool Address(const TextLine& line, std::string& reason) {
    std::size_t begin = 1;
    while (begin < line.text.size() && IsSeparator(line.text[begin])) ++begin;
    const std::string_view digits = line.text.substr(begin);
    const std::size_t bad = formats::FirstNonHex(digits);
    if (bad < digits.size()) {
      reason = formats::BadCharacter(line, begin + bad);
      return false;
    }
    if (digits.empty()) {
      reason = "address line without an address";
      return false;
    }
    uint64_t address = 0;
    for (char c : digits) {
      address = (address << 4) | formats::HexValue(c);
      // Tested after each digit, so the value never grows past 36 bits and cannot overflow, while
      // any number of leading zeros is accepted.
      if (address > 0xFFFFFFFF) {
        reason = "address beyond 32 bits";
        return false;
      }
    }
    m_address = address;
    m_haveAddress = true;
    return true;
  }

  bool Data(const TextLine& line, std::string& reason) {
    if (!m_haveAddress) {
      reason = "data before the first address line";
      return false;
    }
    // A false from the first call is no error yet: it has stored nothing, so the second can decode
    // the same line afresh and give the reason if it is bad.
    return StoreRegularLine(line.text) || StoreAnyLine(line, reason);
  }

  // The layout tools write, "XX XX ... XX" with single spaces, decoded in one pass. False when
  // the line has another layout or a bad digit; nothing is stored then.
  bool StoreRegularLine(std::string_view text) {
    // A line of n bytes has 3n - 1 characters, as the last byte has no space after it: "AA BB" has
    // 5, and (5 + 1) / 3 gives 2. Lines of more bytes than m_chunk holds go to StoreAnyLine.
    if ((text.size() + 1) % 3 != 0 || (text.size() + 1) / 3 > m_chunk.size()) return false;
    const std::size_t count = (text.size() + 1) / 3;
    const char* digits = text.data();
    uint8_t bad = 0;
    for (std::size_t k = 0; k < count; ++k, digits += 3) {
      const uint8_t hi = formats::HexValue(digits[0]);
      const uint8_t lo = formats::HexValue(digits[1]);
      // Gathers the digit values so that one test after the loop covers the line. A good digit
      // uses the low four bits only, so the test relies on the not-hex value having a bit above
      // them.
      bad |= static_cast<uint8_t>(hi | lo);
      m_chunk[k] = static_cast<uint8_t>((hi << 4) | lo);
    }
    bool spaced = true;
    for (std::size_t k = 2; k < text.size(); k += 3) spaced &= text[k] == ' ';
    if ((bad & 0xF0) != 0 || !spaced) return false;
    m_sink.Store(m_address, m_chunk.data(), count);
    m_address += count;
    return true;
  }

  // Any blanks between the bytes. Checks the whole line before storing any of it, so a bad
  // line leaves the image alone.
  bool StoreAnyLine(const TextLine& line, std::string& reason) {
    // The first pass only checks: each group between blanks must be exactly two hex digits. "AAB"
    // is refused with 3 digits, and so is "AABB" with 4.
    const std::string_view text = line.text;
    std::size_t i = 0;
    while (i < text.size()) {
      if (IsSeparator(text[i])) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && !IsSeparator(text[end])) {
        if (formats::HexValue(text[end]) == formats::kNotHex) {
          reason = formats::BadCharacter(line, end);
          return false;
        }
        ++end;
      }
      if (end - i != 2) {
        reason = Format("expected bytes of two hex digits, found %zu digits at column %zu", end - i,
                        line.indent + i + 1);
        return false;
      }
      i = end;
    }

    std::size_t filled = 0;
    // The first pass has proved the digits come in pairs, so text[i + 1] is always within the
    // line.
    for (i = 0; i < text.size(); ++i) {
      if (IsSeparator(text[i])) continue;
      m_chunk[filled++] =
          static_cast<uint8_t>((formats::HexValue(text[i]) << 4) | formats::HexValue(text[i + 1]));
      ++i;
      // A long line is stored in pieces of 256 bytes, with the address moved on after each piece;
      // what is left over is stored after the loop.
      if (filled == m_chunk.size()) {
        m_sink.Store(m_address, m_chunk.data(), filled);
        m_address += filled;
        filled = 0;
      }
    }
    if (filled != 0) {
      m_sink.Store(m_address, m_chunk.data(), filled);
      m_address += filled;
    }
    return true;
  }

  formats::ImageSink m_sink;
  std::string_view m_displayName;
  std::array<uint8_t, 256> m_chunk{};
  // Where the next data byte goes; it carries on from line to line until another '@' line sets it.
  uint64_t m_address = 0;
  // Needed beside m_address because 0 is a valid address and cannot stand for "not set".
  bool m_haveAddress = false;
};

}  // namespace

LoadResult ParseTiTxt(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                      std::string_view displayName) {
  formats::LineReader lines(text, displayName);
  return formats::ParseLines<TiTxtParser>(lines, formats::ImageSink(buffer, base), displayName);
}

namespace {

// Gives the parser the plain function form that ParseTextFile takes as its callback.
LoadResult ReadTiTxt(formats::LineSource& lines, const formats::ImageSink& sink,
                     std::string_view displayName) {
  return formats::ParseLines<TiTxtParser>(lines, sink, displayName);
}

}  // namespace

LoadResult DoOpenFile_430Txt_Routine(const std::filesystem::path& name, std::span<uint8_t> buffer) {
  return formats::ParseTextFile(name, 0, buffer, ReadTiTxt);
}

LoadResult ReadTiTxtFile(const std::filesystem::path& name, const formats::ImageSink& sink) {
  return formats::ParseTextFile(name, sink, ReadTiTxt);
}

}  // namespace tarkon
