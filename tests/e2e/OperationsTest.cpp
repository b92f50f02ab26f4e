// Every operation command on one chip of each line, from the command to its last log line,
// against the simulated programmer: the log, the gauge, the end of the operation and what
// the chip (or the image) holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/chips/ChipLine.h"
#include "core/options/OptionImage.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::FirstDifference;
using testing::LowerHexBytes;
using testing::SimBench;
using Lines = std::vector<std::string>;

// What the chip has besides its flash, as far as the job sends it.
enum class Extra { None, Eeprom, Otp };

struct ChipCase {
  const char* name;
  bool stm8;
  Extra extra;
};

void PrintTo(const ChipCase& c, std::ostream* os) {
  *os << c.name;
}

const ChipCase kChips[] = {
    {"STM8S105C6", true, Extra::Eeprom},    // 0xD6: 32 KB, 1024 bytes of EEPROM at 0x4000
    {"STM8L101F3", true, Extra::None},      // 0xE0: 8 KB, no EEPROM
    {"STM8L152C6", true, Extra::Eeprom},    // 0xE5: 32 KB, 1024 bytes of EEPROM at 0x1000
    {"STM32F051R8", false, Extra::None},    // 0x10: 64 KB
    {"STM32F103C8", false, Extra::None},    // 0x07: 64 KB
    {"STM32L151CB", false, Extra::Eeprom},  // 0x20: 128 KB, 4096 bytes of EEPROM, ticked
    {"STM32L151RD", false, Extra::Eeprom},  // 0x20: 384 KB, three 4 KB blocks of EEPROM
    {"STM32F407VG", false, Extra::Otp},     // 0x45: 1024 KB, OTP data, ticked
    {"STM32F429ZI", false, Extra::None},    // 0x4A: 2048 KB, the upper megabyte included
};

class ChipOperations : public ::testing::TestWithParam<ChipCase> {
 protected:
  SimBench bench;

  void SetUp() override {
    const ChipCase& c = GetParam();
    bench.Choose(c.stm8, c.name);
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    if (c.extra == Extra::Eeprom) {
      bench.controls().EnWrtEep = true;
      bench.FillEeprom();
    } else if (c.extra == Extra::Otp) {
      bench.controls().EnWrtEep = true;
      bench.FillOtp();
    }
  }

  Extra extra() const { return GetParam().extra; }

  // The lines of a program step behind its start line.
  Lines ProgramLines() const {
    Lines lines;
    if (extra() == Extra::Eeprom) lines.push_back(">芯片 ：写EEP Data！");
    if (extra() == Extra::Otp) lines.push_back(">芯片 ：写OTP Memory！");
    lines.push_back(">芯片 ：编程操作成功！");
    return lines;
  }

  // The lines of a verify step behind its start line.
  Lines VerifyLines() const {
    if (extra() == Extra::Eeprom) {
      return {">芯片 ：Flash数据校验成功！", ">芯片 ：开始EEP数据校验......",
              ">芯片 ：EEP数据校验成功！"};
    }
    return {">芯片 ：Flash数据校验成功！"};
  }

  void ExpectEndedWell() {
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_EQ(bench.presenter.gaugeFailed, false);
    EXPECT_EQ(bench.presenter.gaugeProgress, bench.presenter.gaugeMaximum);
  }

  // Flash, and the EEPROM or OTP the job sends, hold what the image holds.
  void ExpectChipHoldsImage() {
    const SimulatedChip& chip = bench.chip();
    EXPECT_EQ(FirstDifference(chip.Flash(), bench.ImageFlash()), -1);
    if (extra() == Extra::Eeprom) {
      ASSERT_GE(chip.Eeprom().size(), bench.job().EepSize);
      EXPECT_EQ(FirstDifference(chip.Eeprom().first(bench.job().EepSize), bench.ImageEeprom()), -1);
    }
    if (extra() == Extra::Otp) {
      EXPECT_EQ(FirstDifference(chip.Otp(), bench.job().OtpImage), -1);
    }
  }

  // The rows redrawn in a view (each call names a row and the one after it) are the rows
  // first..first + count - 1.
  void ExpectRowsRedrawn(HexViewId view, uint32_t first, uint32_t count) {
    std::set<uint32_t> redrawn;
    for (const auto& [shown, offset] : bench.presenter.refreshedRows) {
      if (shown != view) continue;
      redrawn.insert(offset / 16);
      if (offset / 16 + 1 < first + count) redrawn.insert(offset / 16 + 1);
    }
    ASSERT_FALSE(redrawn.empty());
    EXPECT_EQ(*redrawn.begin(), first);
    EXPECT_EQ(*redrawn.rbegin(), first + count - 1);
    EXPECT_EQ(redrawn.size(), count);
  }

  static Lines Join(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

TEST_P(ChipOperations, ProgramWritesFlashAndTheExtraArea) {
  EXPECT_EQ(bench.Do(&Engine::SpdBtnProgClick), Join({">开始芯片编程 ......"}, ProgramLines()));
  ExpectEndedWell();
  ExpectChipHoldsImage();
}

TEST_P(ChipOperations, VerifyAfterProgramSucceeds) {
  bench.Do(&Engine::SpdBtnProgClick);
  EXPECT_EQ(bench.Do(&Engine::SpdBtnVerifyClick),
            Join({">开始Flash数据校验......"}, VerifyLines()));
  ExpectEndedWell();
}

TEST_P(ChipOperations, AutomaticRunProgramsVerifiesAndWritesOptionBytes) {
  Lines expected = GetParam().stm8
                       ? Lines{">开始编程 ......"}
                       : Lines{">芯片查空......", ">芯片 ：芯片为空！", ">芯片 ：开始芯片编程..."};
  expected = Join(expected, ProgramLines());
  expected.push_back(">芯片 ：开始Flash数据校验......");
  expected = Join(expected, VerifyLines());
  expected = Join(expected, {">芯片 ：写Option Byte......", ">芯片 ：写Option Byte操作成功！"});

  EXPECT_EQ(bench.Do(&Engine::AutoSpdBtnClick), expected);
  ExpectEndedWell();
  ExpectChipHoldsImage();
  EXPECT_EQ(FirstDifference(bench.chip().OptionBytes(), bench.job().OptionImage), -1);
  EXPECT_EQ(bench.job().OnlineCount, 1);
  EXPECT_EQ(bench.presenter.statusPanels[3], "联机计数器：1");
}

TEST_P(ChipOperations, ReadChipMemoryBringsTheChipIntoTheImage) {
  bench.Do(&Engine::SpdBtnProgClick);
  const std::vector<uint8_t> flash(bench.ImageFlash().begin(), bench.ImageFlash().end());
  const std::vector<uint8_t> eeprom(bench.ImageEeprom().begin(), bench.ImageEeprom().end());
  JobState& job = bench.job();
  std::fill(job.MainImage.begin(), job.MainImage.end(), uint8_t{0x5A});
  job.ObjectLoaded = 0;

  const Lines lines = bench.Do(&Engine::ReadChipMemory1Click);
  Lines expected = {">读取芯片Main Flash......", ">芯片 ：Main Flash读取成功！"};
  if (job.EepSize != 0) expected.push_back(">芯片 ：读取EEP数据成功！");
  expected = Join(expected, FormatRangeReport(job).lines);
  EXPECT_EQ(lines, expected);
  ExpectEndedWell();
  EXPECT_EQ(job.ObjectLoaded, 1);
  EXPECT_EQ(FirstDifference(bench.ImageFlash(), flash), -1);
  EXPECT_EQ(FirstDifference(bench.ImageFlash(), bench.chip().Flash()), -1);
  // Every row the read wrote was redrawn in its view as its block came in, and no other.
  const bool stm32 = job.IsStm32 != 0;
  ExpectRowsRedrawn(HexViewId::Flash, ImageRowOf(job.ChipFlashStart, stm32), job.FlashSizeKB * 64U);
  if (job.EepSize != 0 && !IsStm32F2F4(job)) {
    ExpectRowsRedrawn(HexViewId::Eep, ImageRowOf(job.ChipEepStart, stm32), job.EepSize / 16U);
  }
  if (job.EepSize != 0) {
    EXPECT_EQ(FirstDifference(bench.ImageEeprom(), bench.chip().Eeprom().first(job.EepSize)), -1);
    if (extra() == Extra::Eeprom) {
      EXPECT_EQ(FirstDifference(bench.ImageEeprom(), eeprom), -1);
    }
  }
}

TEST_P(ChipOperations, EraseLeavesABlankChip) {
  bench.Do(&Engine::SpdBtnProgClick);
  EXPECT_EQ(bench.Do(&Engine::SpdBtnEraseClick),
            (Lines{">执行芯片擦除......", ">芯片 ：擦除芯片操作成功！"}));
  ExpectEndedWell();
  const SimulatedChip& chip = bench.chip();
  const auto erased = [&](uint8_t b) { return b == chip.ErasedValue(); };
  EXPECT_TRUE(std::all_of(chip.Flash().begin(), chip.Flash().end(), erased));
  EXPECT_TRUE(std::all_of(chip.Eeprom().begin(), chip.Eeprom().end(), erased));

  EXPECT_EQ(bench.Do(&Engine::SpdBtnBlankChkClick),
            (Lines{">芯片查空......", ">芯片 ：芯片为空！"}));
  ExpectEndedWell();
}

TEST_P(ChipOperations, OptionBytesGoToTheChipAndComeBack) {
  EXPECT_EQ(bench.Do(&Engine::SpdBtnWrtOPBClick),
            (Lines{">写Option Byte ......", ">芯片 ：写Option Byte操作成功！"}));
  ExpectEndedWell();
  EXPECT_EQ(FirstDifference(bench.chip().OptionBytes(), bench.job().OptionImage), -1);

  // Bytes 8 and 9 are read back on every line; the chip's values replace the edited ones.
  JobState& job = bench.job();
  job.OptionImage[8] ^= 0x11;
  job.OptionImage[9] ^= 0x22;
  const bool stm8 = GetParam().stm8;
  const Lines lines = bench.Do(&Engine::ReadOptionByte1Click);
  const std::string summary = OptionSummaryLine(job, stm8);
  EXPECT_EQ(lines, (Lines{">读Option Byte ......", summary, summary}));
  ExpectEndedWell();
  EXPECT_EQ(job.OptionImage[8], bench.chip().OptionBytes()[8]);
  EXPECT_EQ(job.OptionImage[9], bench.chip().OptionBytes()[9]);
}

TEST_P(ChipOperations, ReadChipIdLogsTheTwelveUniqueIdBytes) {
  const Lines lines = bench.Do(&Engine::ReadSTM32xChipID1Click);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], ">读取芯片......");
  EXPECT_EQ(lines[1], ">芯片 ：UID=" + LowerHexBytes(bench.chip().UniqueId()));
  EXPECT_EQ(lines[1].size(), std::string(">芯片 ：UID=").size() + 12 * 3);
  ExpectEndedWell();
}

TEST_P(ChipOperations, DownloadStoresFlashAndTheExtraAreaInTheProgrammer) {
  EXPECT_EQ(bench.Do(&Engine::SpdBtnDownLoadClick), (Lines{">下载数据......", ">下载操作成功！"}));
  ExpectEndedWell();
  const auto& stored = bench.programmer().Job();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(FirstDifference(stored->Flash, bench.ImageFlash()), -1);
  if (extra() == Extra::Eeprom) {
    EXPECT_EQ(FirstDifference(std::span<const uint8_t>(stored->Eeprom).first(bench.job().EepSize),
                              bench.ImageEeprom()),
              -1);
  }
  // Every STM32F2/F4 configuration block carries the OTP data, ticked or not.
  EXPECT_EQ(stored->Config.HasOtp, IsStm32F2F4(bench.job()));
  if (stored->Config.HasOtp) {
    EXPECT_EQ(FirstDifference(stored->Config.Otp, bench.job().OtpImage), -1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLine, ChipOperations, ::testing::ValuesIn(kChips),
                         [](const ::testing::TestParamInfo<ChipCase>& param) {
                           return std::string(param.param.name);
                         });

// The OTP commands exist for STM32F2/F4 only.
TEST(OtpCommands, WriteAndVerifyOtpMemoryOnAnStm32F4) {
  SimBench bench;
  bench.Choose(false, "STM32F407VG");
  bench.LoadPattern(64 * 1024);
  bench.FillOtp();
  EXPECT_EQ(bench.Do(&Engine::WriteOTPMemory1Click),
            (Lines{">编程OTP Memory......", ">芯片 ：写OTP数据操作成功！"}));
  EXPECT_EQ(bench.job().OperationActive, 0);
  EXPECT_EQ(bench.presenter.gaugeFailed, false);
  EXPECT_EQ(FirstDifference(bench.chip().Otp(), bench.job().OtpImage), -1);
  // The OTP block carries the write argument 0x500F.
  ASSERT_FALSE(bench.records.empty());
  EXPECT_EQ(bench.records.back().Command, 0x99);
  EXPECT_EQ(bench.records.back().Argument, 0x500F);

  EXPECT_EQ(bench.Do(&Engine::VerifyOTPMemory1Click),
            (Lines{">校验OTP Memory......", ">芯片 ：Flash数据校验成功！"}));
  EXPECT_EQ(bench.job().OperationActive, 0);
  EXPECT_EQ(bench.presenter.gaugeFailed, false);
  EXPECT_EQ(bench.records.back().Command, 0x9D);
  EXPECT_EQ(bench.records.back().Argument, 0x000F);
}

}  // namespace
}  // namespace tarkon
