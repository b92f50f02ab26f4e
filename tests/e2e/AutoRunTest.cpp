#include <gtest/gtest.h>

#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::SimBench;

TEST(Connection, IdentifiesTheSimulatedProgrammer) {
  SimBench bench;
  EXPECT_EQ(bench.job().DeviceConnected, 1);
  EXPECT_EQ(bench.job().OperationCode, 48);
  EXPECT_TRUE(bench.presenter.Logged(">找到设备：TARKONST8-PRG SIM 1.0!"));
  EXPECT_TRUE(bench.presenter.Logged(">编程器没有设定序列号！"));
}

TEST(AutoRun, Stm8ProgramsFlashAndEepromVerifiesAndWritesOptions) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  const std::vector<std::string> expected = {">开始编程 ......",
                                             ">芯片 ：写EEP Data！",
                                             ">芯片 ：编程操作成功！",
                                             ">芯片 ：开始Flash数据校验......",
                                             ">芯片 ：Flash数据校验成功！",
                                             ">芯片 ：开始EEP数据校验......",
                                             ">芯片 ：EEP数据校验成功！",
                                             ">芯片 ：写Option Byte......",
                                             ">芯片 ：写Option Byte操作成功！"};
  EXPECT_EQ(bench.LogSince(mark), expected);
  const SimulatedChip* chip = bench.programmer().Chip();
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(bench.job().OnlineCount, 1);
  EXPECT_EQ(bench.presenter.statusPanels[3], "联机计数器：1");
  EXPECT_EQ(bench.presenter.gaugeColour, GaugeColour::Blue);
}

TEST(AutoRun, Stm32ErasesANonBlankChipFirst) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  Faults faults;
  faults.notBlank = true;
  bench.programmer().SetFaults(faults);
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  const std::vector<std::string> expected = {">芯片查空......",
                                             ">芯片 ：芯片不为空！",
                                             ">芯片 ：芯片擦除......",
                                             ">芯片 ：擦除芯片操作成功！",
                                             ">芯片 ：开始芯片编程...",
                                             ">芯片 ：编程操作成功！",
                                             ">芯片 ：开始Flash数据校验......",
                                             ">芯片 ：Flash数据校验成功！",
                                             ">芯片 ：写Option Byte......",
                                             ">芯片 ：写Option Byte操作成功！"};
  EXPECT_EQ(bench.LogSince(mark), expected);
}

}  // namespace
}  // namespace tarkon
