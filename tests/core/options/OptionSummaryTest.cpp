/*
 * Checks the text line that lists a job's option bytes: which image bytes it picks for a chip
 * series, in what order and behind which prefix. Several tests fill the image with byte i equal to
 * i, so an expected string names the positions picked. The family comes from a flag passed beside
 * the job and outranks the series code; the STM32 line starts with an extra '>'.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/options/OptionImage.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Byte i holds i, so the line names the bytes it lists.
JobState IndexedJob(uint8_t series, uint16_t flashKB = 128) {
  JobState job;
  job.SeriesCode = series;
  job.FlashSizeKB = flashKB;
  for (std::size_t i = 0; i < job.OptionImage.size(); ++i) {
    job.OptionImage[i] = static_cast<uint8_t>(i);
  }
  return job;
}

// The 0xC0 line has 18 entries: C7 is the seventeenth, image byte 0x18, and the last is byte 0x7E.
// The 0xD0 line leaves out bytes 0x10 to 0x18, so nine remain.
TEST(OptionSummaryLine, Stm8SDefaultImage) {
  JobState job;
  job.SeriesCode = 0xC0;
  Stm8OptionDefaults(job);
  EXPECT_EQ(OptionSummaryLine(job, true), "Option Byte: " + Repeat("00 ", 16) + "C7 00 ");

  job.SeriesCode = 0xD0;
  Stm8OptionDefaults(job);
  EXPECT_EQ(OptionSummaryLine(job, true), "Option Byte: " + Repeat("00 ", 9));
}

TEST(OptionSummaryLine, BytesListedPerLine) {
  struct Case {
    bool stm8Family;
    uint8_t series;
    uint16_t flashKB;
    std::string line;
  };
  // For series 0x20 the flash size sets the length: 128 KB ends at byte 0D, 256 KB adds 10 11 14
  // 15, and 384 KB adds 18 19 1C 1D.
  const Case cases[] = {
      {true, 0xE0, 8, "Option Byte: 00 02 03 07 08 "},
      {true, 0xE5, 64, "Option Byte: 00 02 07 08 09 0A 0B 0C "},
      {true, 0xC5, 128, "Option Byte: 00 01 03 05 07 09 0B 0D 10 11 12 13 14 15 16 17 18 7E "},
      {true, 0xD6, 32, "Option Byte: 00 01 03 05 07 09 0B 0D 7E "},
      {false, 0x07, 512, ">Option Byte: 00 02 04 06 08 0A 0C 0E "},
      {false, 0x30, 256, ">Option Byte: 00 02 04 06 08 0A 0C 0E "},
      {false, 0x40, 1024, ">Option Byte: 00 01 08 09 "},
      {false, 0x20, 128, ">Option Byte: 00 04 08 09 0C 0D "},
      {false, 0x20, 256, ">Option Byte: 00 04 08 09 0C 0D 10 11 14 15 "},
      {false, 0x20, 384, ">Option Byte: 00 04 08 09 0C 0D 10 11 14 15 18 19 1C 1D "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OptionSummaryLine(IndexedJob(c.series, c.flashKB), c.stm8Family), c.line)
        << int{c.series} << " " << c.flashKB;
  }
}

TEST(OptionSummaryLine, UpperCaseDigitsAndFamilyFromTheRadioButton) {
  JobState job;
  job.SeriesCode = 0x40;  // an STM32 code with the STM8 family still selected
  job.OptionImage.fill(0xAB);
  EXPECT_EQ(OptionSummaryLine(job, true), "Option Byte: " + Repeat("AB ", 18));
  EXPECT_EQ(OptionSummaryLine(job, false), ">Option Byte: AB AB AB AB ");
}

TEST(LogOptionSummary, AppendsTheLineOnce) {
  const JobState job = IndexedJob(0xE5);
  testing::RecordingPresenter presenter;
  LogOptionSummary(job, true, presenter);
  EXPECT_EQ(presenter.log, std::vector<std::string>{OptionSummaryLine(job, true)});
  EXPECT_TRUE(presenter.optionPages.empty());
}

}  // namespace
}  // namespace tarkon
