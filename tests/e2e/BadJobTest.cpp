// Jobs that would hurt a chip or never end are stopped before the programmer sees a request:
// a serial number that does not fit where the chip is programmed from, an increment that
// numbers every chip alike, and sizes no chip has.
#include <gtest/gtest.h>

#include <string>

#include "SimBench.h"

namespace tarkon::testing {
namespace {

struct SerialCase {
  const char* chip;
  bool stm8;
  const char* address;
  bool eepromWrite;
  bool accepted;
};

void PrintTo(const SerialCase& c, std::ostream* os) {
  *os << c.chip << " " << c.address << (c.eepromWrite ? " with EEPROM" : "");
}

class SerialAddress : public ::testing::TestWithParam<SerialCase> {};

// An automatic run with online numbers either writes all four bytes to the chip or sends
// nothing at all.
TEST_P(SerialAddress, IsTakenOnlyWhenAllFourBytesReachTheChip) {
  const SerialCase& c = GetParam();
  SimBench bench;
  bench.Choose(c.stm8, c.chip);
  bench.LoadPattern(4096);
  Controls& controls = bench.controls();
  controls.EnWrtEep = c.eepromWrite;
  controls.CheckBoxSN = true;
  bench.engine.CheckBoxSNClick();
  controls.ChkBoxPCSN = true;
  controls.SNEdit = "0x12345678";
  controls.AddrEdit = c.address;
  const std::size_t before = bench.requests;
  bench.presenter.information.clear();
  const auto lines = bench.Do(&Engine::AutoSpdBtnClick);
  if (c.accepted) {
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), ">芯片 ：写Option Byte操作成功！");
    EXPECT_EQ(controls.SNEdit, "0x12345679");
  } else {
    EXPECT_EQ(bench.requests, before);
    ASSERT_EQ(bench.presenter.information.size(), 1u);
    EXPECT_NE(bench.presenter.information[0].find("序列号不能完整写入芯片"), std::string::npos)
        << bench.presenter.information[0];
    EXPECT_EQ(controls.SNEdit, "0x12345678");
    EXPECT_EQ(bench.job().OperationActive, 0);
  }
}

// STM8S105C6: flash 0x8000-0xFFFF, EEPROM 0x4000-0x43FF. STM32F103C8: flash
// 0x08000000-0x0800FFFF. STM32L151C8: EEPROM 0x08080000-0x08080FFF.
INSTANTIATE_TEST_SUITE_P(
    Edges, SerialAddress,
    ::testing::Values(SerialCase{"STM8S105C6", true, "0x8000", true, true},
                      SerialCase{"STM8S105C6", true, "0x7FFF", true, false},
                      SerialCase{"STM8S105C6", true, "0xFFFC", true, true},
                      SerialCase{"STM8S105C6", true, "0xFFFD", true, false},
                      SerialCase{"STM8S105C6", true, "0xFFFE", true, false},
                      SerialCase{"STM8S105C6", true, "0x4000", true, true},
                      SerialCase{"STM8S105C6", true, "0x4000", false, false},
                      SerialCase{"STM8S105C6", true, "0x43FC", true, true},
                      SerialCase{"STM8S105C6", true, "0x43FD", true, false},
                      SerialCase{"STM8S105C6", true, "0x3FFF", true, false},
                      SerialCase{"STM8S105C6", true, "0xFFFFFFFE", true, false},
                      SerialCase{"STM32F103C8", false, "0x08000000", false, true},
                      SerialCase{"STM32F103C8", false, "0x07FFFFFF", false, false},
                      SerialCase{"STM32F103C8", false, "0x0800FFFC", false, true},
                      SerialCase{"STM32F103C8", false, "0x0800FFFD", false, false},
                      SerialCase{"STM32F103C8", false, "0x0000FFF0", false, false},
                      SerialCase{"STM32L151C8", false, "0x08080FFC", true, true},
                      SerialCase{"STM32L151C8", false, "0x08080FFD", true, false},
                      SerialCase{"STM32L151C8", false, "0x08080000", false, false}));

TEST(SerialIncrement, ZeroIsRefusedAsEveryChipWouldGetTheSameNumber) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(4096);
  Controls& controls = bench.controls();
  controls.CheckBoxSN = true;
  bench.engine.CheckBoxSNClick();
  controls.AddrEdit = "0xFFF0";
  for (const char* increment : {"0", "0x10000"}) {
    SCOPED_TRACE(increment);
    controls.GainEdit = increment;
    bench.presenter.information.clear();
    const std::size_t before = bench.requests;
    bench.Do(&Engine::SpdBtnDownLoadClick);
    EXPECT_EQ(bench.requests, before);
    ASSERT_EQ(bench.presenter.information.size(), 1u);
    EXPECT_NE(bench.presenter.information[0].find("每个芯片都会得到相同的序列号"),
              std::string::npos);
  }
  // With the serial-number function off the increment means nothing.
  controls.CheckBoxSN = false;
  bench.engine.CheckBoxSNClick();
  bench.Do(&Engine::SpdBtnDownLoadClick);
  EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
}

// Whatever the job says, no operation sends more blocks than the family's largest chip has.
TEST(BlockCount, ASizeNoChipHasEndsAfterTheLargestChipsBlocks) {
  const struct {
    const char* chip;
    bool stm8;
    uint16_t flashKB;
    std::size_t maxBlocks;  // of 4 KB
  } cases[] = {{"STM8S105C6", true, 65535, 128 / 4}, {"STM32F103C8", false, 65535, 2048 / 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    SimBench bench;
    bench.Choose(c.stm8, c.chip);
    bench.LoadPattern(4096);
    bench.controls().EnWrtEep = false;
    bench.job().FlashSizeKB = c.flashKB;
    bench.job().EepSize = 0;
    const std::size_t before = bench.requests;
    bench.engine.ReadChipMemory1Click();
    bench.Run();
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_LE(bench.requests - before, c.maxBlocks);
    EXPECT_GT(bench.requests - before, 0u);
  }
}

}  // namespace
}  // namespace tarkon::testing
