// A malformed line stops the reader: the result fails and names the file, the line and the
// reason, and the bad line itself stores nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/formats/IntelHexReader.h"
#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/SRecordReader.h"
#include "core/image/formats/TempDir.h"
#include "core/image/formats/TiTxtReader.h"

namespace tarkon {
namespace {

enum class Syntax { IntelHex, SRecord, TiTxt };

struct BadFile {
  const char* name;
  Syntax format;
  const char* text;
  const char* error;   // expected at the start of the message
  const char* reason;  // expected somewhere after it
};

// The first line of each file is good: its byte at address 0 must arrive, the bad line's must not.
const char* const kGoodHex = ":0100000011EE\n";
const char* const kGoodS19 = "S104000011EA\n";

const BadFile kBadFiles[] = {
    {"HexBadChecksum", Syntax::IntelHex, ":0100000011EE\n:0100010022DD\n",
     "t.hex, line 2: ", "checksum mismatch (expected 0xDC, found 0xDD)"},
    {"HexBadDigit", Syntax::IntelHex, ":0100000011EE\n:01000100G2DC\n",
     "t.hex, line 2: ", "invalid character 'G' at column 10"},
    {"HexBadDigitIndented", Syntax::IntelHex, ":0100000011EE\n  :01000100 2DC\n",
     "t.hex, line 2: ", "invalid character byte 0x20 at column 12"},
    {"HexLengthTooLong", Syntax::IntelHex, ":0100000011EE\n:0200010022DB\n",
     "t.hex, line 2: ", "length field says 2 data bytes but the record holds 1"},
    {"HexLengthTooShort", Syntax::IntelHex, ":0100000011EE\n:000001002222DB\n",
     "t.hex, line 2: ", "length field says 0 data bytes but the record holds 2"},
    {"HexOddDigits", Syntax::IntelHex, ":0100000011EE\n:0100010022DD0\n",
     "t.hex, line 2: ", "odd number of hex digits"},
    {"HexTruncated", Syntax::IntelHex, ":0100000011EE\n:01000100\n",
     "t.hex, line 2: ", "truncated record"},
    {"HexMissingColon", Syntax::IntelHex, ":0100000011EE\n\n0100010022DC\n",
     "t.hex, line 3: ", "expected ':' at the start of the record, found '0'"},
    {"HexUnknownType", Syntax::IntelHex, ":0100000011EE\n:00000006FA\n",
     "t.hex, line 2: ", "unknown record type 0x06"},
    {"HexShortExtendedAddress", Syntax::IntelHex, ":0100000011EE\n:0100000401FA\n",
     "t.hex, line 2: ", "extended address record needs 2 data bytes, found 1"},
    {"HexEmpty", Syntax::IntelHex, "\r\n\r\n", "t.hex: ", "no Intel HEX records"},
    {"S19BadChecksum", Syntax::SRecord, "S104000011EA\nS1040001226D\n",
     "t.hex, line 2: ", "checksum mismatch (expected 0xD8, found 0x6D)"},
    {"S19BadDigit", Syntax::SRecord, "S104000011EA\nS1040001x2D8\n",
     "t.hex, line 2: ", "invalid character 'x' at column 9"},
    {"S19CountMismatch", Syntax::SRecord, "S104000011EA\nS1050001227\n",
     "t.hex, line 2: ", "odd number of hex digits"},
    {"S19CountTooBig", Syntax::SRecord, "S104000011EA\nS1050001227D\n",
     "t.hex, line 2: ", "count field says 5 bytes but the record holds 4"},
    {"S19NoAddress", Syntax::SRecord, "S104000011EA\nS102FFFE\n",
     "t.hex, line 2: ", "truncated record (S1 needs 2 address bytes and a checksum, count is 2)"},
    {"S19MissingS", Syntax::SRecord, "S104000011EA\n:10400012264\n",
     "t.hex, line 2: ", "expected 'S' at the start of the record, found ':'"},
    {"S19UnknownType", Syntax::SRecord, "S104000011EA\nS4030000FC\n",
     "t.hex, line 2: ", "unknown record type S4"},
    {"S19TypeMissing", Syntax::SRecord, "S104000011EA\nS\n", "t.hex, line 2: ", "truncated record"},
    {"TiTxtDataFirst", Syntax::TiTxt, "11 22\nq\n",
     "t.hex, line 1: ", "data before the first address line"},
    {"TiTxtBadDigit", Syntax::TiTxt, "@0000\n11\n22 3Z\nq\n",
     "t.hex, line 3: ", "invalid character 'Z' at column 5"},
    {"TiTxtLongToken", Syntax::TiTxt, "@0000\n11\n22 333\nq\n",
     "t.hex, line 3: ", "expected bytes of two hex digits, found 3 digits at column 4"},
    {"TiTxtEmptyAddress", Syntax::TiTxt, "@0000\n11\n@\nq\n",
     "t.hex, line 3: ", "address line without an address"},
    {"TiTxtHugeAddress", Syntax::TiTxt, "@0000\n11\n@100000000\nq\n",
     "t.hex, line 3: ", "address beyond 32 bits"},
};

LoadResult Parse(Syntax format, std::string_view text, std::span<uint8_t> buffer) {
  switch (format) {
    case Syntax::IntelHex:
      return ParseIntelHex(text, 0, buffer, "t.hex");
    case Syntax::SRecord:
      return ParseSRecord(text, 0, buffer, "t.hex");
    case Syntax::TiTxt:
      return ParseTiTxt(text, 0, buffer, "t.hex");
  }
  return {};
}

class MalformedFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(MalformedFiles, StopWithFileLineAndReason) {
  const BadFile& bad = GetParam();
  std::vector<uint8_t> buffer(16, 0x55);
  const LoadResult result = Parse(bad.format, bad.text, buffer);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error.rfind(bad.error, 0), 0u) << result.error;
  EXPECT_NE(result.error.find(bad.reason), std::string::npos) << result.error;
  // Lines before the bad one were stored, the bad line was not.
  const std::string_view text = bad.text;
  if (text.starts_with(kGoodHex) || text.starts_with(kGoodS19) || text.starts_with("@0000\n11")) {
    EXPECT_EQ(buffer[0], 0x11);
  }
  EXPECT_EQ(buffer[1], 0x55);
}

INSTANTIATE_TEST_SUITE_P(Readers, MalformedFiles, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                           return param.param.name;
                         });

TEST(MalformedFiles, MissingOrUnreadableFilesFailWithTheirName) {
  scratch::TempDir dir;
  std::vector<uint8_t> buffer(16);
  const auto missing = dir / "absent.s19";
  const LoadResult results[] = {
      DoOpenFile_BIN_Routine(missing, buffer),
      DoOpenFile_HEX_Routine(missing, buffer),
      DoOpenFile_HEX32_Routine(missing, 0x08000000, buffer),
      DoOpenFile_S19_Routine(missing, buffer),
      DoOpenFile_SXx_Routine(missing, 0x08000000, buffer),
      DoOpenFile_430Txt_Routine(missing, buffer),
  };
  for (const LoadResult& result : results) {
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.hasData);
    EXPECT_EQ(result.error, "absent.s19: cannot open the file (No such file or directory)");
  }
  // A directory is no file either.
  const LoadResult directory = DoOpenFile_HEX_Routine(dir.path(), buffer);
  EXPECT_FALSE(directory.ok);
  EXPECT_NE(directory.error.find("cannot open the file"), std::string::npos) << directory.error;
}

}  // namespace
}  // namespace tarkon
