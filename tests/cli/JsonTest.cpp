// --json: stdout holds one JSON document and nothing else, whatever happened; the log lines
// go to stderr. A script reads the outcome, the exit status, the result code and timings.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "core/base/Format.h"

namespace tarkon::clitest {
namespace {

using nlohmann::json;

// The document of a run; a parse failure fails the test with the text.
json Document(const CliResult& run) {
  // A failed parse leaves this null. ADD_FAILURE does not end the test, but value() on a null
  // document throws, so the caller still stops there instead of passing.
  json document;
  try {
    document = json::parse(run.out);
  } catch (const json::exception& error) {
    ADD_FAILURE() << "stdout is no JSON document (" << error.what() << "):\n" << run.out;
  }
  return document;
}

// Writes 4 KB of text from 0x8000 up to, not including, 0x9000. A fatal assertion only leaves this
// helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void MakeStm8Image(const Files& files) {
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x9000", "-repeat-string", "json ", "-o", "prog.hex", "-intel"}));
}

TEST(Json, PassedRun) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(MakeStm8Image(files));
  const CliResult run = RunCli({"program", "--simulate", "--chip", "STM8S105C6", "--file",
                                files.path("prog.hex"), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json document = Document(run);
  // The second argument of value() is what a missing key gives. Here and in the other tests it is
  // chosen to differ from the expected value, for example -1 where 0 is right, so a dropped field
  // fails the check.
  EXPECT_EQ(document.value("command", ""), "program");
  EXPECT_EQ(document.value("outcome", ""), "passed");
  EXPECT_EQ(document.value("exitStatus", -1), 0);
  EXPECT_EQ(document.value("resultCode", -1), 0);
  EXPECT_TRUE(document["errors"].empty());
  EXPECT_GT(document["timings"].value("totalSeconds", 0.0), 0.0);
  EXPECT_GT(document["timings"].value("operationSeconds", 0.0), 0.0);
  // No --lang is given, so the log line is the Chinese one. It is looked for in err because out
  // must parse as JSON from end to end.
  EXPECT_NE(run.err.find(">芯片 ：编程操作成功！"), std::string::npos) << run.err;
}

TEST(Json, AutomaticRunGivesEachChipWithItsSerialNumber) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(MakeStm8Image(files));
  const CliResult run =
      RunCli({"auto", "--simulate", "--chip", "STM8S105C6", "--file", files.path("prog.hex"),
              "--count", "2", "--no-wait", "--sn", "0x1234", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json document = Document(run);
  ASSERT_EQ(document["chips"].size(), 2u) << run.out;
  // The number given with --sn goes to the first chip and the next chip gets one more: 0x1234,
  // then 0x1235. These are strings padded to eight hex digits, unlike the plain numbers in the
  // rows of journal --json.
  const char* serials[] = {"0x00001234", "0x00001235"};
  for (std::size_t i = 0; i < 2; ++i) {
    const json& chip = document["chips"][i];
    EXPECT_EQ(chip.value("chip", 0), static_cast<int>(i) + 1);
    EXPECT_EQ(chip.value("result", ""), "passed");
    EXPECT_EQ(chip.value("resultCode", -1), 0);
    EXPECT_EQ(chip.value("serialNumber", ""), serials[i]);
  }
  EXPECT_EQ(document.value("passed", 0), 2);
  EXPECT_NE(run.err.find("2 passed, 0 failed"), std::string::npos);
}

// Each --sim-arg hands one word to the simulator, so an option and its value take two of them. The
// simulator answers request 1 and stays silent at request 2, so the failure falls inside the
// operation and not in finding the programmer.
TEST(Json, Timeout) {
  const CliResult run =
      RunCli({"read", "--chip", "STM8S105C6", "--simulate", "--sim-arg", "--no-reply", "--sim-arg",
              "--result-on", "--sim-arg", "2", "--json"});
  ASSERT_EQ(run.exitCode, 4) << run.err;
  const json document = Document(run);
  EXPECT_EQ(document.value("outcome", ""), "timeout");
  EXPECT_EQ(document.value("exitStatus", -1), 4);
  // Has to be fatal: back() on an empty array is undefined.
  ASSERT_FALSE(document["errors"].empty());
  EXPECT_NE(document["errors"].back().get<std::string>().find("timed out"), std::string::npos);
  // The wait for the missing reply counts as operation time, so this test takes more than a second
  // to run.
  EXPECT_GT(document["timings"].value("operationSeconds", 0.0), 1.0);
}

TEST(Json, RefusedFiles) {
  Files files;
  // 256 bytes past the 8 KB flash of an STM8S003F3.
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0xA100", "-constant", "0x55", "-o", "big.hex", "-intel"}));
  files.Write("bad.hex", ":10800000000102030405060708090A0B0C0D0E0FF8\n:0480100011ZZ\n");
  // big.hex is 0x2100 bytes long and the flash takes 0x2000 of them, up to 0x9FFF. That leaves
  // 0x100, or 256, outside, beginning at 0xA000.
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"big.hex",
       "256 data bytes outside the flash and EEPROM of the chip STM8S003F3, the first "
       "at 0x0000A000"},
      {"bad.hex", "bad.hex, line 2: invalid character 'Z'"},
  };
  for (const auto& c : cases) {
    const CliResult run = RunCli(
        {"program", "--simulate", "--chip", "STM8S003F3", "--file", files.path(c.file), "--json"});
    ASSERT_EQ(run.exitCode, 6) << run.err;
    const json document = Document(run);
    EXPECT_EQ(document.value("outcome", ""), "bad-input");
    // The key is present but null, which a script can tell from the 0 of a passed run.
    EXPECT_TRUE(document["resultCode"].is_null());
    ASSERT_EQ(document["errors"].size(), 1u) << run.out;
    EXPECT_NE(document["errors"][0].get<std::string>().find(c.error), std::string::npos) << run.out;
  }
  // What is refused without --allow-outside is programmed with it, the rest left out.
  const CliResult allowed = RunCli({"program", "--simulate", "--chip", "STM8S003F3", "--file",
                                    files.path("big.hex"), "--allow-outside", "--json"});
  EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
  EXPECT_EQ(Document(allowed).value("outcome", ""), "passed");
}

TEST(Json, CatalogueProgrammerAndUsageErrors) {
  const json chips = Document(RunCli({"chips", "--family", "stm8", "--json"}));
  // Guards the loop below: with an empty series list no family would be compared, and the test
  // would pass without having seen a chip.
  bool found = false;
  for (const json& series : chips["series"]) {
    EXPECT_EQ(series.value("family", ""), "STM8");
    for (const json& chip : series["chips"]) found = found || chip == "STM8S105C6";
  }
  EXPECT_TRUE(found) << chips.dump();

  const CliResult identify = RunCli({"identify", "--simulate", "--json"});
  ASSERT_EQ(identify.exitCode, 0) << identify.err;
  EXPECT_NE(Document(identify)["programmer"].value("model", "").find("SIM"), std::string::npos)
      << identify.out;

  // --json comes after the unknown option and must still take effect, so a script gets a document
  // even for a command line that was refused.
  const CliResult usage = RunCli({"program", "--bogus", "--json"});
  EXPECT_EQ(usage.exitCode, 2);
  const json document = Document(usage);
  EXPECT_EQ(document.value("outcome", ""), "usage-error");
  EXPECT_NE(document["errors"][0].get<std::string>().find("--bogus"), std::string::npos);
}

// info with a chip shows the checksums the programming run logs, and the data outside.
TEST(Info, ChecksumsMatchTheRunAndDataOutsideIsListed) {
  // Three pieces with gaps: 256 bytes at 0x8000, 16 at 0x8200 and 8 at 0xA000. The last lies just
  // past the 8 KB flash of the STM8S003F3, so it counts as a range of the file and also as outside
  // data.
  Files files;
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({"-generate", "0x8000", "0x8100", "-repeat-string", "info ", "-generate", "0x8200",
                  "0x8210", "-constant", "1", "-generate", "0xA000", "0xA008", "-constant", "2",
                  "-o", "prog.hex", "-intel"}));
  const CliResult info = RunCli({"info", files.path("prog.hex"), "--chip", "STM8S003F3", "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const json document = Document(info);
  EXPECT_EQ(document.value("bytes", 0), 0x100 + 0x10 + 8);
  ASSERT_EQ(document["ranges"].size(), 3u);
  ASSERT_EQ(document["holes"].size(), 2u);
  EXPECT_EQ(document["holes"][0].value("first", 0), 0x8100);
  // "last" is inclusive: the next piece starts at 0x8200, so the hole ends at 0x81FF.
  EXPECT_EQ(document["holes"][0].value("last", 0), 0x81FF);
  EXPECT_EQ(document.value("outsideBytes", 0), 8);
  EXPECT_EQ(document["outside"][0].value("first", 0), 0xA000);

  // --allow-outside is needed because of the 8 bytes at 0xA000; without it the run would be
  // refused and log no checksum.
  const CliResult program = RunCli({"program", "--simulate", "--chip", "STM8S003F3", "--file",
                                    files.path("prog.hex"), "--allow-outside"});
  ASSERT_EQ(program.exitCode, 0) << program.err;
  // Built from the number info reported, in the form of the log line, so the two commands are
  // compared with each other and no checksum is fixed in the test.
  const std::string sum =
      Format("主 Flash CheckSum  = 0x%04X", document["chip"].value("flashSum", 0));
  EXPECT_NE(program.out.find(sum), std::string::npos) << sum << "\n" << program.out;

  // Without a chip: the file alone, in words.
  const CliResult plain = RunCli({"info", files.path("prog.hex")});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("Bytes: 280 in 3 ranges"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("0x00008100 to 0x000081FF (256 bytes)"), std::string::npos) << plain.out;
}

}  // namespace
}  // namespace tarkon::clitest
