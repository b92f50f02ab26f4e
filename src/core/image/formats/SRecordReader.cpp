/*
 * Turns Motorola S-record text into bytes stored through an ImageSink. The public functions differ
 * in where the text comes from and how the sink is made, and they all end in SRecordParser, whose
 * Run gives ReadRecords a callback into Record. Record decodes a line into one reusable buffer,
 * checks its form, length and checksum, and only then stores data or signals the end.
 */
#include "core/image/formats/SRecordReader.h"

#include <array>
#include <string>

#include "core/image/formats/HexText.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon {
namespace {

using formats::TextLine;

// Count byte plus up to 255 bytes of address, data and checksum.
constexpr std::size_t kMaxRecordBytes = 1 + 255;

// Address bytes by record type; 0 marks a type that does not exist (S4).
constexpr std::array<uint8_t, 10> kAddressBytes = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

class SRecordParser {
 public:
  SRecordParser(formats::ImageSink sink, std::string_view displayName)
      : m_sink(sink), m_displayName(displayName) {}

  LoadResult Run(formats::LineSource& lines) {
    static constexpr formats::RecordRules kRules{"S-records", "termination record (S7, S8 or S9)",
                                                 true};
    return formats::ReadRecords(lines, m_displayName, kRules, m_sink,
                                [this](const TextLine& line, std::string& reason, bool& ended) {
                                  return Record(line, reason, ended);
                                });
  }

  const formats::ImageSink& sink() const { return m_sink; }

 private:
  // Returns false with the cause in reason. Data reaches the sink only after every check, so a
  // refused line stores nothing. For example S1051000AABB85 decodes to 6 bytes: count 05, address
  // 10 00, data AA BB and checksum 85. The line must not be empty, since its first character is
  // read at once.
  bool Record(const TextLine& line, std::string& reason, bool& ended) {
    const std::string_view text = line.text;
    if (text[0] != 'S' && text[0] != 's') {
      reason = Format("expected 'S' at the start of the record, found %s",
                      formats::DescribeChar(text[0]).c_str());
      return false;
    }
    if (text.size() < 2) {
      reason = "truncated record (no record type)";
      return false;
    }
    const char typeChar = text[1];
    // The digit test comes first because it keeps the table index within 0 to 9.
    if (typeChar < '0' || typeChar > '9' || kAddressBytes[typeChar - '0'] == 0) {
      reason = typeChar >= '0' && typeChar <= '9'
                   ? Format("unknown record type S%c", typeChar)
                   : Format("unknown record type %s", formats::DescribeChar(typeChar).c_str());
      return false;
    }
    const int type = typeChar - '0';
    const std::size_t addressBytes = kAddressBytes[type];

    const std::string_view digits = text.substr(2);
    const std::size_t count = digits.size() / 2;
    // The size limit is tested before decoding, so an overlong line cannot write past the end of
    // m_record.
    const bool decoded = digits.size() % 2 == 0 && count <= kMaxRecordBytes &&
                         formats::DecodeHexPairs(digits.data(), count, m_record.data());
    if (!decoded) {
      const std::size_t bad = formats::FirstNonHex(digits);
      if (bad < digits.size()) {
        // Two is added because digits starts after the 'S' and the type character.
        reason = formats::BadCharacter(line, bad + 2);
      } else if (digits.size() % 2 != 0) {
        reason = "odd number of hex digits";
      } else {
        // The digits are good and even in number here, so the line has more pairs than m_record
        // holds; only the count byte is decoded, for the message.
        formats::DecodeHexPairs(digits.data(), 1, m_record.data());
        reason = LengthMismatch(m_record[0], count);
      }
      return false;
    }
    // Must precede the read of m_record[0], which for a bare "S1" would still hold the count of an
    // earlier record.
    if (count < 1) {
      reason = "truncated record (no count byte)";
      return false;
    }
    const std::size_t length = m_record[0];
    if (count != length + 1) {
      reason = LengthMismatch(length, count);
      return false;
    }
    // Also keeps the data length computed below from wrapping around: an S1 record needs a count
    // of at least 3, and exactly 3 means no data.
    if (length < addressBytes + 1) {
      reason = Format("truncated record (S%d needs %zu address bytes and a checksum, count is %zu)",
                      type, addressBytes, length);
      return false;
    }
    // The checksum is the complement of the low byte of the sum over count, address and data. For
    // S1051000AABB85 the sum is 0x17A, cut to 0x7A, and its complement is 0x85.
    uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) sum = static_cast<uint8_t>(sum + m_record[i]);
    const auto expected = static_cast<uint8_t>(~sum);
    const uint8_t found = m_record[count - 1];
    if (expected != found) {
      reason = Format("checksum mismatch (expected 0x%02X, found 0x%02X)", expected, found);
      return false;
    }

    switch (type) {
      case 1:
      case 2:
      case 3: {
        uint64_t address = 0;
        // The address is stored high byte first: 10 00 becomes 0x1000.
        for (std::size_t i = 0; i < addressBytes; ++i) address = (address << 8) | m_record[1 + i];
        m_sink.Store(address, m_record.data() + 1 + addressBytes, length - addressBytes - 1);
        return true;
      }
      case 7:
      case 8:
      case 9:
        // The address a termination record carries is checked for form but not used.
        ended = true;
        return true;
      default:
        // S0 header text and S5/S6 record counts: tools disagree on the counts, so a file is
        // never refused over one.
        return true;
    }
  }

  static std::string LengthMismatch(std::size_t length, std::size_t count) {
    // The count field does not count itself, so one is taken off the decoded bytes; zero is kept
    // apart because the subtraction would wrap.
    return Format("count field says %zu bytes but the record holds %zu", length,
                  count == 0 ? std::size_t{0} : count - 1);
  }

  formats::ImageSink m_sink;
  std::string_view m_displayName;
  // Reused for each record, so bytes past the current record's count may be left from an earlier
  // one.
  std::array<uint8_t, kMaxRecordBytes> m_record{};
};

}  // namespace

LoadResult ParseSRecord(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                        std::string_view displayName) {
  formats::LineReader lines(text, displayName);
  return formats::ParseLines<SRecordParser>(lines, formats::ImageSink(buffer, base), displayName);
}

namespace {

// Gives the parser the plain function form that ParseTextFile takes as its callback.
LoadResult ReadSRecord(formats::LineSource& lines, const formats::ImageSink& sink,
                       std::string_view displayName) {
  return formats::ParseLines<SRecordParser>(lines, sink, displayName);
}

}  // namespace

LoadResult DoOpenFile_S19_Routine(const std::filesystem::path& name, std::span<uint8_t> buffer) {
  return formats::ParseTextFile(name, 0, buffer, ReadSRecord);
}

LoadResult DoOpenFile_SXx_Routine(const std::filesystem::path& name, uint32_t base,
                                  std::span<uint8_t> buffer) {
  return formats::ParseTextFile(name, base, buffer, ReadSRecord);
}

LoadResult ReadSRecordFile(const std::filesystem::path& name, const formats::ImageSink& sink) {
  return formats::ParseTextFile(name, sink, ReadSRecord);
}

}  // namespace tarkon
