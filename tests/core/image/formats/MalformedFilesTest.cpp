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
#include "support/BadObjectFiles.h"

namespace tarkon {
namespace {

using testfiles::BadFile;
using testfiles::kBadFiles;
using testfiles::kGoodHex;
using testfiles::kGoodS19;
using testfiles::Syntax;

// Feeds malformed text to the parsers and unusable paths to the file-opening routines, and checks
// how each failure is reported. Parse selects the parser by the case's syntax and passes base 0
// and the name "t.hex" whatever the format, so the expected errors in the shared table can begin
// with one name. The table drives the parameterized test; the last test goes through the file
// system instead.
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
  // 0x55 marks bytes that were not stored; address 1 must still hold it after the failure,
  // whatever the case.
  std::vector<uint8_t> buffer(16, 0x55);
  const LoadResult result = Parse(bad.format, bad.text, buffer);
  EXPECT_FALSE(result.ok);
  // rfind with position 0 can match only at the start, so this demands that the message begins
  // with bad.error. The reason may stand anywhere in it.
  EXPECT_EQ(result.error.rfind(bad.error, 0), 0u) << result.error;
  EXPECT_NE(result.error.find(bad.reason), std::string::npos) << result.error;
  // Lines before the bad one were stored, the bad line was not.
  const std::string_view text = bad.text;
  // Only texts with one of these openings are known to store 0x11 at address 0 before the bad
  // line. Other cases may fail on their first line, so byte 0 is not checked for them.
  if (text.starts_with(kGoodHex) || text.starts_with(kGoodS19) || text.starts_with("@0000\n11")) {
    EXPECT_EQ(buffer[0], 0x11);
  }
  EXPECT_EQ(buffer[1], 0x55);
}

INSTANTIATE_TEST_SUITE_P(Readers, MalformedFiles, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                           // GoogleTest needs these names to be unique within the table and made
                           // of letters, digits and underscores.
                           return param.param.name;
                         });

TEST(MalformedFiles, MissingOrUnreadableFilesFailWithTheirName) {
  scratch::TempDir dir;
  std::vector<uint8_t> buffer(16);
  // The directory exists and the file does not, so each routine must fail on opening. The expected
  // message holds the bare file name, without the directory.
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
