// What each text reader does with the end of a file and with an address given twice: the data
// after an end record, a file without one, and two records that give one address different
// bytes (an error naming both lines) or the same byte (accepted).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/formats/IntelHexReader.h"
#include "core/image/formats/SRecordReader.h"
#include "core/image/formats/TiTxtReader.h"

namespace tarkon {
namespace {

using Parser = LoadResult (*)(std::string_view, uint32_t, std::span<uint8_t>, std::string_view);

// Runs small object files, held as strings, through the three text parsers and compares what each
// result reports: stored bytes, error with its line, and warnings. Each test passes Check one
// parser and a table of cases. Check parses every text at base 0 into a fresh buffer under the
// file name "f", then follows the failure path if the case has an error text and the success path
// if it has none. A case therefore fills either error and errorLine, or data and, where expected,
// warnings.
struct Case {
  const char* what;
  std::string text;
  std::vector<uint8_t> data{};  // the bytes from address 0 on, when the file loads
  std::string error{};          // the whole error, when it does not
  uint32_t errorLine = 0;
  std::vector<std::pair<uint32_t, std::string>> warnings{};  // line and sentence
};

// The ASSERT_TRUE below returns from this helper, not just from the loop pass, so a case that
// unexpectedly fails to load also ends the cases after it. The trace names the case in every
// failure message.
void Check(Parser parse, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0xFF marks a byte no record stored. The case's data must be shorter than these 16 bytes,
    // because buffer[data.size()] is read below: for data {0xAA} that is buffer[1].
    std::vector<uint8_t> buffer(16, 0xFF);
    const LoadResult result = parse(c.text, 0, buffer, "f");
    // The error text alone selects this path; data and warnings of such a case are not compared.
    if (!c.error.empty()) {
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.error, c.error);
      EXPECT_EQ(result.line, c.errorLine);
      continue;
    }
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.data.size()), c.data);
    EXPECT_EQ(buffer[c.data.size()], 0xFF);  // nothing stored past the data
    std::vector<std::pair<uint32_t, std::string>> warnings;
    // The warnings are reduced to pairs of line and text so that the two vectors compare with ==.
    // Their number and order count too, so a case that lists none demands that none was given.
    for (const FileWarning& w : result.warnings) {
      EXPECT_EQ(w.file, "f");
      warnings.emplace_back(w.line, w.text);
    }
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(EndsAndConflicts, IntelHex) {
  Check(ParseIntelHex,
        {
            {"data after the end-of-file record",
             ":01000000AA55\n:00000001FF\n:01000100BB43\n",
             {},
             "f, line 3: a record after the end-of-file record of line 2, which ends the file",
             3},
            {"blank lines, trailing blanks and a Ctrl+Z after the end",
             ":01000000AA55\n:00000001FF  \n\n \t\n\x1A",
             {0xAA}},
            {"no end-of-file record",
             ":01000000AA55\n",
             {0xAA},
             "",
             0,
             {{0, "f: the file has no end-of-file record, so it may be cut short"}}},
            {"two bytes for one address",
             ":01000000AA55\n:01000000BB44\n:00000001FF\n",
             {},
             "f, line 2: the byte 0xBB for address 0x00000000 differs from the byte 0xAA that "
             "line 1 gave it",
             2},
            // Line 3 agrees with line 1 at 0x02, line 4 does not at 0x03: the first line named
            // is the one that gave 0x03 its byte, not the line before.
            {"a conflict inside a longer record",
             ":0400000001020304F2\n:01000800AA4D\n:0100020003FA\n:0200020003EE0B\n:00000001FF\n",
             {},
             "f, line 4: the byte 0xEE for address 0x00000003 differs from the byte 0x04 that "
             "line 1 gave it",
             4},
            {"the same byte twice", ":0200000011AA43\n:01000100AA54\n:00000001FF\n", {0x11, 0xAA}},
        });
}

// Here a termination record in the middle is only a warning on its own line, and loading goes on;
// the last one in the file gets no warning. Bytes given before it still count for conflicts after
// it. The checksums are valid: in S1040000AA51 the bytes 04 + AA + 51 add up to 0xFF.
TEST(EndsAndConflicts, SRecord) {
  Check(ParseSRecord,
        {
            {"data after a termination record",
             "S1040000AA51\nS9030000FC\nS1040001BB3F\n",
             {0xAA, 0xBB},
             "",
             0,
             {{2,
               "f, line 2: the termination record (S7, S8 or S9) is not the last record; the "
               "records after it are loaded too"}}},
            {"two blocks, each with its header and termination",
             "S00600004844521B\nS1040000AA51\nS9030000FC\nS00600004844521B\nS1040001BB3F\n"
             "S9030000FC\n",
             {0xAA, 0xBB},
             "",
             0,
             {{3,
               "f, line 3: the termination record (S7, S8 or S9) is not the last record; the "
               "records after it are loaded too"}}},
            {"no termination record",
             "S1040000AA51\n",
             {0xAA},
             "",
             0,
             {{0, "f: the file has no termination record (S7, S8 or S9), so it may be cut short"}}},
            {"two bytes for one address",
             "S1040000AA51\nS1040000BB40\nS9030000FC\n",
             {},
             "f, line 2: the byte 0xBB for address 0x00000000 differs from the byte 0xAA that "
             "line 1 gave it",
             2},
            {"two bytes for one address across a termination record",
             "S1040000AA51\nS9030000FC\nS1040000BB40\nS9030000FC\n",
             {},
             "f, line 3: the byte 0xBB for address 0x00000000 differs from the byte 0xAA that "
             "line 1 gave it",
             3},
            {"the same byte twice", "S1040000AA51\nS1040000AA51\nS9030000FC\n", {0xAA}},
        });
}

// This format has no checksums: an @ line sets the address and the bytes after it count up from
// there. So "AA BB" under @0000 puts 0xBB at address 1, which the block at @0001 then repeats or
// contradicts. Data after q is an error, as it is after the Intel HEX end record.
TEST(EndsAndConflicts, TiTxt) {
  Check(ParseTiTxt,
        {
            {"data after q",
             "@0000\nAA\nq\nBB\n",
             {},
             "f, line 4: data after the 'q' of line 3, which ends the file",
             4},
            {"blank lines and a Ctrl+Z after q", "@0000\nAA\nq \n\n\x1A\n", {0xAA}},
            {"no q",
             "@0000\nAA\n",
             {0xAA},
             "",
             0,
             {{0, "f: the file has no 'q' at its end, so it may be cut short"}}},
            {"two bytes for one address",
             "@0000\nAA BB\n@0001\nCC\nq\n",
             {},
             "f, line 4: the byte 0xCC for address 0x00000001 differs from the byte 0xBB that "
             "line 2 gave it",
             4},
            {"the same byte twice", "@0000\nAA BB\n@0001\nBB\nq\n", {0xAA, 0xBB}},
        });
}

}  // namespace
}  // namespace tarkon
