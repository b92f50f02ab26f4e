/*
 * Checks the option image and address ranges that a job receives as defaults for its series code.
 * Each test first fills the image and ranges with values the defaults do not use, so a byte left
 * unwritten is told apart from one written on purpose. The STM8 function replaces the ranges for
 * some series and keeps them for others, and it ignores codes it has no layout for. The STM32
 * function sets the image, the extra area flag and the ranges together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

OptionImageBuffer Filled(uint8_t value) {
  OptionImageBuffer image;
  image.fill(value);
  return image;
}

void SetChipRanges(JobState& job) {
  // All four values differ from the defaults of both families, so the tests can tell replaced
  // ranges from kept ones.
  job.ChipFlashStart = 0x8000;
  job.ChipFlashEnd = 0x9FFF;
  job.ChipEepStart = 0x1000;
  job.ChipEepEnd = 0x10FF;
}

TEST(Stm8OptionDefaults, Stm8SAndStm8ALinesGetPairedImageAndNoChipRanges) {
  OptionImageBuffer expected = Filled(0x00);
  // Values default to 0x00 and their complements to 0xFF. Byte 24 is an exception: it holds 0xC7
  // and byte 25 stays 0x00.
  for (int complement : {2, 4, 6, 8, 10, 12, 14, 127}) expected[complement] = 0xFF;
  expected[24] = 0xC7;

  for (uint8_t series : {0x00, 0xC0, 0xC5, 0xCA, 0xD0, 0xD3, 0xD6, 0xD9}) {
    SCOPED_TRACE(int{series});
    JobState job;
    job.SeriesCode = series;
    job.OptionImage = Filled(0x5A);
    SetChipRanges(job);
    Stm8OptionDefaults(job);
    EXPECT_EQ(job.OptionImage, expected);
    // A start above the end describes an empty flash range.
    EXPECT_EQ(job.ChipFlashStart, 0xFFFFFFFFu);
    EXPECT_EQ(job.ChipFlashEnd, 0u);
    EXPECT_EQ(job.ChipEepStart, 0x4000u);
    EXPECT_EQ(job.ChipEepEnd, 0x47FFu);
  }
}

TEST(Stm8OptionDefaults, Stm8LLinesKeepTheRangesAndHaveNoComplements) {
  JobState job;
  // Set once for both series, so the range checks at the end cover both calls.
  SetChipRanges(job);
  job.OptionImage = Filled(0x5A);

  job.SeriesCode = 0xE0;
  Stm8OptionDefaults(job);
  OptionImageBuffer l101 = Filled(0x00);
  l101[0] = 0xAA;
  EXPECT_EQ(job.OptionImage, l101);

  // Filled again, so that the second result cannot rest on bytes left by the first.
  job.OptionImage = Filled(0x5A);
  job.SeriesCode = 0xE5;
  Stm8OptionDefaults(job);
  OptionImageBuffer l = Filled(0x00);
  l[0] = 0xAA;
  l[10] = 0x01;
  EXPECT_EQ(job.OptionImage, l);

  EXPECT_EQ(job.ChipFlashStart, 0x8000u);
  EXPECT_EQ(job.ChipEepEnd, 0x10FFu);
}

TEST(Stm8OptionDefaults, CodeOfNoStm8LayoutLeavesTheImage) {
  // 0xD1 lies between the accepted codes 0xD0 and 0xD3, so the codes do not form one continuous
  // range.
  for (uint8_t series : {0xD1, 0xDF, 0xE1, 0xF0}) {
    JobState job;
    job.SeriesCode = series;
    job.OptionImage = Filled(0x5A);
    Stm8OptionDefaults(job);
    EXPECT_EQ(job.OptionImage, Filled(0x5A)) << int{series};
  }
}

struct Stm32DefaultCase {
  uint8_t series;
  uint8_t extraAreaFlag;
  std::vector<uint8_t> head;  // bytes from 0; the rest of the image is 0xFF
};

class Stm32OptionDefaultsTest : public ::testing::TestWithParam<Stm32DefaultCase> {};

TEST_P(Stm32OptionDefaultsTest, ImageFlagAndRanges) {
  const auto& param = GetParam();
  OptionImageBuffer expected = Filled(0xFF);
  for (std::size_t i = 0; i < param.head.size(); ++i) expected[i] = param.head[i];

  JobState job;
  job.SeriesCode = param.series;
  job.OptionImage = Filled(0x00);
  // The flag starts as the opposite of the expected value, 1 for 0 and 0 for 1, so leaving it
  // alone fails.
  job.ExtraAreaFlag = param.extraAreaFlag ^ 1;  // the defaults must set it either way
  SetChipRanges(job);
  Stm32OptionDefaults(job);

  EXPECT_EQ(job.OptionImage, expected);
  EXPECT_EQ(job.ExtraAreaFlag, param.extraAreaFlag);
  EXPECT_EQ(job.ChipFlashStart, 0x08000000u);
  // The end lies below the start, so the flash range is empty until something fills it.
  EXPECT_EQ(job.ChipFlashEnd, 0u);
  EXPECT_EQ(job.ChipEepStart, 0x08080000u);
  EXPECT_EQ(job.ChipEepEnd, 0x08080FFFu);
}

// Value and complement pairs: 0xA5 with 0x5A, then seven times 0xFF with 0x00.
const std::vector<uint8_t> kF1Head{0xA5, 0x5A, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00,
                                   0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};

// Series 0x10 differs from the F1 head only in its first pair, 0xAA with 0x55. Series 0x20 uses
// four-byte words, each a 16-bit value and its complement: 0x78, 0x00 is followed by 0x87, 0xFF.
// Series 0x40 and 0x49 store no complements, and only byte 1 departs from 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Lines, Stm32OptionDefaultsTest,
    ::testing::Values(Stm32DefaultCase{0x00, 0, kF1Head}, Stm32DefaultCase{0x0B, 0, kF1Head},
                      Stm32DefaultCase{0x10,
                                       0,
                                       {0xAA, 0x55, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00,
                                        0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}},
                      Stm32DefaultCase{0x30, 0, kF1Head},
                      Stm32DefaultCase{0x20, 1, {0xAA, 0x00, 0x55, 0xFF, 0x78, 0x00, 0x87, 0xFF,
                                                 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
                                                 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF,
                                                 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}},
                      Stm32DefaultCase{0x40, 1, {0xFF, 0xAA}},
                      Stm32DefaultCase{0x49, 1, {0xFF, 0xAA}}));

}  // namespace
}  // namespace tarkon
