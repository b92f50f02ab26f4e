// The writers: what they write reads back through our readers as the same bytes at the same
// addresses, records have the shapes the formats require, and a failed write leaves nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/image/formats/ImageFile.h"
#include "core/image/formats/ObjectWriters.h"
#include "core/image/formats/TempDir.h"

namespace tarkon::formats {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes sparse images with the Intel HEX, S-record and binary writers and checks the files in two
// ways. ReadImageFile loads a text file back so that its runs can be compared with the original's,
// while ReadText and Lines expose the raw content for checks on record shape, order and length.
// Each test works in its own temporary directory, and the last one checks the binary reader's base
// address.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// getline drops the newline and yields no extra entry for the one that ends the file. A carriage
// return would stay in the line and make the exact comparisons fail.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs across a 64 KB boundary, a hole and a high address.
SparseImage Sample() {
  SparseImage image;
  Bytes ramp(100);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * 7);
  // The 100 bytes run from 0x0800FFE0 to 0x08010043: 32 lie below the 64 KB boundary and 68 above
  // it.
  image.Store(0x0800FFE0, ramp);
  image.Store(0x08020001, Bytes{0xAA, 0xBB, 0xCC});
  image.Store(0x1FFFF800, Bytes{0xA5, 0x5A});
  return image;
}

TEST(ObjectWriters, IntelHexReadsBackTheSameImage) {
  scratch::TempDir dir;
  const SparseImage image = Sample();
  std::string error;
  ASSERT_TRUE(WriteIntelHexFile(dir / "o.hex", image, error)) << error;
  SparseImage back;
  const LoadResult read = ReadImageFile(dir / "o.hex", ObjectFormat::IntelHex, 0, back);
  ASSERT_TRUE(read.ok) << read.error;
  // Runs hold addresses as well as bytes, so a filled hole or a shifted run fails here too.
  EXPECT_EQ(back.runs(), image.runs());

  const auto lines = Lines(ReadText(dir / "o.hex"));
  // A type 04 record gives the upper 16 address bits, here 0x0800, and must come before the data
  // that relies on it.
  EXPECT_EQ(lines.front(), ":020000040800F2");
  EXPECT_EQ(lines.back(), ":00000001FF");
  // The record at 0x0800FFF0 stops at the 64 KB boundary; the next starts under 0x0801.
  EXPECT_NE(std::find(lines.begin(), lines.end(), ":020000040801F1"), lines.end());
  // One colon, then two digits for each of the 5 framing bytes (count, two of address, type,
  // checksum) and of at most 16 data bytes: 43 characters.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 1u + 2 * (5 + 16));
}

TEST(ObjectWriters, SRecordsOfEachWidthReadBack) {
  scratch::TempDir dir;
  SparseImage image;
  // 70 bytes split into records of 32, 32 and 6, hence three data lines and the count 0003 in the
  // S5 record.
  image.Store(0x1234, Bytes(70, 0x42));
  const struct {
    int width;
    const char* data;
    const char* end;
  } widths[] = {{2, "S1", "S9030000FC"}, {3, "S2", "S804000000FB"}, {4, "S3", "S70500000000FA"}};
  for (const auto& w : widths) {
    std::string error;
    ASSERT_TRUE(WriteSRecordFile(dir / "o.srec", image, w.width, error)) << error;
    const auto lines = Lines(ReadText(dir / "o.srec"));
    ASSERT_EQ(lines.size(), 1u + 3 + 1 + 1);  // header, 70 bytes in 32s, count, end
    EXPECT_EQ(lines[0], "S0030000FC");
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].substr(0, 2), w.data);
    EXPECT_EQ(lines[4], "S5030003F9");
    EXPECT_EQ(lines[5], w.end);
    SparseImage back;
    ASSERT_TRUE(ReadImageFile(dir / "o.srec", ObjectFormat::SRecord, 0, back).ok);
    EXPECT_EQ(back.runs(), image.runs());
  }
  // 0xFFFF is the last address that fits two bytes; 0x10000 needs a third and 0x1000000 a fourth.
  EXPECT_EQ(SRecordAddressBytes(0xFFFF), 2);
  EXPECT_EQ(SRecordAddressBytes(0x10000), 3);
  EXPECT_EQ(SRecordAddressBytes(0x1000000), 4);
}

TEST(ObjectWriters, BinaryFillsHolesAndKeepsToTheRange) {
  scratch::TempDir dir;
  SparseImage image;
  image.Store(0x100, Bytes{1, 2});
  image.Store(0x104, Bytes{3});
  std::string error;
  // Both ends of the range are included: 0xFE to 0x106 gives 9 bytes, with the fill byte before,
  // between and after the stored ones.
  ASSERT_TRUE(WriteBinaryFile(dir / "o.bin", image, 0xFE, 0x106, 0xEE, error)) << error;
  EXPECT_EQ(ReadText(dir / "o.bin"), std::string("\xEE\xEE\x01\x02\xEE\xEE\x03\xEE\xEE"));
  // The same name is written again, so the result must be the single byte at 0x101 with nothing
  // left of the longer file.
  ASSERT_TRUE(WriteBinaryFile(dir / "o.bin", image, 0x101, 0x101, 0xEE, error)) << error;
  EXPECT_EQ(ReadText(dir / "o.bin"), std::string("\x02"));
}

TEST(ObjectWriters, AFailedWriteLeavesNoFile) {
  scratch::TempDir dir;
  std::string error;
  // The parent directory does not exist. The writer must fail without creating it, and without
  // leaving another file in the directory above.
  const auto target = dir / "missing" / "o.hex";
  EXPECT_FALSE(WriteIntelHexFile(target, Sample(), error));
  EXPECT_NE(error.find("o.hex: cannot write the file"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ImageFile, BinaryLandsAtItsBaseAndBytesPast4GBAreCounted) {
  scratch::TempDir dir;
  dir.Write("b.bin", std::string("\x01\x02\x03\x04", 4));
  SparseImage image;
  LoadResult read = ReadImageFile(dir / "b.bin", ObjectFormat::Binary, 0x8000, image);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(image.runs(), (SparseImage::Runs{{0x8000, {1, 2, 3, 4}}}));
  SparseImage high;
  // Two bytes fit at 0xFFFFFFFE and 0xFFFFFFFF. The other two are counted as outside, the first at
  // 0x100000000, and the read still succeeds.
  read = ReadImageFile(dir / "b.bin", ObjectFormat::Binary, 0xFFFFFFFE, high);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.outsideBytes, 2u);
  EXPECT_EQ(read.firstOutside, 0x100000000u);
  EXPECT_EQ(high.ByteCount(), 2u);
}

}  // namespace
}  // namespace tarkon::formats
