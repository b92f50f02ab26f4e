/*
 * Checks what happens to the option image once a file has been loaded into it. The series code in
 * the job selects a rule that recomputes complement bytes in place, or leaves them, and the
 * matching option page is then shown through the presenter. The refresh functions pick a page in
 * the same way but must not alter the image. A recording presenter is created for each run, so
 * comparing its page list with a single entry also proves that the page was shown exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/options/OptionImage.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::RecordingPresenter;

// An image as an option file may leave it: every byte distinct, complements wrong.
OptionImageBuffer Loaded() {
  OptionImageBuffer image;
  // None of the value and complement pairs tested below adds up to 0xFF in this pattern, so a
  // complement that was not filled in shows.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(0x30 + i);
  return image;
}

uint8_t Not(uint8_t value) {
  // The operator widens to int, so the cast is needed: ~0x30 is 0xFFFFFFCF and becomes 0xCF.
  return static_cast<uint8_t>(~value);
}

TEST(Stm8FileComplements, PairRuleFillsComplementsOfStm8SLines) {
  for (uint8_t series : {0xC0, 0xD0, 0xD9}) {
    SCOPED_TRACE(int{series});
    JobState job;
    job.SeriesCode = series;
    job.OptionImage = Loaded();
    RecordingPresenter presenter;
    Stm8FileComplements(job, presenter);

    OptionImageBuffer expected = Loaded();
    // Values sit at odd indexes and complements behind them: byte 1 is 0x31, so byte 2 becomes
    // 0xCE. Byte 0 has no complement.
    for (std::size_t value = 1; value <= 13; value += 2) expected[value + 1] = Not(expected[value]);
    expected[127] = Not(expected[126]);
    EXPECT_EQ(job.OptionImage, expected);
    EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm8S});
  }
}

TEST(Stm8FileComplements, Stm8LLinesKeepTheFileBytes) {
  for (uint8_t series : {0xE0, 0xE5}) {
    JobState job;
    job.SeriesCode = series;
    job.OptionImage = Loaded();
    RecordingPresenter presenter;
    Stm8FileComplements(job, presenter);
    // These lines store no complements, so computing any would overwrite real option values.
    EXPECT_EQ(job.OptionImage, Loaded());
    EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm8L});
  }
}

TEST(Stm32FileComplements, F0F1AndWPairRule) {
  for (uint8_t series : {0x00, 0x07, 0x10, 0x30}) {
    SCOPED_TRACE(int{series});
    JobState job;
    job.SeriesCode = series;
    job.OptionImage = Loaded();
    RecordingPresenter presenter;
    Stm32FileComplements(job, presenter);

    OptionImageBuffer expected = Loaded();
    // Here the pairs start at byte 0: 0x30 there makes byte 1 0xCF.
    for (std::size_t value = 0; value <= 14; value += 2) expected[value + 1] = Not(expected[value]);
    EXPECT_EQ(job.OptionImage, expected);
    EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm32F1});
  }
}

TEST(Stm32FileComplements, L1WordRule) {
  JobState job;
  job.SeriesCode = 0x20;
  job.OptionImage = Loaded();
  job.OptionImage[0] = 0xCC;  // RDP level 2
  job.OptionImage[4] = 0x70;
  job.OptionImage[8] = 0x01;
  job.OptionImage[9] = 0x80;
  RecordingPresenter presenter;
  Stm32FileComplements(job, presenter);

  const auto& image = job.OptionImage;
  // Each four-byte word holds a 16-bit value and then its complement. In the first two words the
  // value's upper byte is cleared, so the file's 0x31 and 0x35 become 0x00 with complement 0xFF.
  // The third word keeps both bytes: 0x01, 0x80 gives 0xFE, 0x7F.
  EXPECT_EQ((std::vector<uint8_t>{image.begin(), image.begin() + 12}),
            (std::vector<uint8_t>{0xCC, 0x00, 0x33, 0xFF, 0x70, 0x00, 0x8F, 0xFF, 0x01, 0x80, 0xFE,
                                  0x7F}));
  for (std::size_t word = 12; word <= 28; word += 4) {
    EXPECT_EQ(image[word], Loaded()[word]);
    EXPECT_EQ(image[word + 2], Not(image[word])) << word;
    EXPECT_EQ(image[word + 3], Not(image[word + 1])) << word;
  }
  // Beyond the six WRP words the file's bytes stay.
  EXPECT_TRUE(std::equal(image.begin() + 32, image.end(), Loaded().begin() + 32));
  EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm32L1});
}

TEST(Stm32FileComplements, F2MirrorsNwrpIntoBytesTwoAndThree) {
  JobState job;
  job.SeriesCode = 0x40;
  job.OptionImage.fill(0xFF);  // the loader's fill
  job.OptionImage[1] = 0xAA;
  job.OptionImage[8] = 0xFE;
  job.OptionImage[9] = 0x0F;
  RecordingPresenter presenter;
  Stm32FileComplements(job, presenter);

  OptionImageBuffer expected;
  expected.fill(0xFF);
  expected[1] = 0xAA;
  // Bytes 8 and 9 are copied as they are, not inverted, and the originals stay in place.
  expected[2] = 0xFE;
  expected[3] = 0x0F;
  expected[8] = 0xFE;
  expected[9] = 0x0F;
  EXPECT_EQ(job.OptionImage, expected);
  EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm32F2});
}

struct PageCase {
  bool stm8Family;
  uint8_t series;
  OptionPage page;
};

TEST(RefreshOptionPage, PageByFamilyAndSeriesAndImageUntouched) {
  // The edges matter: 0x1F still belongs to the F1 page, 0x20 alone selects L1, and 0x21 already
  // falls to F2.
  const PageCase cases[] = {
      {true, 0xC0, OptionPage::Stm8S},    {true, 0xD9, OptionPage::Stm8S},
      {true, 0xDF, OptionPage::Stm8S},    {true, 0xE0, OptionPage::Stm8L},
      {true, 0xE5, OptionPage::Stm8L},    {false, 0x00, OptionPage::Stm32F1},
      {false, 0x10, OptionPage::Stm32F1}, {false, 0x1F, OptionPage::Stm32F1},
      {false, 0x30, OptionPage::Stm32F1}, {false, 0x20, OptionPage::Stm32L1},
      {false, 0x21, OptionPage::Stm32F2}, {false, 0x40, OptionPage::Stm32F2},
      {false, 0x49, OptionPage::Stm32F2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.series});
    JobState job;
    job.SeriesCode = c.series;
    job.OptionImage = Loaded();
    RecordingPresenter presenter;
    if (c.stm8Family) {
      RefreshStm8OptionPage(job, presenter);
    } else {
      RefreshStm32OptionPage(job, presenter);
    }
    EXPECT_EQ(presenter.optionPages, std::vector{c.page});
    EXPECT_EQ(job.OptionImage, Loaded());
  }
}

}  // namespace
}  // namespace tarkon
