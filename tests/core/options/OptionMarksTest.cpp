// The marks of the option pages: wrong complements per layout, the bytes a read-back takes from
// the chip and the bytes where the image has since moved away from them.
#include <gtest/gtest.h>

#include <vector>

#include "core/options/OptionMarks.h"

namespace tarkon {
namespace {

std::vector<std::size_t> Members(const OptionByteSet& set) {
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (set.test(i)) members.push_back(i);
  }
  return members;
}

TEST(OptionPageOf, PicksThePageOfEachLayout) {
  struct Case {
    uint8_t series;
    bool stm8;
    OptionPage page;
  };
  for (const Case& c :
       {Case{0xC0, true, OptionPage::Stm8S}, Case{0xD9, true, OptionPage::Stm8S},
        Case{0xE0, true, OptionPage::Stm8L}, Case{0xE5, true, OptionPage::Stm8L},
        Case{0x00, false, OptionPage::Stm32F1}, Case{0x10, false, OptionPage::Stm32F1},
        Case{0x30, false, OptionPage::Stm32F1}, Case{0x20, false, OptionPage::Stm32L1},
        Case{0x40, false, OptionPage::Stm32F2}, Case{0x49, false, OptionPage::Stm32F2}}) {
    JobState job;
    job.SeriesCode = c.series;
    EXPECT_EQ(OptionPageOf(job, c.stm8), c.page) << int{c.series};
  }
}

TEST(WrongComplementBytes, MarksBothBytesOfABrokenPairOnly) {
  struct Case {
    OptionPage page;
    std::size_t value, complement;  // the pair broken below
  };
  for (const Case& c : {Case{OptionPage::Stm8S, 126, 127}, Case{OptionPage::Stm8S, 5, 6},
                        Case{OptionPage::Stm32F1, 10, 11}, Case{OptionPage::Stm32L1, 13, 15},
                        Case{OptionPage::Stm32L1, 0, 2}}) {
    // Every pair of the layout correct: nothing marked.
    OptionImageBuffer image{};
    for (const OptionBytePair& pair : OptionComplementPairs(c.page)) {
      image[pair.value] = 0x3C;
      image[pair.complement] = 0xC3;
    }
    EXPECT_TRUE(WrongComplementBytes(c.page, image).none());
    image[c.complement] = 0xC2;
    EXPECT_EQ(Members(WrongComplementBytes(c.page, image)),
              (std::vector<std::size_t>{c.value, c.complement}));
  }
  // Layouts without complements mark nothing, whatever they hold.
  OptionImageBuffer image{};
  image[1] = 0x12;
  EXPECT_TRUE(WrongComplementBytes(OptionPage::Stm8L, image).none());
  EXPECT_TRUE(WrongComplementBytes(OptionPage::Stm32F2, image).none());
}

TEST(OptionReadBackBytes, AreTheBytesTheReplyCarries) {
  JobState job;
  job.SeriesCode = 0xD0;
  EXPECT_EQ(OptionReadBackBytes(job, true).count(), 128u);
  job.SeriesCode = 0xE5;
  EXPECT_EQ(Members(OptionReadBackBytes(job, true)).back(), 14u);
  job.SeriesCode = 0x44;
  EXPECT_EQ(Members(OptionReadBackBytes(job, false)), (std::vector<std::size_t>{0, 1, 8, 9}));
  job.SeriesCode = 0x20;
  EXPECT_EQ(OptionReadBackBytes(job, false).count(), 32u);
  job.SeriesCode = 0x04;  // byte 15 is not in the reply
  EXPECT_EQ(Members(OptionReadBackBytes(job, false)).back(), 14u);
}

TEST(BytesDifferingFromChip, ComparesOnlyTheBytesRead) {
  OptionImageBuffer chip{};
  chip.fill(0xFF);
  OptionImageBuffer image = chip;
  image[10] = 0xF7;
  image[11] = 0x08;
  image[15] = 0x12;  // not read: the chip's byte is unknown
  OptionByteSet read;
  for (std::size_t i = 0; i <= 14; ++i) read.set(i);
  EXPECT_EQ(Members(BytesDifferingFromChip(image, chip, read)), (std::vector<std::size_t>{10, 11}));
  EXPECT_TRUE(BytesDifferingFromChip(chip, chip, read).none());
}

}  // namespace
}  // namespace tarkon
