// auto --count: a production batch, one serial number per chip, a tally at the end.
#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <set>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

class Batch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x8000", "0x10000", "-repeat-string",
                                        "batch ", "-o", "prog.hex", "-intel"}));
  }
  QStringList Auto(const QStringList& more) const {
    return QStringList{"auto",
                       "--port",
                       sim.port(),
                       "--chip",
                       "STM8S105C6",
                       "--file",
                       files.path("prog.hex"),
                       "--sn",
                       "0x1000",
                       "--sn-addr",
                       "0xFFF0"} +
           more;
  }
  Files files;
  SimProgram sim;
};

std::set<std::string> Checksums(const std::string& out) {
  std::set<std::string> sums;
  const std::regex line(">主 Flash CheckSum  = (0x[0-9A-F]{8})");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it) {
    sums.insert((*it)[1]);
  }
  return sums;
}

TEST_F(Batch, ThreeChipsGetThreeSerialNumbers) {
  const CliResult run = RunCli(Auto({"--count", "3", "--no-wait"}));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Chip 1: passed, serial number 0x00001000"), std::string::npos);
  EXPECT_NE(run.out.find("Chip 2: passed, serial number 0x00001001"), std::string::npos);
  EXPECT_NE(run.out.find("Chip 3: passed, serial number 0x00001002"), std::string::npos);
  EXPECT_NE(run.out.find("\n3 passed, 0 failed\n"), std::string::npos) << run.out;
  // Each number changed the image: three different flash checksums.
  EXPECT_EQ(Checksums(run.out).size(), 3U) << run.out;

  // The last chip holds the last number, most significant byte first.
  const CliResult read = RunCli(
      {"read", "--port", sim.port(), "--chip", "STM8S105C6", "--save", files.path("chip.bin")});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const QByteArray chip = files.Read("chip.bin");
  ASSERT_EQ(chip.size(), 32 * 1024);
  EXPECT_EQ(chip.mid(0x7FF0, 4), QByteArray::fromHex("00001002"));
}

TEST_F(Batch, WaitsForEnterBeforeEachNextChipAndStopsOnQ) {
  const CliResult run = RunCli(Auto({"--count", "3", "--sn-order", "lsb"}), "\nq\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.err.find("Insert chip 2 of 3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Insert chip 3 of 3"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("\n2 passed, 0 failed\n"), std::string::npos) << run.out;
}

TEST_F(Batch, FailedChipKeepsItsNumberForTheNext) {
  // Request 1 is the identification and an STM8S105C6 run takes 19 requests (8 flash and 1
  // EEPROM block programmed, the same verified, the option bytes): request 21 opens chip 2.
  SimProgram failing({"--result", "69", "--result-on", "21"});
  const CliResult run =
      RunCli({"auto", "--port", failing.port(), "--chip", "STM8S105C6", "--file",
              files.path("prog.hex"), "--sn", "0x1000", "--count", "3", "--no-wait"});
  EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
  EXPECT_NE(run.out.find("Chip 2: failed, serial number 0x00001001"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Chip 3: passed, serial number 0x00001001"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n2 passed, 1 failed\n"), std::string::npos) << run.out;
}

// Ctrl-C in the middle of a batch: the chip in progress stops after its current request and
// counts as failed, the tally is printed, the status is 130, and no further chip is started.
TEST(BatchInterrupt, CtrlCPrintsTheTallyAndEndsWith130) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x10000", "-repeat-string", "batch ", "-o", "prog.hex", "-intel"}));
  SimProgram sim({"--delay-ms", "50"});
  QProcess cli;
  cli.start(TARKON_CLI_PROGRAM, {"auto", "--port", sim.port(), "--chip", "STM8S105C6", "--file",
                                 files.path("prog.hex"), "--count", "5", "--no-wait"});
  ASSERT_TRUE(cli.waitForStarted());
  QByteArray out;
  while (!out.contains("Chip 1: passed") && cli.waitForReadyRead(10000)) {
    out += cli.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains("Chip 1: passed")) << out.toStdString();
  // Chip 2 under way.
  const auto chip2Started = [&] {
    return out.indexOf(">开始编程 ......", out.indexOf("Chip 1: passed")) >= 0;
  };
  while (!chip2Started() && cli.waitForReadyRead(5000)) out += cli.readAllStandardOutput();
  ASSERT_TRUE(chip2Started()) << out.toStdString();
  ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
  ASSERT_TRUE(cli.waitForFinished(10000));
  out += cli.readAllStandardOutput();
  const std::string text = out.toStdString();
  EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(cli.exitCode(), 130) << text << cli.readAllStandardError().toStdString();
  EXPECT_NE(text.find("Chip 2: failed"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1 passed, 1 failed\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Chip 3"), std::string::npos) << text;
}

}  // namespace
}  // namespace tarkon::clitest
