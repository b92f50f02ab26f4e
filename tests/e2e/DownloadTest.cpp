// Downloading the job into the programmer: what the programmer decodes from the configuration
// block and stores from the data blocks must be what the host holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/chips/ChipLine.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::FirstDifference;
using testing::SimBench;
using Lines = std::vector<std::string>;

// Runs whole downloads against the simulated programmer and compares what it decoded and stored
// with the job the host holds. Each DownloadCase names a chip, its settings and the block requests
// expected; SetUp turns it into a loaded bench, and the two parameterised tests download it, one
// checking the stored job and the requests sent, the other the report on the next connection. The
// remaining tests build their own bench for the gauge and for settings left unset or at zero. In
// SetUp the chip must be chosen before the image is filled, because the fill size comes from the
// job.
struct DownloadCase {
  const char* chip;
  bool stm8;
  bool enWrtEep;
  const char* snAddress;
  // The requests after the configuration block: (command, argument) of the first ones and of
  // the last one.
  std::vector<std::pair<uint8_t, uint16_t>> firstBlocks;
  // The flash argument counts KB in steps of 4, so the last of 128 blocks carries 127 * 4 = 508.
  std::pair<uint8_t, uint16_t> lastBlock;
  std::size_t blockCount;
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
  *os << c.chip;
}

class DownloadedJobs : public ::testing::TestWithParam<DownloadCase> {
 protected:
  SimBench bench;

  void SetUp() override {
    const DownloadCase& c = GetParam();
    bench.Choose(c.stm8, c.chip);
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    bench.controls().EnWrtEep = c.enWrtEep;
    if (bench.job().EepSize != 0) bench.FillEeprom();
    if (IsStm32F2F4(bench.job())) bench.FillOtp();

    // Every setting away from its start value.
    Controls& controls = bench.controls();
    controls.ChkBoxAuto = true;
    // Neither time is a multiple of 30, so the test also pins the rounding: 500 / 30 = 16.67 must
    // arrive as 16 and 620 / 30 = 20.67 as 20.
    controls.SpinEditIn = 500;   // 16 units of 30 ms
    controls.SpinEditOut = 620;  // 20 units
    controls.CheckBoxCtrl = true;
    controls.SpinEditNum = 1000;
    controls.ChkBoxVDD = false;
    controls.RadioGrpRST = 2;
    // Arrives as 3, since the VDD time is cut down to whole tens, while the reset time of 7 below
    // arrives unchanged.
    controls.SpinEditVddTim = 35;
    controls.SpinEditRstTim = 7;
    controls.CheckBoxSN = true;
    bench.engine.CheckBoxSNClick();
    controls.SNEdit = "0x00ABCDEF";
    controls.GainEdit = "3";
    controls.AddrEdit = c.snAddress;
    // Longer than the programmer keeps: only the first 16 characters, "firmware_release", are
    // expected back.
    controls.ProductEdit = "firmware_release_v2.hex";
    controls.VerEdit = "";
    controls.DateEdit = "2024-05-17 10:20";
  }
};

TEST_P(DownloadedJobs, TheProgrammerHoldsWhatTheHostHolds) {
  const DownloadCase& c = GetParam();
  // The bench has already exchanged requests while connecting, so the position is noted to examine
  // only those of this download.
  const std::size_t first = bench.records.size();
  EXPECT_EQ(bench.Do(&Engine::SpdBtnDownLoadClick), (Lines{">下载数据......", ">下载操作成功！"}));
  EXPECT_EQ(bench.presenter.gaugeFailed, false);
  EXPECT_EQ(bench.job().OperationActive, 0);

  const JobState& job = bench.job();
  const auto& stored = bench.programmer().Job();
  ASSERT_TRUE(stored.has_value());
  const DecodedConfigBlock& d = stored->Config;
  // EEPROM is expected only when it is ticked and the chip has some; the size, start, interface
  // byte and stored data below all depend on this one condition.
  const bool eep = c.enWrtEep && job.EepSize != 0;

  EXPECT_EQ(d.SeriesCode, job.SeriesCode);
  EXPECT_EQ(d.ChipIndex, job.ChipIndex);
  EXPECT_EQ(d.FlashBytes, job.FlashSizeKB * 1024U);
  EXPECT_EQ(d.FlashSizeKB, job.FlashSizeKB);
  EXPECT_EQ(d.FlashKBCopy, job.FlashSizeKB);
  EXPECT_EQ(d.KBUnit, 1024);
  EXPECT_EQ(d.EepSize, eep ? job.EepSize : 0);
  // Only the low 16 bits of the start travel: 0x4000 stays as it is, while 0x08080000 would arrive
  // as 0.
  EXPECT_EQ(d.EepStart, eep ? static_cast<uint16_t>(job.ChipEepStart) : 0);
  EXPECT_EQ(d.ProgramFlags, job.ProgramFlags);
  // With EEPROM the flag sits in the high four bits above the interface code, so a flag of 1 and a
  // code of 2 would give 0x12.
  EXPECT_EQ(d.InterfaceByte, eep ? static_cast<uint8_t>(job.ExtraAreaFlag * 16 + job.InterfaceCode)
                                 : job.InterfaceCode);
  EXPECT_EQ(d.AutoDetect, 0x0F);
  EXPECT_EQ(d.PowerResetMode, 0x32);
  EXPECT_EQ(d.VddSettleTime, 3);
  EXPECT_EQ(d.ResetSettleTime, 7);
  EXPECT_EQ(d.ChipInUnits, 16);
  EXPECT_EQ(d.ChipOutUnits, 20);
  EXPECT_EQ(d.FlashCheck, job.FlashCheck);
  EXPECT_EQ(d.FlashSum, job.FlashSum);
  EXPECT_EQ(d.EepCheck, job.EepCheck);
  EXPECT_EQ(d.EepSum, job.EepSum);
  EXPECT_EQ(d.OptionCheck, job.OptionCheck);
  EXPECT_EQ(d.OptionSum, job.OptionSum);
  EXPECT_EQ(d.SnEnabled, 0x0F);
  EXPECT_EQ(d.SnMode, 4);
  EXPECT_EQ(d.SnIncrement, 3);
  EXPECT_EQ(d.SnAddress, std::stoul(c.snAddress, nullptr, 16));
  EXPECT_EQ(d.SnValue, 0x00ABCDEFu);
  EXPECT_EQ(d.CountControl, 0x0F);
  EXPECT_EQ(d.CountLimit, 1000);
  EXPECT_EQ(d.ChipName, c.chip);
  EXPECT_EQ(d.FileName, "firmware_release");
  EXPECT_EQ(d.Version, "?");
  EXPECT_EQ(d.Date, "2024-05-17 10:20");

  // Builds the expected 128-byte option area. On F2/F4 chips it holds four picked option bytes,
  // then the OTP data from index 500 on, which must fit in the 124 bytes left; what is not filled
  // stays zero. Other chips send their option image unchanged.
  std::array<uint8_t, 128> options{};
  if (IsStm32F2F4(job)) {
    options[0] = job.OptionImage[0];
    options[1] = job.OptionImage[1];
    options[2] = job.OptionImage[8];
    options[3] = job.OptionImage[9];
    std::copy(job.OtpImage.begin() + 500, job.OtpImage.end(), options.begin() + 4);
  } else {
    options = job.OptionImage;
  }
  EXPECT_EQ(d.OptionArea, options);
  EXPECT_EQ(d.HasOtp, IsStm32F2F4(job));
  if (d.HasOtp) {
    EXPECT_EQ(d.Otp, job.OtpImage);
  }

  EXPECT_EQ(FirstDifference(stored->Flash, bench.ImageFlash()), -1);
  // Adding 3 before dividing counts a part-filled block as a whole one: 8 KB gives 2 blocks, 10 KB
  // would give 3.
  EXPECT_EQ(stored->FlashBlocksReceived, (job.FlashSizeKB + 3U) / 4U);
  if (eep) {
    EXPECT_EQ(FirstDifference(std::span<const uint8_t>(stored->Eeprom).first(job.EepSize),
                              bench.ImageEeprom()),
              -1);
  } else {
    EXPECT_EQ(stored->EepromBlocksReceived, 0u);
  }

  // The configuration block opens the download; the data blocks follow in their order.
  const std::vector<RequestRecord> sent(bench.records.begin() + static_cast<std::ptrdiff_t>(first),
                                        bench.records.end());
  // The extra one is the configuration block. The count is asserted because the indexing below
  // relies on it, and a repeated or additional request would fail here too.
  ASSERT_EQ(sent.size(), 1 + c.blockCount);
  EXPECT_EQ(sent[0].Command, 0x53);
  // The OTP data makes the packet 528 bytes longer, 1562 against 1034.
  EXPECT_EQ(sent[0].PacketLength, IsStm32F2F4(job) ? 1562 : 1034);
  for (std::size_t i = 0; i < c.firstBlocks.size(); ++i) {
    EXPECT_EQ(sent[1 + i].Command, c.firstBlocks[i].first) << i;
    EXPECT_EQ(sent[1 + i].Argument, c.firstBlocks[i].second) << i;
  }
  EXPECT_EQ(sent.back().Command, c.lastBlock.first);
  EXPECT_EQ(sent.back().Argument, c.lastBlock.second);
}

// After the download the programmer reports the settings it now holds.
TEST_P(DownloadedJobs, TheProgrammerReportsTheDownloadedSettingsOnTheNextConnection) {
  bench.Do(&Engine::SpdBtnDownLoadClick);
  // Taken after the download, so that the lines compared come from the new connection alone.
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.BitBtnFindDevClick();
  bench.Deliver();
  const Lines lines = bench.LogSince(mark);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], ">编程器有设定序列号：0x00ABCDEF  ");
  EXPECT_EQ(lines[4], ">编程器设定最大烧写次数:1000,已烧写0,剩余1000.");
}

INSTANTIATE_TEST_SUITE_P(
    Chips, DownloadedJobs,
    ::testing::Values(
        // One EEPROM block (640 bytes at 0x4000) before the flash.
        DownloadCase{
            "STM8S103F3", true, true, "0x9FF0", {{0x5A, 0}, {0x55, 0}, {0x55, 4}}, {0x55, 4}, 3},
        // EEPROM writing off: flash only.
        DownloadCase{"STM8S105C6", true, false, "0xFFF0", {{0x55, 0}, {0x55, 4}}, {0x55, 28}, 8},
        // STM32L1: the flash, then the EEPROM counted on behind it.
        DownloadCase{
            "STM32L151CB", false, true, "0x0801FFF0", {{0x55, 0}, {0x55, 4}}, {0x55, 128}, 33},
        // STM32F4: the OTP data travels in the configuration block.
        DownloadCase{"STM32F407VE", false, true, "0x0807FFF0", {{0x55, 0}}, {0x55, 508}, 128}),
    [](const ::testing::TestParamInfo<DownloadCase>& param) {
      // The chip name becomes part of the test name, which googletest requires to be unique and
      // free of punctuation; a second case for the same chip would need a different name.
      return std::string(param.param.chip);
    });

TEST(Download, GaugeMaximumCountsTheStm32L1EepromOnlyWhenTicked) {
  struct Case {
    const char* chip;
    bool stm8;
    bool enWrtEep;
    int maximum;
  };
  const Case cases[] = {
      {"STM32L151CB", false, true, 132},  // 128 KB + 4096 bytes of EEPROM
      {"STM32L151CB", false, false, 128},
      {"STM8S105C6", true, true, 32},  // the STM8 EEPROM block is not counted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    SimBench bench;
    bench.Choose(c.stm8, c.chip);
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    bench.controls().EnWrtEep = c.enWrtEep;
    // Called directly instead of through Do, so that the maximum can be checked as soon as the
    // operation starts; Run then carries the download to its end.
    bench.engine.SpdBtnDownLoadClick();
    EXPECT_EQ(bench.presenter.gaugeMaximum, c.maximum);
    bench.Run();
    EXPECT_EQ(bench.presenter.gaugeMaximum, c.maximum);
    EXPECT_EQ(bench.presenter.gaugeProgress, c.maximum);
    EXPECT_TRUE(bench.presenter.Logged(">下载操作成功！"));
  }
}

TEST(Download, UnsetLimitsAndSerialNumbersTravelAsTheirNoValueMarks) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  bench.Do(&Engine::SpdBtnDownLoadClick);
  const auto& stored = bench.programmer().Job();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->Config.CountControl, 0);
  EXPECT_EQ(stored->Config.CountLimit, -1);
  // Looks at raw bytes of the record as well: a limit of -1 is stored as bytes of 0xFF.
  EXPECT_EQ(stored->Config.Record[86], 0xFF);
  EXPECT_EQ(stored->Config.Record[89], 0xFF);
  EXPECT_EQ(stored->Config.SnEnabled, 0);
  EXPECT_EQ(stored->Config.SnAddress, 0xFFFFFFFFu);
  EXPECT_EQ(stored->Config.SnValue, 0u);
  EXPECT_EQ(stored->Config.Version, "A0");
  EXPECT_EQ(stored->Config.ChipInUnits, 16);
}

// A limit of 0 switches the limit off when the settings are collected, and 0 is what travels.
TEST(Download, ACountLimitOfZeroSwitchesTheLimitOff) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  bench.controls().CheckBoxCtrl = true;
  bench.controls().SpinEditNum = 0;
  bench.Do(&Engine::SpdBtnDownLoadClick);
  const auto& stored = bench.programmer().Job();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->Config.CountControl, 0);
  // Differs from a limit that was never set, which travels as -1; the control byte is 0 in both
  // cases.
  EXPECT_EQ(stored->Config.CountLimit, 0);
  EXPECT_FALSE(bench.controls().CheckBoxCtrl);
  EXPECT_FALSE(bench.presenter.checked["CheckBoxCtrl"]);
  EXPECT_FALSE(bench.presenter.enabled["SpinEditNum"]);
}

}  // namespace
}  // namespace tarkon
