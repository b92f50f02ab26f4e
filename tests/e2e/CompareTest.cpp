// Verification against a chip that differs from the image: one error box per differing byte
// of the first differing row (until Abort), then result 49; OTP data compared in full.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/Format.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::SimBench;
using Lines = std::vector<std::string>;

// A bench whose chip holds the image.
std::unique_ptr<SimBench> Programmed(bool stm8, const char* chip) {
  auto bench = std::make_unique<SimBench>();
  bench->Choose(stm8, chip);
  bench->LoadPattern(bench->job().FlashSizeKB * 1024U);
  if (bench->job().EepSize != 0) {
    bench->controls().EnWrtEep = true;
    bench->FillEeprom();
  }
  bench->InsertProgrammedChip();
  return bench;
}

// Changes an image byte so that the chip no longer matches it; returns the box text expected.
std::string Differ(SimBench& bench, uint32_t offset, const char* format) {
  uint8_t& byte = bench.job().MainImage[offset];
  const uint8_t chip = byte;
  byte = static_cast<uint8_t>(~byte);
  return Format(format, offset, byte, chip);
}

constexpr const char* kFlashBox = "Chip 1: Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X";
constexpr const char* kEepBox = "Chip 1:Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X";

TEST(Compare, TwoDifferencesInOneRowGiveTwoBoxesAndTheNextRowsAreNotCompared) {
  auto bench = Programmed(false, "STM32F103C8");
  const std::string first = Differ(*bench, 0x1234, kFlashBox);
  const std::string second = Differ(*bench, 0x1239, kFlashBox);
  Differ(*bench, 0x1240, kFlashBox);  // the next row
  Differ(*bench, 0x3000, kFlashBox);  // a later block
  const std::size_t requests = bench->requests;

  EXPECT_EQ(bench->Do(&Engine::SpdBtnVerifyClick),
            (Lines{">开始Flash数据校验......", ">芯片 ：数据校验错误！"}));
  EXPECT_EQ(bench->presenter.questions, (Lines{first, second}));
  EXPECT_EQ(bench->presenter.gaugeFailed, true);
  EXPECT_EQ(bench->job().OperationActive, 0);
  EXPECT_EQ(bench->requests - requests, 2u);  // blocks 0 and 4: no read after the difference
}

TEST(Compare, AbortOnTheFirstBoxEndsTheComparison) {
  auto bench = Programmed(false, "STM32F103C8");
  const std::string first = Differ(*bench, 0x1234, kFlashBox);
  Differ(*bench, 0x1239, kFlashBox);
  bench->presenter.answers = {false};
  EXPECT_EQ(bench->Do(&Engine::SpdBtnVerifyClick),
            (Lines{">开始Flash数据校验......", ">芯片 ：数据校验错误！"}));
  EXPECT_EQ(bench->presenter.questions, (Lines{first}));
  EXPECT_EQ(bench->presenter.gaugeFailed, true);
  // What the row showed is reported whole, at the chip's addresses, before the first box.
  const auto& seen = bench->presenter.seen;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].address, 0x08001234u);
  EXPECT_EQ(seen[1].address, 0x08001239u);
  EXPECT_EQ(seen[1].expected, bench->job().MainImage[0x1239]);
  EXPECT_EQ(seen[1].found, static_cast<uint8_t>(~bench->job().MainImage[0x1239]));
  EXPECT_FALSE(bench->presenter.seenWholeChip);
}

TEST(Compare, Stm8BoxesShowTheAddressAndEepromBoxesTheirOwnFormat) {
  {
    auto bench = Programmed(true, "STM8S105C6");
    const std::string box = Differ(*bench, 0x9A0F, kFlashBox);
    EXPECT_EQ(bench->Do(&Engine::SpdBtnVerifyClick),
              (Lines{">开始Flash数据校验......", ">芯片 ：数据校验错误！"}));
    EXPECT_EQ(bench->presenter.questions, (Lines{box}));
  }
  {
    auto bench = Programmed(true, "STM8S105C6");
    const std::string box = Differ(*bench, 0x4010, kEepBox);
    EXPECT_EQ(bench->Do(&Engine::SpdBtnVerifyClick),
              (Lines{">开始Flash数据校验......", ">芯片 ：Flash数据校验成功！",
                     ">芯片 ：开始EEP数据校验......", ">芯片 ：数据校验错误！"}));
    EXPECT_EQ(bench->presenter.questions, (Lines{box}));
    EXPECT_EQ(bench->presenter.gaugeFailed, true);
  }
}

// Every row of a block is compared: the last two rows of a 1 MB flash as well, and both
// megabytes of a 2048 KB part.
TEST(Compare, DifferencesAtTheEndOfLargeFlashAreFound) {
  struct Case {
    const char* chip;
    uint32_t offset;
  };
  const Case cases[] = {
      {"STM32F407VG", 0x0FFFE5},  // row 0xFFFE
      {"STM32F407VG", 0x0FFFFF},  // the very last byte of 1 MB
      {"STM32F429ZI", 0x100000},  // the first byte of the upper megabyte
      {"STM32F429ZI", 0x1FFFF3},  // the last row of 2 MB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    SCOPED_TRACE(c.offset);
    auto bench = Programmed(false, c.chip);
    const std::string box = Differ(*bench, c.offset, kFlashBox);
    EXPECT_EQ(bench->Do(&Engine::SpdBtnVerifyClick),
              (Lines{">开始Flash数据校验......", ">芯片 ：数据校验错误！"}));
    EXPECT_EQ(bench->presenter.questions, (Lines{box}));
    EXPECT_EQ(bench->presenter.gaugeFailed, true);
  }
}

TEST(Compare, OtpDifferencesAreAllAskedAbout) {
  SimBench bench;
  bench.Choose(false, "STM32F205RB");  // STM32F2: 128 KB and OTP
  bench.LoadPattern(128 * 1024);
  bench.FillOtp();
  bench.controls().EnWrtEep = true;
  bench.Do(&Engine::SpdBtnProgClick);  // flash, then the OTP block
  OtpImageBuffer& otp = bench.job().OtpImage;
  ASSERT_EQ(testing::FirstDifference(bench.chip().Otp(), otp), -1);
  const uint8_t chip5 = otp[5];
  const uint8_t chip300 = otp[300];
  otp[5] ^= 0x0F;
  otp[300] ^= 0xF0;
  const Lines boxes = {Format("Chip 1: OTP Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                              0x1FFF7805, otp[5], chip5),
                       Format("Chip 1: OTP Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                              0x1FFF792C, otp[300], chip300)};

  EXPECT_EQ(bench.Do(&Engine::VerifyOTPMemory1Click),
            (Lines{">校验OTP Memory......", ">芯片 ：数据校验错误！"}));
  EXPECT_EQ(bench.presenter.questions, boxes);
  EXPECT_EQ(bench.presenter.gaugeFailed, true);

  // The same compare follows the flash in a verify with OTP writing ticked.
  bench.presenter.questions.clear();
  bench.presenter.answers = {false};
  EXPECT_EQ(bench.Do(&Engine::SpdBtnVerifyClick),
            (Lines{">开始Flash数据校验......", ">芯片 ：数据校验错误！"}));
  EXPECT_EQ(bench.presenter.questions, (Lines{boxes[0]}));
  EXPECT_EQ(bench.presenter.gaugeFailed, true);
}

// Compare with the chip: every area the job holds is read, nothing is asked, the image stays;
// one changed byte is seen at its chip address in its area and fails the chip as a
// verification does.
TEST(ChipCompare, SeesEachAreaAtItsChipAddressAndKeepsTheImage) {
  struct Case {
    bool stm8;
    const char* chip;
    MemoryArea area;
    uint32_t address;
  };
  const Case cases[] = {
      {false, "STM32F103C8", MemoryArea::Flash, 0x08001234},
      {true, "STM8S105C6", MemoryArea::Flash, 0x0000FFFF},
      {true, "STM8S105C6", MemoryArea::Eeprom, 0x00004010},
      {false, "STM32L151CB", MemoryArea::Eeprom, 0x08080005},
      {false, "STM32F205RB", MemoryArea::Otp, 0x1FFF792C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    SCOPED_TRACE(c.address);
    SimBench bench;
    bench.Choose(c.stm8, c.chip);
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    bench.controls().EnWrtEep = true;
    if (bench.job().EepSize != 0) bench.FillEeprom();
    bench.FillOtp();
    bench.InsertProgrammedChip();
    JobState& job = bench.job();
    uint8_t& byte = c.area == MemoryArea::Otp ? job.OtpImage[c.address - kOtpBase]
                                              : job.MainImage[ImageOffsetOf(c.address, !c.stm8)];
    const uint8_t chip = byte;
    byte = static_cast<uint8_t>(~byte);
    const MainImageBuffer image = job.MainImage;

    EXPECT_EQ(bench.Do(&Engine::CompareWithChip1Click),
              (Lines{">与芯片比较......", ">芯片 ：芯片数据与文件有 1 个字节不同。",
                     ">芯片 ：数据校验错误！"}));
    EXPECT_TRUE(bench.presenter.questions.empty());
    ASSERT_EQ(bench.presenter.seen.size(), 1u);
    const DataDifference& seen = bench.presenter.seen[0];
    EXPECT_EQ(seen.address, c.address);
    EXPECT_EQ(seen.area, c.area);
    EXPECT_EQ(seen.expected, byte);
    EXPECT_EQ(seen.found, chip);
    EXPECT_TRUE(bench.presenter.seenWholeChip);
    EXPECT_EQ(bench.engine.lastResultCode(), 49);
    EXPECT_TRUE(job.MainImage == image);

    // The chip programmed with the image again: nothing differs.
    byte = chip;
    EXPECT_EQ(bench.Do(&Engine::CompareWithChip1Click),
              (Lines{">与芯片比较......", ">芯片 ：芯片数据与文件相同！"}));
    EXPECT_TRUE(bench.presenter.seen.empty());
    EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
  }
}

}  // namespace
}  // namespace tarkon
