// A file that loads with a warning, and one that is refused for giving an address two bytes,
// through every command that reads a file: the data, the error or the warning on stderr, and
// the "warnings" array of the JSON document.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

using nlohmann::json;

// Two S-record blocks, as when two files are joined: 0xAA at 0x8000, then S9, then 0xBB.
constexpr const char* kTwoBlocks = "S1048000AAD1\nS9030000FC\nS1048001BBBF\n";
constexpr const char* kTwoBlocksWarning =
    "two.s19, line 2: the termination record (S7, S8 or S9) is not the last record; the records "
    "after it are loaded too";
// 0x0A and then 0x0B for 0x8000.
constexpr const char* kConflict = ":018000000A75\n:018000000B74\n:00000001FF\n";
constexpr const char* kConflictError =
    "conflict.hex, line 2: the byte 0x0B for address 0x00008000 differs from the byte 0x0A that "
    "line 1 gave it";

TEST(FileWarnings, EveryCommandThatReadsAFile) {
  Files files;
  files.Write("two.s19", kTwoBlocks);
  files.Write("conflict.hex", kConflict);
  const struct {
    const char* what;
    QStringList args;
    const char* file;
    int exitCode;
  } cases[] = {
      {"info", {"info"}, "two.s19", 0},
      {"info", {"info"}, "conflict.hex", 6},
      {"convert", {"convert"}, "two.s19", 0},
      {"convert", {"convert"}, "conflict.hex", 6},
      {"auto", {"auto", "--simulate", "--chip", "STM8S105C6", "--no-wait", "--file"}, "two.s19", 0},
      {"auto",
       {"auto", "--simulate", "--chip", "STM8S105C6", "--no-wait", "--file"},
       "conflict.hex",
       6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.file);
    const bool convert = QString(c.what) == "convert";
    QStringList args = c.args;
    args << files.path(c.file);
    if (convert) {
      QFile::remove(files.path("out.hex"));
      args << files.path("out.hex");
    }
    args << "--json";
    const CliResult run = RunCli(args);
    ASSERT_EQ(run.exitCode, c.exitCode) << run.err;
    const json document = json::parse(run.out, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << run.out;
    ASSERT_TRUE(document.contains("warnings")) << run.out;

    if (c.exitCode == 0) {
      EXPECT_EQ(document["warnings"], json::array({kTwoBlocksWarning})) << run.out;
      EXPECT_EQ(document["errors"], json::array()) << run.out;
      EXPECT_NE(run.err.find(std::string("tarkonst8-cli: warning: ") + kTwoBlocksWarning),
                std::string::npos)
          << run.err;
    } else {
      EXPECT_EQ(document["warnings"], json::array()) << run.out;
      ASSERT_EQ(document["errors"].size(), 1u) << run.out;
      EXPECT_NE(document["errors"][0].get<std::string>().find(kConflictError), std::string::npos)
          << run.out;
    }

    // The data: both blocks, or nothing written.
    if (QString(c.what) == "info" && c.exitCode == 0) {
      EXPECT_EQ(document["bytes"], 2);
      EXPECT_EQ(document["ranges"], json::parse(R"([{"first":32768,"last":32769,"bytes":2}])"));
    }
    if (convert) {
      EXPECT_EQ(files.Read("out.hex").toStdString(),
                c.exitCode == 0 ? ":02800000AABB19\n:00000001FF\n" : "");
    }
    if (QString(c.what) == "auto" && c.exitCode == 0) {
      ASSERT_EQ(document["chips"].size(), 1u) << run.out;
      EXPECT_EQ(document["chips"][0].value("result", ""), "passed");
    }
  }
}

}  // namespace
}  // namespace tarkon::clitest
