// What the three text readers accept and where their bytes land: extended addresses, the HEX32
// base, data outside the destination, and the tolerated variations of layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/base/Format.h"
#include "core/image/formats/IntelHexReader.h"
#include "core/image/formats/SRecordReader.h"
#include "core/image/formats/TiTxtReader.h"

namespace tarkon {
namespace {

using Bytes = std::vector<uint8_t>;

std::string HexRecord(uint8_t type, uint16_t offset, const Bytes& data) {
  std::string line = Format(":%02X%04X%02X", static_cast<unsigned>(data.size()), offset, type);
  unsigned sum = static_cast<unsigned>(data.size()) + (offset >> 8) + (offset & 0xFF) + type;
  for (uint8_t byte : data) {
    line += Format("%02X", byte);
    sum += byte;
  }
  return line + Format("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

std::string S3Record(char type, uint32_t address, const Bytes& data) {
  const unsigned count = static_cast<unsigned>(data.size()) + 5;
  std::string line = Format("S%c%02X%08X", type, count, address);
  unsigned sum = count + (address >> 24) + ((address >> 16) & 0xFF) + ((address >> 8) & 0xFF) +
                 (address & 0xFF);
  for (uint8_t byte : data) {
    line += Format("%02X", byte);
    sum += byte;
  }
  return line + Format("%02X\n", ~sum & 0xFF);
}

struct Chunk {
  uint32_t address;
  Bytes data;
};

enum class Syntax { IntelHex, SRecord, TiTxt };

// The same chunks written in each format, with 32-bit addresses.
std::string Write(Syntax syntax, const std::vector<Chunk>& chunks) {
  std::string text;
  for (const Chunk& chunk : chunks) {
    switch (syntax) {
      case Syntax::IntelHex:
        text += HexRecord(
            4, 0,
            {static_cast<uint8_t>(chunk.address >> 24), static_cast<uint8_t>(chunk.address >> 16)});
        text += HexRecord(0, static_cast<uint16_t>(chunk.address), chunk.data);
        break;
      case Syntax::SRecord:
        text += S3Record('3', chunk.address, chunk.data);
        break;
      case Syntax::TiTxt:
        text += Format("@%X\n", chunk.address);
        for (uint8_t byte : chunk.data) text += Format("%02X ", byte);
        text += "\n";
        break;
    }
  }
  switch (syntax) {
    case Syntax::IntelHex:
      return text + ":00000001FF\n";
    case Syntax::SRecord:
      return text + S3Record('7', 0, {});
    case Syntax::TiTxt:
      return text + "q\n";
  }
  return text;
}

LoadResult Parse(Syntax syntax, std::string_view text, uint32_t base, std::span<uint8_t> buffer) {
  switch (syntax) {
    case Syntax::IntelHex:
      return ParseIntelHex(text, base, buffer, "t");
    case Syntax::SRecord:
      return ParseSRecord(text, base, buffer, "t");
    case Syntax::TiTxt:
      return ParseTiTxt(text, base, buffer, "t");
  }
  return {};
}

class TextReaders : public ::testing::TestWithParam<Syntax> {};

TEST_P(TextReaders, DataOutsideTheDestinationIsCountedNotStored) {
  constexpr uint32_t kBase = 0x1FFF7800;
  const std::vector<Chunk> chunks = {
      {0x1FFF77F0, {1, 2, 3, 4}},          // below the base
      {0x1FFF77FE, {5, 6, 7, 8}},          // straddles the start: 7 and 8 land at 0 and 1
      {0x1FFF7805, {9, 10, 11}},           // inside
      {0x1FFF780E, {12, 13, 14, 15, 16}},  // straddles the end: 12 and 13 land at 14 and 15
      {0xFFFFFFFE, {17, 18, 19, 20}},      // runs past the 32-bit address space
  };
  // The 16-byte destination sits between two guard areas that must stay untouched.
  std::vector<uint8_t> backing(48, 0x55);
  const std::span<uint8_t> destination(backing.data() + 16, 16);
  const LoadResult result = Parse(GetParam(), Write(GetParam(), chunks), kBase, destination);

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.outsideBytes, 4u + 2u + 3u + 4u);
  EXPECT_TRUE(result.hasData);
  EXPECT_EQ(result.start, kBase);
  EXPECT_EQ(result.end, kBase + 15);
  std::vector<uint8_t> expected(48, 0x55);
  expected[16 + 0] = 7;
  expected[16 + 1] = 8;
  expected[16 + 5] = 9;
  expected[16 + 6] = 10;
  expected[16 + 7] = 11;
  expected[16 + 14] = 12;
  expected[16 + 15] = 13;
  EXPECT_EQ(backing, expected);
}

TEST_P(TextReaders, StartAndEndCoverOnlyStoredBytes) {
  const std::vector<Chunk> chunks = {{0x0040, {1, 2}}, {0x0010, {3}}, {0x9000, {4, 5}}};
  std::vector<uint8_t> buffer(0x100, 0xEE);
  const LoadResult result = Parse(GetParam(), Write(GetParam(), chunks), 0, buffer);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.start, 0x10u);
  EXPECT_EQ(result.end, 0x41u);
  EXPECT_EQ(result.outsideBytes, 2u);
  EXPECT_EQ(buffer[0x0F], 0xEE);  // bytes no record covers keep their value
  EXPECT_EQ(buffer[0x10], 3);
  EXPECT_EQ(buffer[0x41], 2);
}

TEST_P(TextReaders, AcceptCaseLineEndingsAndBlanks) {
  const std::vector<Chunk> chunks = {{0x20, {0xAB, 0xCD, 0xEF}}, {0x30, {0x0A}}};
  std::string text = Write(GetParam(), chunks);
  // Lower-case digits, CR LF endings, blank and indented lines.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string varied = "\xEF\xBB\xBF\r\n";  // a byte order mark first
  for (char c : text) varied += c == '\n' ? std::string(" \t\r\n\r\n") : std::string(1, c);
  varied.insert(5, "  ");

  std::vector<uint8_t> buffer(0x40);
  const LoadResult result = Parse(GetParam(), varied, 0, buffer);
  ASSERT_TRUE(result.ok) << result.error << "\n" << varied;
  EXPECT_EQ(buffer[0x20], 0xAB);
  EXPECT_EQ(buffer[0x22], 0xEF);
  EXPECT_EQ(buffer[0x30], 0x0A);
  EXPECT_EQ(result.start, 0x20u);
  EXPECT_EQ(result.end, 0x30u);
  EXPECT_TRUE(result.warnings.empty());
}

// No end record at all: every line was well formed, so the data counts, with a warning that
// the file may have been cut short.
TEST_P(TextReaders, MissingEndRecordLoadsWithAWarning) {
  std::string text = Write(GetParam(), {{0x05, {0x42}}});
  text.erase(text.rfind('\n', text.size() - 2) + 1);  // drop the end line
  std::vector<uint8_t> buffer(0x10);
  const LoadResult result = Parse(GetParam(), text, 0, buffer);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(buffer[5], 0x42);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_TRUE(result.warnings[0].text.starts_with("t: the file has no "))
      << result.warnings[0].text;
  EXPECT_NE(result.warnings[0].text.find("may be cut short"), std::string::npos);
}

TEST_P(TextReaders, AFileWithOnlyItsEndHoldsNoData) {
  std::vector<uint8_t> buffer(0x10, 0x77);
  const LoadResult result = Parse(GetParam(), Write(GetParam(), {}), 0, buffer);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_FALSE(result.hasData);
  EXPECT_EQ(result.outsideBytes, 0u);
  EXPECT_EQ(buffer, std::vector<uint8_t>(0x10, 0x77));
}

INSTANTIATE_TEST_SUITE_P(Formats, TextReaders,
                         ::testing::Values(Syntax::IntelHex, Syntax::SRecord, Syntax::TiTxt),
                         [](const ::testing::TestParamInfo<Syntax>& param) {
                           switch (param.param) {
                             case Syntax::IntelHex:
                               return "IntelHex";
                             case Syntax::SRecord:
                               return "SRecord";
                             case Syntax::TiTxt:
                               return "TiTxt";
                           }
                           return "";
                         });

TEST(IntelHexReader, SegmentAddressesWrapInsideTheirSegment) {
  // Segment 0xF000 starts at 0xF0000; a record at offset 0xFFFE runs over the segment's end
  // and continues at its start, as the format defines.
  const std::string text =
      HexRecord(2, 0, {0xF0, 0x00}) + HexRecord(0, 0xFFFE, {1, 2, 3}) + HexRecord(1, 0, {});
  std::vector<uint8_t> buffer(0x100000);
  const LoadResult result = ParseIntelHex(text, 0, buffer, "t");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(buffer[0xFFFFE], 1);
  EXPECT_EQ(buffer[0xFFFFF], 2);
  EXPECT_EQ(buffer[0xF0000], 3);
  EXPECT_EQ(result.start, 0xF0000u);
  EXPECT_EQ(result.end, 0xFFFFFu);
}

TEST(IntelHexReader, LinearAddressesAndTheBase) {
  // An STM32 file: data from 0x08000000 on, then option bytes at 0x1FFFF800 that a 1 MB
  // image cannot hold. A later segment record replaces the linear base.
  const std::string text = HexRecord(4, 0, {0x08, 0x00}) + HexRecord(0, 0x0000, {0x10, 0x11}) +
                           HexRecord(4, 0, {0x08, 0x01}) + HexRecord(0, 0xFFFF, {0x12, 0x13}) +
                           HexRecord(5, 0, {0x08, 0x00, 0x01, 0x01}) +
                           HexRecord(4, 0, {0x1F, 0xFF}) + HexRecord(0, 0xF800, {0xA5, 0x5A}) +
                           HexRecord(2, 0, {0x00, 0x01}) + HexRecord(0, 0x0000, {0x99}) +
                           HexRecord(3, 0, {0, 0, 0, 0}) + HexRecord(1, 0, {});
  std::vector<uint8_t> buffer(0x100010, 0xFF);
  const LoadResult result = ParseIntelHex(text, 0x08000000, buffer, "t");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(buffer[0x00000], 0x10);
  EXPECT_EQ(buffer[0x00001], 0x11);
  EXPECT_EQ(buffer[0x1FFFF], 0x12);  // a linear record runs on over the 64 KB boundary
  EXPECT_EQ(buffer[0x20000], 0x13);
  EXPECT_EQ(result.start, 0x08000000u);
  EXPECT_EQ(result.end, 0x08020000u);
  EXPECT_EQ(result.outsideBytes, 3u);  // the option bytes and the byte at segment address 0x10

  // The plain reader (base 0) puts the same file's low data nowhere: it all lies above 1 MB.
  std::vector<uint8_t> small(0x100010, 0xFF);
  const LoadResult plain = ParseIntelHex(text, 0, small, "t");
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(small[0x10], 0x99);
  EXPECT_EQ(plain.start, 0x10u);
  EXPECT_EQ(plain.end, 0x10u);
  EXPECT_EQ(plain.outsideBytes, 6u);
}

TEST(SRecordReader, AddressWidthsHeaderAndCountRecords) {
  // S0 header, S1/S2/S3 data, an S5 whose count is wrong (tolerated), S9 end.
  const std::string text =
      "S00F000068656C6C6F202020202000003C\n"
      "S1050010AABB85\n"
      "S206012345CCDDE7\n"
      "S307080000001122BD\n"
      "S5030007F5\n"
      "S9030000FC\n";
  std::vector<uint8_t> buffer(0x20000, 0);
  const LoadResult result = ParseSRecord(text, 0, buffer, "t.s19");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(buffer[0x10], 0xAA);
  EXPECT_EQ(buffer[0x11], 0xBB);
  EXPECT_EQ(buffer[0x12345], 0xCC);
  EXPECT_EQ(buffer[0x12346], 0xDD);
  EXPECT_EQ(result.start, 0x10u);
  EXPECT_EQ(result.end, 0x12346u);
  EXPECT_EQ(result.outsideBytes, 2u);  // the S3 data at 0x08000000

  std::vector<uint8_t> stm32(0x100, 0);
  const LoadResult based = ParseSRecord(text, 0x08000000, stm32, "t.s19");
  ASSERT_TRUE(based.ok) << based.error;
  EXPECT_EQ(stm32[0], 0x11);
  EXPECT_EQ(stm32[1], 0x22);
  EXPECT_EQ(based.start, 0x08000000u);
  EXPECT_EQ(based.outsideBytes, 4u);
}

TEST(TiTxtReader, SectionsAndLinesContinueTheirAddress) {
  const std::string text = "@F000\n01 02 03\n04\t05\n@0010\n\n06 07\nq\n";
  std::vector<uint8_t> buffer(0x10000, 0);
  const LoadResult result = ParseTiTxt(text, 0, buffer, "t.txt");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ((Bytes{buffer.begin() + 0xF000, buffer.begin() + 0xF005}), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(buffer[0x10], 6);
  EXPECT_EQ(buffer[0x11], 7);
  EXPECT_EQ(result.start, 0x10u);
  EXPECT_EQ(result.end, 0xF004u);
}

}  // namespace
}  // namespace tarkon
