/*
 * Decodes Intel HEX text into stores on an ImageSink. Calls with a file name go through
 * ParseTextFile and ReadIntelHex, text in memory goes through a LineReader, and both ways meet in
 * ParseLines with IntelHexParser. The parser hands ReadRecords a callback that checks one line,
 * then stores its data, changes the upper address or marks the end. That upper address carries
 * over from record to record, so lines have to be parsed in file order.
 */
#include "core/image/formats/IntelHexReader.h"

#include <array>
#include <string>

#include "core/image/formats/HexText.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon {
namespace {

using formats::TextLine;

// Length, two address bytes, type, up to 255 data bytes, checksum.
constexpr std::size_t kMaxRecordBytes = 5 + 255;

enum RecordType : uint8_t {
  kData = 0x00,
  kEndOfFile = 0x01,
  kExtendedSegment = 0x02,
  kStartSegment = 0x03,
  kExtendedLinear = 0x04,
  kStartLinear = 0x05,
};

class IntelHexParser {
 public:
  IntelHexParser(formats::ImageSink sink, std::string_view displayName)
      : m_sink(sink), m_displayName(displayName) {}

  LoadResult Run(formats::LineSource& lines) {
    static constexpr formats::RecordRules kRules{"Intel HEX records", "end-of-file record", false};
    return formats::ReadRecords(lines, m_displayName, kRules, m_sink,
                                [this](const TextLine& line, std::string& reason, bool& ended) {
                                  return Record(line, reason, ended);
                                });
  }

  // Run stores into the parser's own copy of the sink, so the counts and any conflict are read
  // from here, not from the object given to the constructor.
  const formats::ImageSink& sink() const { return m_sink; }

 private:
  bool Record(const TextLine& line, std::string& reason, bool& ended) {
    const std::string_view text = line.text;
    if (text[0] != ':') {
      reason = Format("expected ':' at the start of the record, found %s",
                      formats::DescribeChar(text[0]).c_str());
      return false;
    }
    const std::string_view digits = text.substr(1);
    const std::size_t count = digits.size() / 2;
    // The size is checked before decoding, so a long line cannot write past the 260 bytes of
    // m_record.
    const bool decoded = digits.size() % 2 == 0 && count <= kMaxRecordBytes &&
                         formats::DecodeHexPairs(digits.data(), count, m_record.data());
    if (!decoded) {
      const std::size_t bad = formats::FirstNonHex(digits);
      if (bad < digits.size()) {
        reason = formats::BadCharacter(line, bad + 1);
      } else if (digits.size() % 2 != 0) {
        reason = "odd number of hex digits";
      } else {
        // The digits are good and paired, so the record has more than 260 bytes and was not
        // decoded; the first byte is decoded alone to quote its length field.
        formats::DecodeHexPairs(digits.data(), 1, m_record.data());
        reason = LengthMismatch(m_record[0], count);
      }
      return false;
    }
    // m_record still holds bytes of earlier lines, so the count must be known to cover the fixed
    // fields before they are read; a lone colon gets here with count 0.
    if (count < 5) {
      reason = Format("truncated record (%zu bytes, at least 5 needed)", count);
      return false;
    }
    const std::size_t length = m_record[0];
    if (count != length + 5) {
      reason = LengthMismatch(length, count);
      return false;
    }
    uint8_t sum = 0;
    // The checksum byte is left out of the sum. For :0300300002337A1E the other bytes add up to
    // 0xE2, and 0x100 - 0xE2 gives 0x1E; a sum of 0 gives 0x100, which the cast cuts to 0.
    for (std::size_t i = 0; i + 1 < count; ++i) sum = static_cast<uint8_t>(sum + m_record[i]);
    const auto expected = static_cast<uint8_t>(0x100 - sum);
    const uint8_t found = m_record[count - 1];
    if (expected != found) {
      reason = Format("checksum mismatch (expected 0x%02X, found 0x%02X)", expected, found);
      return false;
    }

    const uint32_t offset = (uint32_t{m_record[1]} << 8) | m_record[2];
    const uint8_t* data = m_record.data() + 4;
    switch (m_record[3]) {
      case kData:
        StoreData(offset, data, length);
        return true;
      case kEndOfFile:
        ended = true;
        return true;
      case kExtendedSegment:
      case kExtendedLinear: {
        if (length != 2) {
          reason = Format("extended address record needs 2 data bytes, found %zu", length);
          return false;
        }
        const uint64_t value = (uint64_t{data[0]} << 8) | data[1];
        m_segmented = m_record[3] == kExtendedSegment;
        // The new base replaces the old one. A value of 0x1234 becomes 0x12340 from a segment
        // record and 0x12340000 from a linear one.
        m_upper = m_segmented ? value << 4 : value << 16;
        return true;
      }
      case kStartSegment:
      case kStartLinear:
        return true;  // entry points mean nothing to a programmer
      default:
        reason = Format("unknown record type 0x%02X", m_record[3]);
        return false;
    }
  }

  // Under a segment base the offset wraps inside its 64 KB segment; under a linear base (or
  // none) the address simply runs on.
  void StoreData(uint32_t offset, const uint8_t* data, std::size_t length) {
    // With offset 0xFFF0 and 32 bytes, 16 go to the end of the segment and 16 to its start. At
    // most 255 bytes come in, so one split is enough; a record that ends exactly at 0x10000 is not
    // split.
    if (m_segmented && offset + length > 0x10000) {
      const std::size_t head = 0x10000 - offset;
      m_sink.Store(m_upper + offset, data, head);
      m_sink.Store(m_upper, data + head, length - head);
    } else {
      m_sink.Store(m_upper + offset, data, length);
    }
  }

  static std::string LengthMismatch(std::size_t length, std::size_t count) {
    return Format("length field says %zu data bytes but the record holds %zu", length,
                  count < 5 ? std::size_t{0} : count - 5);
  }

  formats::ImageSink m_sink;
  std::string_view m_displayName;
  std::array<uint8_t, kMaxRecordBytes> m_record{};
  uint64_t m_upper = 0;
  bool m_segmented = false;
};

}  // namespace

LoadResult ParseIntelHex(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                         std::string_view displayName) {
  formats::LineReader lines(text, displayName);
  return formats::ParseLines<IntelHexParser>(lines, formats::ImageSink(buffer, base), displayName);
}

namespace {

LoadResult ReadIntelHex(formats::LineSource& lines, const formats::ImageSink& sink,
                        std::string_view displayName) {
  return formats::ParseLines<IntelHexParser>(lines, sink, displayName);
}

}  // namespace

LoadResult DoOpenFile_HEX_Routine(const std::filesystem::path& name, std::span<uint8_t> buffer) {
  return formats::ParseTextFile(name, 0, buffer, ReadIntelHex);
}

LoadResult DoOpenFile_HEX32_Routine(const std::filesystem::path& name, uint32_t base,
                                    std::span<uint8_t> buffer) {
  return formats::ParseTextFile(name, base, buffer, ReadIntelHex);
}

LoadResult ReadIntelHexFile(const std::filesystem::path& name, const formats::ImageSink& sink) {
  return formats::ParseTextFile(name, sink, ReadIntelHex);
}

}  // namespace tarkon
