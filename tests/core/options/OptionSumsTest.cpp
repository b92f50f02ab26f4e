/*
 * Checks the two 16-bit values derived from the option image, OptionSum and OptionCheck, against
 * totals worked out by hand. For STM32 the sum takes bytes chosen by series and the check is its
 * bitwise complement. For STM8 the sum is the negated byte total of the whole image, and the check
 * is GetDorlinCheckSum over bytes 0 to 127. The defaults must fill the image first, because
 * Stm8OptionSums may overwrite part of it from the controls before summing.
 */
#include <gtest/gtest.h>

#include "core/base/Checksums.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

JobState Stm32Job(uint8_t series) {
  JobState job;
  job.SeriesCode = series;
  Stm32OptionDefaults(job);
  return job;
}

TEST(Stm32OptionSums, DefaultImagesOfEachLayout) {
  struct Case {
    uint8_t series;
    uint16_t sum;
  };
  const Case cases[] = {
      {0x07, 0x00FF},  // A5 + 5A, the seven 0x00 complements
      {0x30, 0x00FF},
      {0x10, 0x00FF},  // AA + 55
      // AA+00+55+FF + 78+00+87+FF + six times 00+00+FF+FF
      {0x20, 0x0FF0},
      {0x40, 0x03A7},  // FF + AA + FF + FF
  };
  for (const auto& c : cases) {
    JobState job = Stm32Job(c.series);
    Stm32OptionSums(job);
    EXPECT_EQ(job.OptionSum, c.sum) << int{c.series};
    EXPECT_EQ(job.OptionCheck, static_cast<uint16_t>(~c.sum)) << int{c.series};
  }
}

// Bytes 0 and 1 both count (A5 + 5A = 0xFF), then the odd bytes 3 to 15. Adding 0x10 and 0x01
// gives 0x0110, so the check is 0xFEEF.
TEST(Stm32OptionSums, F1SumTakesTheComplementBytesNotTheValueBytes) {
  JobState job = Stm32Job(0x07);
  job.OptionImage[2] = 0x00;  // USER value: not summed
  job.OptionImage[3] = 0x10;  // USER complement: summed
  job.OptionImage[15] = 0x01;
  job.OptionImage[16] = 0x77;  // beyond the pairs: not summed
  Stm32OptionSums(job);
  EXPECT_EQ(job.OptionSum, 0xFF + 0x10 + 0x01);
  EXPECT_EQ(job.OptionCheck, 0xFFFF - (0xFF + 0x10 + 0x01));
}

// The TMU fields are parsed into bytes 16 to 24 before the summing, so both results include them:
// 2040 + 36 + 3 = 2079, and 0x10000 - 2079 = 0xF7E1.
TEST(Stm8OptionSums, TakesTmuFieldsOfStm8ALinesThenSumsTheWholeImage) {
  JobState job;
  job.SeriesCode = 0xC0;
  Stm8OptionDefaults(job);
  Controls controls;
  controls.EditKey = {"01", "02", "03", "04", "05", "06", "07", "08"};
  controls.EditTMU_MAX = "3";
  Stm8OptionSums(job, controls);

  for (int key = 0; key < 8; ++key) EXPECT_EQ(job.OptionImage[16 + key], key + 1);
  EXPECT_EQ(job.OptionImage[24], 0x03);
  // Eight 0xFF complements, keys 1 to 8 (36), MAX_ATT 3.
  EXPECT_EQ(job.OptionSum, 0x10000 - (8 * 0xFF + 36 + 3));
  EXPECT_EQ(job.OptionCheck, GetDorlinCheckSum(job.OptionImage, 0, 127));
}

TEST(Stm8OptionSums, Stm8SAndStm8LLeaveTmuBytesAlone) {
  for (uint8_t series : {0xD0, 0xE5}) {
    JobState job;
    job.SeriesCode = series;
    Stm8OptionDefaults(job);
    const OptionImageBuffer before = job.OptionImage;
    Controls controls;
    controls.EditKey = {"11", "22", "33", "44", "55", "66", "77", "88"};
    controls.EditTMU_MAX = "99";
    Stm8OptionSums(job, controls);
    EXPECT_EQ(job.OptionImage, before) << int{series};
  }
  JobState job;
  job.SeriesCode = 0xE5;
  Stm8OptionDefaults(job);  // AA at 0, 01 at 10
  Stm8OptionSums(job, Controls{});
  EXPECT_EQ(job.OptionSum, 0x10000 - (0xAA + 0x01));
  EXPECT_EQ(job.OptionCheck, GetDorlinCheckSum(job.OptionImage, 0, 127));
}

TEST(Stm8OptionSums, CheckCoversByte127) {
  JobState job;
  job.SeriesCode = 0xD0;
  Stm8OptionDefaults(job);
  Stm8OptionSums(job, Controls{});
  const uint16_t check = job.OptionCheck;
  const uint16_t sum = job.OptionSum;
  // The default here is 0xFF, so clearing the byte lowers the total by 0xFF and raises the negated
  // sum by as much, modulo 0x10000.
  job.OptionImage[127] = 0x00;
  Stm8OptionSums(job, Controls{});
  EXPECT_NE(job.OptionCheck, check);
  EXPECT_EQ(job.OptionSum, static_cast<uint16_t>(sum + 0xFF));
}

}  // namespace
}  // namespace tarkon
