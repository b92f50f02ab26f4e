// What every operation command checks before it sends anything: a chip, data where it needs
// data, a programmer, no other operation running, and settings that are numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/Numbers.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::SimBench;
using Lines = std::vector<std::string>;
using Command = void (Engine::*)();

// Lists each operation command with the preconditions it is expected to check, and runs the whole
// table with one of them missing at a time: chip, data, programmer or a numeric setting. Refused
// issues a command that must stop, checks that nothing was sent, logged or left running, and hands
// back the message boxes for comparison. Commands that do not need the missing item must start
// instead, with exactly one request. A separate test covers a start during a running operation.
struct CommandCase {
  const char* name;
  Command command;
  bool needsData;
  // Whether the command reads the settings from the controls first, so that an increment that is
  // no number stops it.
  bool collectsSettings;
  bool otp;  // does nothing unless an STM32F2/F4 is chosen
  const char* startLine;
};

// The automatic run and the blank check share a start line because the automatic run begins with a
// blank check.
const CommandCase kCommands[] = {
    {"AutoSpdBtnClick", &Engine::AutoSpdBtnClick, true, true, false, ">芯片查空......"},
    {"SpdBtnDownLoadClick", &Engine::SpdBtnDownLoadClick, true, true, false, ">下载数据......"},
    {"SpdBtnBlankChkClick", &Engine::SpdBtnBlankChkClick, false, true, false, ">芯片查空......"},
    {"SpdBtnEraseClick", &Engine::SpdBtnEraseClick, false, true, false, ">执行芯片擦除......"},
    {"SpdBtnProgClick", &Engine::SpdBtnProgClick, true, true, false, ">开始芯片编程 ......"},
    {"SpdBtnVerifyClick", &Engine::SpdBtnVerifyClick, true, false, false,
     ">开始Flash数据校验......"},
    {"ReadOptionByte1Click", &Engine::ReadOptionByte1Click, false, true, false,
     ">读Option Byte ......"},
    {"SpdBtnWrtOPBClick", &Engine::SpdBtnWrtOPBClick, false, true, false, ">写Option Byte ......"},
    {"WriteOTPMemory1Click", &Engine::WriteOTPMemory1Click, true, true, true,
     ">编程OTP Memory......"},
    {"VerifyOTPMemory1Click", &Engine::VerifyOTPMemory1Click, false, true, true,
     ">校验OTP Memory......"},
    {"ReadChipMemory1Click", &Engine::ReadChipMemory1Click, false, false, false,
     ">读取芯片Main Flash......"},
    {"ReadSTM32xChipID1Click", &Engine::ReadSTM32xChipID1Click, false, false, false,
     ">读取芯片......"},
};

// Runs a command that must stop before sending anything; returns the boxes it showed.
Lines Refused(SimBench& bench, const CommandCase& c) {
  SCOPED_TRACE(c.name);
  // Emptied so that the returned boxes belong to this command alone; the log and the request count
  // are compared with marks instead.
  bench.presenter.information.clear();
  const std::size_t mark = bench.presenter.log.size();
  const std::size_t requests = bench.requests;
  (bench.engine.*c.command)();
  // Gives a request that was only delayed the chance to go out before the counts are compared.
  bench.Run();
  EXPECT_EQ(bench.requests, requests);
  EXPECT_TRUE(bench.LogSince(mark).empty());
  EXPECT_EQ(bench.job().OperationActive, 0);
  return bench.presenter.information;
}

TEST(Preconditions, WithoutAChipEveryCommandAsksForOne) {
  SimBench connected;
  SimBench unplugged;
  // With its port gone this bench lacks both chip and programmer, and the message must still be
  // the one about the chip: that check comes first.
  unplugged.link.portList.clear();
  unplugged.engine.FreshBtnClick();
  ASSERT_EQ(unplugged.job().DeviceConnected, 0);
  for (SimBench* bench : {&connected, &unplugged}) {
    for (const CommandCase& c : kCommands) {
      // The OTP commands stay silent here, as no STM32F2/F4 is chosen.
      const Lines expected = c.otp ? Lines{} : Lines{"请选择并确认芯片型号！"};
      EXPECT_EQ(Refused(*bench, c), expected) << c.name;
    }
  }
}

TEST(Preconditions, OtpCommandsDoNothingOutsideStm32F2F4) {
  const struct {
    bool stm8;
    const char* chip;
  } chips[] = {{true, "STM8S105C6"}, {false, "STM32F103C8"}, {false, "STM32L151CB"}};
  for (const auto& [stm8, chip] : chips) {
    SimBench bench;
    bench.Choose(stm8, chip);
    // Fills the whole flash, so missing data cannot be what stops the command.
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    for (const CommandCase& c : kCommands) {
      if (c.otp) {
        EXPECT_EQ(Refused(bench, c), Lines{}) << chip << " " << c.name;
      }
    }
  }
}

TEST(Preconditions, WithoutDataTheDataCommandsAskForAFileAndTheOthersStart) {
  for (const CommandCase& c : kCommands) {
    SCOPED_TRACE(c.name);
    // A new bench for each command, because one that starts leaves its operation running and would
    // block the next.
    SimBench bench;
    // An STM32F4, so the OTP commands take part as well.
    bench.Choose(false, "STM32F407VG");
    if (c.needsData) {
      EXPECT_EQ(Refused(bench, c), Lines{"请加载目标文件！"});
      continue;
    }
    const std::size_t mark = bench.presenter.log.size();
    const std::size_t requests = bench.requests;
    (bench.engine.*c.command)();
    EXPECT_EQ(bench.job().OperationActive, 1);
    // Run has not been called, so only the first request is out and the operation is still active.
    EXPECT_EQ(bench.requests, requests + 1);
    EXPECT_EQ(bench.LogSince(mark), Lines{c.startLine});
    EXPECT_TRUE(bench.presenter.information.empty());
  }
}

TEST(Preconditions, WithoutAProgrammerEveryCommandAsksForOne) {
  SimBench bench;
  bench.Choose(false, "STM32F407VG");
  bench.LoadPattern(64 * 1024);
  // The link is dropped only after chip and data are in place, leaving the programmer as the one
  // thing missing.
  bench.engine.SPCommRequestHangup();
  ASSERT_EQ(bench.job().DeviceConnected, 0);
  for (const CommandCase& c : kCommands) {
    EXPECT_EQ(Refused(bench, c), Lines{"请连接好设备！"}) << c.name;
  }
}

TEST(Preconditions, ASecondAutomaticRunWhileOneIsGoingIsIgnored) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  const std::size_t mark = bench.presenter.log.size();
  const std::size_t requests = bench.requests;
  bench.engine.AutoSpdBtnClick();
  bench.engine.AutoSpdBtnClick();  // the blank check has not been answered yet
  // A space key press during the run must not start anything either.
  bench.engine.FormKeyPress(' ');
  EXPECT_EQ(bench.requests, requests + 1);
  EXPECT_EQ(bench.LogSince(mark), Lines{">芯片查空......"});
  EXPECT_TRUE(bench.presenter.information.empty());
  bench.Run();
  const Lines lines = bench.LogSince(mark);
  // Counted again after the run has ended: the ignored starts were dropped, not queued for later.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ">芯片查空......"), 1);
  EXPECT_EQ(lines.back(), ">芯片 ：写Option Byte操作成功！");
  EXPECT_EQ(bench.job().OnlineCount, 1);
}

TEST(Preconditions, AnIncrementThatIsNoNumberBlocksTheCommandsThatCollectSettings) {
  // The increment is checked even with serial numbers switched off, so both settings must give the
  // same result.
  for (const bool serialNumbersOn : {false, true}) {
    SCOPED_TRACE(serialNumbersOn);
    for (const CommandCase& c : kCommands) {
      SimBench bench;
      bench.Choose(false, "STM32F407VG");
      bench.LoadPattern(64 * 1024);
      bench.controls().CheckBoxSN = serialNumbersOn;
      // G is no hexadecimal digit, so the text cannot be read as a number despite its 0x prefix.
      bench.controls().GainEdit = "0x1G";
      if (!c.collectsSettings) {
        const std::size_t requests = bench.requests;
        (bench.engine.*c.command)();
        // Verify and the two chip read commands do not collect settings, so they start in spite of
        // the bad increment.
        EXPECT_EQ(bench.requests, requests + 1) << c.name;
        EXPECT_TRUE(bench.presenter.information.empty()) << c.name;
        continue;
      }
      EXPECT_EQ(Refused(bench, c), Lines{NotAnIntegerMessage("0x1G")}) << c.name;
    }
  }
}

}  // namespace
}  // namespace tarkon
