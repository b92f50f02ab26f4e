/*
 * Writes a SparseImage as Intel HEX, S-records or raw binary. Each public writer gives SaveFile a
 * callback that fills the FILE* and returns whether the writes succeeded. The two text writers
 * walk the image's runs, build the bytes of each record and pass them to RecordText, which adds
 * the checksum, turns them into hex digits and gathers the text for fwrite; their last step has to
 * be Flush, or the tail is lost. The binary writer copies the same runs and puts fill bytes in the
 * gaps, which relies on runs in rising address order.
 */
#include "core/image/formats/ObjectWriters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/image/formats/SafeSave.h"

namespace tarkon::formats {
namespace {

constexpr std::size_t kHexRecordBytes = 16;
constexpr std::size_t kSRecordBytes = 32;
constexpr std::size_t kFlushAt = 1 << 16;

// The two hex digits of every byte value, upper case.
constexpr std::array<std::array<char, 2>, 256> MakeDigitPairs() {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t value = 0; value < pairs.size(); ++value) {
    // The high half comes first: 0xA5 gives A, then 5.
    pairs[value] = {kDigits[value >> 4], kDigits[value & 0x0F]};
  }
  return pairs;
}

constexpr std::array<std::array<char, 2>, 256> kDigitPairs = MakeDigitPairs();

// Text records gathered in memory and handed to the stream in large pieces.
class RecordText {
 public:
  explicit RecordText(std::FILE* file) : m_file(file), m_text(kFlushAt + 1024) {}

  // One record: the start characters, then bytes as hex digits with the checksum that
  // checksum(sum of bytes) gives, then a line end.
  template <typename Checksum>
  void Record(std::string_view start, const uint8_t* bytes, std::size_t count, Checksum checksum) {
    // Written through a pointer into a buffer that is only grown, never resized per record:
    // appending character by character, or resizing (which clears the new characters first),
    // was most of a large conversion's time.
    const std::size_t needed = start.size() + 2 * (count + 1) + 1;
    if (m_used + needed > m_text.size()) {
      Flush();
      if (needed > m_text.size()) m_text.resize(needed);
    }
    char* out = std::copy(start.begin(), start.end(), m_text.data() + m_used);
    uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      out = Byte(out, bytes[i]);
      sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    out = Byte(out, checksum(sum));
    *out++ = '\n';
    m_used = static_cast<std::size_t>(out - m_text.data());
    if (m_used >= kFlushAt) Flush();
  }

  bool Flush() {
    if (!m_ok || m_used == 0) return m_ok;
    m_ok = std::fwrite(m_text.data(), 1, m_used, m_file) == m_used;
    m_used = 0;
    return m_ok;
  }

 private:
  static char* Byte(char* out, uint8_t value) {
    out[0] = kDigitPairs[value][0];
    out[1] = kDigitPairs[value][1];
    return out + 2;
  }

  std::FILE* m_file;
  std::vector<char> m_text;
  std::size_t m_used = 0;  // characters of m_text not yet written
  bool m_ok = true;
};

// Brings the sum of the record's bytes, checksum included, to 0 modulo 256, the same rule
// IntelHexParser checks. The end record sums to 1 and gets 0xFF.
uint8_t HexChecksum(uint8_t sum) {
  return static_cast<uint8_t>(0x100 - sum);
}

// Here the sum with the checksum is 0xFF: the S0 header sums to 3 and gets 0xFC.
uint8_t SRecordChecksum(uint8_t sum) {
  return static_cast<uint8_t>(~sum);
}

bool WriteIntelHex(std::FILE* file, const SparseImage& image) {
  RecordText out(file);
  std::array<uint8_t, 4 + kHexRecordBytes> record{};
  uint64_t upper = 0;  // no extended address record: the upper bits are 0
  for (const auto& [start, bytes] : image.runs()) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const uint64_t address = start + i;
      // The upper half is written only when it changes. A first run of 16 bytes at 0x1FFF8 gives
      // an address record for 1, eight bytes at 0xFFF8, an address record for 2 and eight bytes at
      // 0.
      if ((address >> 16) != upper) {
        upper = address >> 16;
        const std::array<uint8_t, 6> extended = {
            2, 0, 0, 4, static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
        out.Record(":", extended.data(), extended.size(), HexChecksum);
      }
      // A record never crosses a 64 KB boundary: its offset field would wrap.
      const std::size_t count = static_cast<std::size_t>(
          std::min<uint64_t>({kHexRecordBytes, bytes.size() - i, 0x10000 - (address & 0xFFFF)}));
      record[0] = static_cast<uint8_t>(count);
      record[1] = static_cast<uint8_t>(address >> 8);
      record[2] = static_cast<uint8_t>(address);
      record[3] = 0;
      std::copy_n(bytes.data() + i, count, record.data() + 4);
      out.Record(":", record.data(), 4 + count, HexChecksum);
      i += count;
    }
  }
  const std::array<uint8_t, 4> end = {0, 0, 0, 1};
  out.Record(":", end.data(), end.size(), HexChecksum);
  return out.Flush();
}

// addressBytes must be 2 to 4, since it indexes kData and kEnd and sizes the address field;
// WriteSRecordFile clamps it. Address bits above that width are dropped, so 0x12345 written with 2
// bytes comes out as 0x2345.
bool WriteSRecords(std::FILE* file, const SparseImage& image, int addressBytes) {
  RecordText out(file);
  const auto width = static_cast<std::size_t>(addressBytes);
  const std::array<uint8_t, 3> header = {3, 0, 0};
  out.Record("S0", header.data(), header.size(), SRecordChecksum);
  static constexpr std::array<std::string_view, 5> kData = {"", "", "S1", "S2", "S3"};
  static constexpr std::array<std::string_view, 5> kEnd = {"", "", "S9", "S8", "S7"};
  std::array<uint8_t, 1 + 4 + kSRecordBytes> record{};
  uint64_t records = 0;
  for (const auto& [start, bytes] : image.runs()) {
    for (std::size_t i = 0; i < bytes.size(); i += kSRecordBytes) {
      const std::size_t count = std::min(kSRecordBytes, bytes.size() - i);
      const uint64_t address = start + i;
      // The count byte covers the address, the data and the checksum but not itself: 32 bytes
      // under a 4-byte address give 37.
      record[0] = static_cast<uint8_t>(width + count + 1);
      for (std::size_t b = 0; b < width; ++b) {
        record[1 + b] = static_cast<uint8_t>(address >> (8 * (width - 1 - b)));
      }
      std::copy_n(bytes.data() + i, count, record.data() + 1 + width);
      out.Record(kData[width], record.data(), 1 + width + count, SRecordChecksum);
      ++records;
    }
  }
  // Only data records are counted, not S0. Up to 65535 fit S5 and up to 16777215 fit S6; above
  // that no count record is written.
  if (records <= 0xFFFF) {
    const std::array<uint8_t, 3> count = {3, static_cast<uint8_t>(records >> 8),
                                          static_cast<uint8_t>(records)};
    out.Record("S5", count.data(), count.size(), SRecordChecksum);
  } else if (records <= 0xFFFFFF) {
    const std::array<uint8_t, 4> count = {4, static_cast<uint8_t>(records >> 16),
                                          static_cast<uint8_t>(records >> 8),
                                          static_cast<uint8_t>(records)};
    out.Record("S6", count.data(), count.size(), SRecordChecksum);
  }
  // The start address stays 0; for a width of 4 the record is S70500000000FA.
  std::array<uint8_t, 5> end{};
  end[0] = static_cast<uint8_t>(width + 1);
  out.Record(kEnd[width], end.data(), width + 1, SRecordChecksum);
  return out.Flush();
}

bool WriteFill(std::FILE* file, uint64_t count, uint8_t fill) {
  const std::vector<uint8_t> piece(static_cast<std::size_t>(std::min<uint64_t>(count, 1 << 16)),
                                   fill);
  while (count != 0) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(count, piece.size()));
    if (std::fwrite(piece.data(), 1, n, file) != n) return false;
    count -= n;
  }
  return true;
}

// Both first and last are written. With first 0x10, last 0x1F and one run of 4 bytes at 0x14, the
// output is 4 fill bytes, the run and 8 fill bytes.
bool WriteBinary(std::FILE* file, const SparseImage& image, uint64_t first, uint64_t last,
                 uint8_t fill) {
  uint64_t at = first;  // the next address to write
  for (const auto& [start, bytes] : image.runs()) {
    const uint64_t end = start + bytes.size();
    if (end <= at) continue;
    if (start > last) break;
    if (start > at) {
      if (!WriteFill(file, start - at, fill)) return false;
      at = start;
    }
    const uint64_t stop = std::min(end, last + 1);
    const auto count = static_cast<std::size_t>(stop - at);
    // When first lies inside a run, the copy starts in the middle of it, hence the offset at -
    // start.
    if (std::fwrite(bytes.data() + (at - start), 1, count, file) != count) return false;
    at = stop;
  }
  return at > last || WriteFill(file, last + 1 - at, fill);
}

}  // namespace

// 0xFFFF still takes 2 bytes, 0x10000 needs 3 and 0x1000000 needs 4.
int SRecordAddressBytes(uint64_t highestAddress) {
  if (highestAddress <= 0xFFFF) return 2;
  if (highestAddress <= 0xFFFFFF) return 3;
  return 4;
}

bool WriteIntelHexFile(const std::filesystem::path& name, const SparseImage& image,
                       std::string& error) {
  return SaveFile(
      name, [&image](std::FILE* file) { return WriteIntelHex(file, image); }, error);
}

bool WriteSRecordFile(const std::filesystem::path& name, const SparseImage& image, int addressBytes,
                      std::string& error) {
  const int width = std::clamp(addressBytes, 2, 4);
  return SaveFile(
      name, [&image, width](std::FILE* file) { return WriteSRecords(file, image, width); }, error);
}

bool WriteBinaryFile(const std::filesystem::path& name, const SparseImage& image, uint64_t first,
                     uint64_t last, uint8_t fill, std::string& error) {
  // Checked before SaveFile is called, because stop - at in WriteBinary could wrap if last lay
  // below first.
  if (first > last) {
    error = SaveError(name, "nothing to save, the range is empty");
    return false;
  }
  return SaveFile(
      name, [&](std::FILE* file) { return WriteBinary(file, image, first, last, fill); }, error);
}

}  // namespace tarkon::formats
