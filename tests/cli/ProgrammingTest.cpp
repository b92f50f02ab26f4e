// Whole jobs through the real programs: an automatic run, then the flash read back and saved,
// compared byte for byte with the object data; a download into the programmer.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

struct Target {
  const char* chip;
  const char* object;  // file name: its extension chooses the reader
  const char* format;  // srec_cat output format
  const char* fill;    // the erased value the loader fills uncovered bytes with
  const char* first;   // the chip's flash range
  const char* end;     // exclusive
  QStringList data;    // srec_cat generators inside the flash range
};

void PrintTo(const Target& target, std::ostream* os) {
  *os << target.chip;
}

// Programs the target's object through an automatic run, reads the flash back and compares.
void CheckAutoRunReadBack(const Target& t, const QStringList& simArgs = {}) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(t.data + QStringList{"-o", t.object, t.format}));
  // What the chip must hold: the file's bytes over the family's fill, from the first address.
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({t.object, t.format, "-fill", t.fill, t.first, t.end, "-offset",
                  QString("-") + t.first, "-o", "expected.bin", "-binary"}));
  SimProgram sim(simArgs);
  ASSERT_FALSE(sim.port().isEmpty());

  const CliResult run =
      RunCli({"auto", "--port", sim.port(), "--chip", t.chip, "--file", files.path(t.object)});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(">芯片 ：Flash数据校验成功！"), std::string::npos);
  EXPECT_NE(run.out.find(">芯片 ：写Option Byte操作成功！"), std::string::npos);
  EXPECT_NE(run.out.find("1 passed, 0 failed"), std::string::npos);

  const CliResult read = RunCli(
      {"read", "--port", sim.port(), "--chip", t.chip, "--save", files.path("readback.bin")});
  ASSERT_EQ(read.exitCode, 0) << read.out << read.err;
  const QByteArray expected = files.Read("expected.bin");
  const QByteArray actual = files.Read("readback.bin");
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected);
}

const Target kStm8Target{"STM8S105C6",
                         "prog.hex",
                         "-intel",
                         "0x00",
                         "0x8000",
                         "0x10000",
                         {"-generate", "0x8000", "0xA000", "-repeat-string", "TarkonST8 STM8 ",
                          "-generate", "0xC000", "0xC321", "-repeat-data", "0x12", "0x34", "0x56"}};

class AutoRunReadBack : public testing::TestWithParam<Target> {};

TEST_P(AutoRunReadBack, FlashReadBackEqualsTheObjectData) {
  CheckAutoRunReadBack(GetParam());
}

// At the line's own rate, each reply reaching the host in an adapter's USB packets and its
// last partial packet held by the latency timer: the replies still come together whole.
TEST(AutoRunReadBackPaced, ThroughAnAdapterWithALatencyTimer) {
  CheckAutoRunReadBack(kStm8Target, {"--pace", "--latency-ms", "2"});
}

INSTANTIATE_TEST_SUITE_P(Families, AutoRunReadBack,
                         testing::Values(
                             // 32 KB STM8 with 1 KB EEPROM, Intel HEX with a gap.
                             kStm8Target,
                             // 128 KB STM32F1, S-records at both ends of the flash.
                             Target{"stm32f103rb",
                                    "prog.s19",
                                    "-motorola",
                                    "0xFF",
                                    "0x08000000",
                                    "0x08020000",
                                    {"-generate", "0x08000000", "0x08006000", "-repeat-string",
                                     "STM32 image ", "-generate", "0x0801F000", "0x08020000",
                                     "-repeat-data", "0xA5", "0x00"}}),
                         [](const testing::TestParamInfo<Target>& param) {
                           return param.index == 0 ? std::string("Stm8") : std::string("Stm32");
                         });

TEST(Download, StoresTheJobWithItsSettingsInTheProgrammer) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x8000", "0x10000", "-repeat-string",
                                      "download ", "-o", "prog.hex", "-intel"}));
  SimProgram sim;
  const CliResult run = RunCli({"download", "--port", sim.port(), "--chip", "STM8S105C6", "--file",
                                files.path("prog.hex"), "--sn", "0x2000", "--count-limit", "1000"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(">下载数据......"), std::string::npos);
  EXPECT_NE(run.out.find(">下载操作成功！"), std::string::npos);
  const std::string log = sim.log();
  EXPECT_EQ(Count(log, " 0x53 arg "), 1) << log;  // the configuration block
  EXPECT_EQ(Count(log, " 0x55 arg "), 8) << log;  // 32 KB in 4 KB blocks

  // The programmer now reports the serial number and count limit it was given.
  const CliResult identify = RunCli({"identify", "--port", sim.port()});
  ASSERT_EQ(identify.exitCode, 0) << identify.err;
  EXPECT_NE(identify.out.find(">编程器有设定序列号：0x00002000  "), std::string::npos)
      << identify.out;
  EXPECT_NE(identify.out.find(">编程器设定最大烧写次数:1000,已烧写0,剩余1000."), std::string::npos)
      << identify.out;
  // A pseudo-terminal has no latency setting; identify says so and still succeeds.
  EXPECT_NE(identify.out.find("Low-latency delivery: not available on this port"),
            std::string::npos)
      << identify.out;
}

// read --save onto a symbolic link writes the file it points to and keeps the link; onto
// /dev/stdout the bytes go to the output.
TEST(Read, SavesFollowLinksAndWriteDevicesInPlace) {
  Files files;
  files.Write("real.bin", "old");
  ASSERT_TRUE(QFile::link(files.path("real.bin"), files.path("link.bin")));
  const CliResult run =
      RunCli({"read", "--simulate", "--chip", "STM8S003F3", "--save", files.path("link.bin")});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(QFileInfo(files.path("link.bin")).isSymLink());
  EXPECT_EQ(files.Read("real.bin").size(), 8 * 1024);

  const CliResult out =
      RunCli({"read", "--simulate", "--chip", "STM8S003F3", "--save", "/dev/stdout"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  // A blank simulated chip reads 0x00: 8 KB of them among the log lines.
  EXPECT_NE(out.out.find(std::string(8 * 1024, '\0')), std::string::npos);
}

}  // namespace
}  // namespace tarkon::clitest
