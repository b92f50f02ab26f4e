// Option bytes that set read protection level 2 lock a chip for good: write-options, auto and
// download refuse them, before the programmer is contacted, unless --allow-permanent-lock is given.
#include <gtest/gtest.h>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

// An STM32F1-layout option image: RDP and its complement, then six value/complement pairs.
QByteArray Stm32F0Options(char rdp) {
  QByteArray bytes(16, '\x00');
  bytes[0] = rdp;
  bytes[1] = static_cast<char>(~rdp);
  for (int value = 2; value < 16; value += 2) bytes[value] = '\xFF';
  return bytes;
}

TEST(PermanentLock, WriteOptionsRefusesLevel2AndSaysWhy) {
  Files files;
  files.Write("lock.bin", Stm32F0Options('\xCC'));
  const CliResult refused = RunCli({"write-options", "--simulate", "--chip", "STM32F030F4",
                                    "--options", files.path("lock.bin")});
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_NE(refused.err.find("level 2 (0xCC at 0x1FFFF800)"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--allow-permanent-lock"), std::string::npos) << refused.err;

  const CliResult allowed = RunCli({"write-options", "--simulate", "--chip", "STM32F030F4",
                                    "--options", files.path("lock.bin"), "--allow-permanent-lock"});
  EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
}

TEST(PermanentLock, OtherProtectionLevelsAreWrittenWithoutTheOption) {
  Files files;
  files.Write("level1.bin", Stm32F0Options('\x00'));
  const CliResult result = RunCli({"write-options", "--simulate", "--chip", "STM32F030F4",
                                   "--options", files.path("level1.bin")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

// Level 2 on every writer: the automatic run writes the bytes itself, a download stores them in
// the programmer, which writes them to every chip it programs.
TEST(PermanentLock, AutoAndDownloadRefuseLevel2OnAnStm32F4) {
  Files files;
  files.Srec({"-generate", "0x08000000", "0x08000100", "-repeat-string", "lock", "-o", "prog.hex",
              "-intel"});
  QByteArray options(16, '\xFF');
  options[1] = '\xCC';  // byte 1 is the RDP byte of the STM32F2/F4
  files.Write("lock.bin", options);
  const QStringList job{"--simulate",           "--chip",    "STM32F407VG",         "--file",
                        files.path("prog.hex"), "--options", files.path("lock.bin")};
  for (const char* command : {"auto", "download"}) {
    SCOPED_TRACE(command);
    const CliResult refused = RunCli(QStringList{command} + job);
    EXPECT_EQ(refused.exitCode, 2) << refused.err;
    EXPECT_NE(refused.err.find("0x1FFFC001"), std::string::npos) << refused.err;
    const CliResult allowed = RunCli(QStringList{command, "--allow-permanent-lock"} + job);
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
  }
  // Commands that do not write option bytes are not held back.
  const CliResult program = RunCli(QStringList{"program"} + job);
  EXPECT_EQ(program.exitCode, 0) << program.err;
}

}  // namespace
}  // namespace tarkon::clitest
