// The command line: what it accepts, how it normalises the numbers, and what it refuses
// (exit status 2, one line naming the problem) before any programmer is looked for.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "cli/CliOptions.h"

namespace tarkon::clitest {
namespace {

using cli::CliOptions;
using cli::ParseCliOptions;

// The arguments are a vector of views, so a test can write its command line as a braced list. The
// views point at string literals, which live for the whole run.
bool Parse(std::vector<std::string_view> args, CliOptions& options, std::string& error) {
  return ParseCliOptions(args, options, error);
}

// Both ways of giving a value are mixed on purpose: "--sn=4096" in one argument and "--sn-step
// 0x10" in two. The expected results are the normalised forms, not the text that was typed.
TEST(CommandLine, NumbersAreTakenAsTheWindowFieldsHoldThem) {
  CliOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"auto", "--sn=4096", "--sn-step", "0x10", "--sn-addr", "0x800FFF0",
                     "--voltage", "3.3", "--count-limit", "1000", "--eeprom-write", "OFF",
                     "--sim-arg", "--no-reply", "--sim-arg=--log", "--count", "2"},
                    o, error))
      << error;
  EXPECT_EQ(o.command, "auto");
  // 4096 is 0x1000, held as hexadecimal padded to eight digits.
  EXPECT_EQ(o.serialNumber, "0x00001000");
  // The step goes the other way: hexadecimal 0x10 is held as the decimal text 16.
  EXPECT_EQ(o.serialStep, "16");
  EXPECT_EQ(o.serialAddress, "0x0800FFF0");
  // The voltage is held as the position of an item, where 3.3 is item 0, so a zero here is a real
  // choice.
  EXPECT_EQ(o.voltageItem, 0);
  EXPECT_EQ(o.countLimit, 1000);
  EXPECT_EQ(o.eepromWrite, false);
  // A value may itself start with dashes: the argument after --sim-arg is taken as its value and
  // not read as an option. Repeating the option appends, in the order given.
  EXPECT_EQ(o.simArgs, (std::vector<std::string>{"--no-reply", "--log"}));
  EXPECT_EQ(o.count, 2);
}

struct Refusal {
  std::vector<std::string_view> args;
  // A fragment that must occur in the message, so the rest of the wording may change freely.
  const char* error;
};

// The numeric rows sit just outside their ranges: 0x100000000 is one more than 4294967295, and
// 65536 one more than 65535. The paths d/../f.bin and ./f.bin differ as text but both come down to
// f.bin, so a plain string comparison of the two save options would miss the clash.
TEST(CommandLine, RefusesWhatItCannotTake) {
  const Refusal refusals[] = {
      {{}, "No command"},
      {{"frobnicate"}, "Unknown command"},
      {{"auto", "--frob"}, "Unknown option"},
      {{"auto", "--chip"}, "needs a value"},
      {{"auto", "--sn", "banana"}, "is not a number from 0 to 4294967295"},
      {{"auto", "--sn", "0x100000000"}, "is not a number"},
      {{"auto", "--sn-step", "65536"}, "from 0 to 65535"},
      {{"auto", "--count", "0"}, "from 1 to"},
      {{"auto", "--voltage", "12"}, "neither 3.3 nor 5"},
      {{"auto", "--family", "avr"}, "neither stm8 nor stm32"},
      {{"read", "--count", "3"}, "belong to the auto command"},
      {{"auto", "--save", "x.bin"}, "belong to the read command"},
      {{"auto", "--port", "/dev/x", "--simulate"}, "either --port or --simulate"},
      {{"auto", "--project", "a.prj", "--chip", "STM8S105C6"}, "cannot go with --project"},
      {{"auto", "verify"}, "Unexpected argument"},
      {{"read", "--save", "f.bin", "--save-eeprom", "f.bin"}, "name the same file"},
      {{"read", "--save", "d/../f.bin", "--save-eeprom", "./f.bin"}, "name the same file"},
      // Several programmers at once: auto only, each port once, one way of naming them.
      {{"read", "--port", "/dev/a", "--port", "/dev/b"}, "belong to the auto command"},
      {{"identify", "--all-ports"}, "belong to the auto command"},
      {{"auto", "--ports", "2"}, "goes with --simulate"},
      {{"auto", "--simulate", "--ports", "0"}, "from 1 to 32"},
      {{"auto", "--all-ports", "--port", "/dev/a"}, "neither --port nor --simulate"},
      {{"auto", "--all-ports", "--simulate"}, "neither --port nor --simulate"},
      {{"auto", "--port", "/dev/a", "--port", "/dev/b", "--port", "/dev/a"}, "named twice"},
      {{"auto", "--simulate", "--ports", "2", "--interactive"}, "does not go with several"},
  };
  for (const Refusal& r : refusals) {
    // Fresh options and a fresh message for each row, so nothing left by one refusal can satisfy
    // or upset the next.
    CliOptions o;
    std::string error;
    EXPECT_FALSE(Parse(r.args, o, error)) << r.error;
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
}

// These refusals depend on the chip: its family, flash range, EEPROM or supply voltage. They are
// checked on the running program. In the first serial number row, four bytes from 0xFFFE end at
// 0x10001, past the last flash address 0xFFFF.
TEST(CommandLine, JobsThatDoNotFitTheChipAreUsageErrors) {
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {{"auto"}, "needs a chip"},
      {{"auto", "--chip", "STM8S999"}, "not in the STM8 catalogue"},
      {{"auto", "--chip", "XYZ123"}, "give --family"},
      {{"auto", "--chip", "STM8S105C6", "--family", "stm32"}, "not in the STM32 catalogue"},
      {{"program", "--chip", "STM8S105C6"}, "needs an object file"},
      {{"blank", "--chip", "stm8s105c6"}, "for STM32 chips only"},
      {{"chip-id", "--chip", "STM8S105C6"}, "for STM32 chips only"},
      {{"verify-otp", "--chip", "STM32F103C8"}, "for STM32F2/F4 chips only"},
      {{"verify-otp", "--chip", "STM32F407VG"}, "needs the OTP data"},
      {{"read", "--chip", "STM32F103C8", "--save-eeprom", "e.bin"}, "has no data EEPROM"},
      {{"read", "--chip", "STM32L151C8", "--voltage", "5"}, "3.3 V only"},
      // A serial number the chip would get in part, nowhere, or the same on every chip.
      {{"auto", "--chip", "STM8S105C6", "--sn", "0x12345678", "--sn-addr", "0xFFFE"},
       "序列号地址 0x0000FFFE 至 0x00010001 不全在芯片的Flash范围 0x00008000 至 0x0000FFFF"},
      {{"auto", "--chip", "STM32F103C8", "--sn", "1"}, "序列号地址 0x0000FFF0 至 0x0000FFF3"},
      {{"download", "--chip", "STM8S105C6", "--sn-step", "0"}, "每个芯片都会得到相同的序列号"},
  };
  for (const auto& c : cases) {
    // Each row also names a port with no programmer behind it, so a job that slipped through the
    // checks would go on to the search, whose log line must not appear.
    const CliResult run = RunCli(c.args + QStringList{"--port", "/dev/null"});
    EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString() << "\n" << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(">查找设备"), std::string::npos) << "no connection attempt";
  }
}

TEST(CommandLine, ChipsListsBothFamiliesWithTheirCodes) {
  const CliResult run = RunCli({"chips"});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("STM8S105C6"), std::string::npos);
  EXPECT_NE(run.out.find("STM32F103C8"), std::string::npos);
  const CliResult stm32 = RunCli({"chips", "--family", "stm32"});
  // Absence alone would also hold for empty output, so the next line checks that the chosen family
  // is still listed.
  EXPECT_EQ(stm32.out.find("STM8S105C6"), std::string::npos);
  EXPECT_NE(stm32.out.find("STM32F103C8"), std::string::npos);
}

}  // namespace
}  // namespace tarkon::clitest
