#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/options/OptionImage.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::RecordingPresenter;

constexpr uint8_t kOld = 0x11;

// A reply payload whose byte i is 0x80 + i.
std::vector<uint8_t> Payload(std::size_t size) {
  std::vector<uint8_t> payload(size);
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(0x80 + i);
  return payload;
}

class StoreOptionReadBackTest : public ::testing::Test {
 protected:
  // The job lives on the heap: it holds megabytes of images, too much for a test's stack.
  JobState& Job(uint8_t series) {
    job_ = std::make_unique<JobState>();
    job_->SeriesCode = series;
    job_->FlashSizeKB = 384;
    job_->OptionImage.fill(kOld);
    return *job_;
  }

  // The listed image bytes came from the payload; all others kept kOld.
  static void ExpectReplaced(const JobState& job, std::vector<std::size_t> replaced) {
    for (std::size_t i = 0; i < job.OptionImage.size(); ++i) {
      const bool fromReply = std::find(replaced.begin(), replaced.end(), i) != replaced.end();
      EXPECT_EQ(job.OptionImage[i], fromReply ? 0x80 + i : kOld) << "byte " << i;
    }
  }

  static std::vector<std::size_t> Span(std::size_t first, std::size_t last) {
    std::vector<std::size_t> out;
    for (std::size_t i = first; i <= last; ++i) out.push_back(i);
    return out;
  }

  RecordingPresenter presenter;
  std::unique_ptr<JobState> job_;
};

TEST_F(StoreOptionReadBackTest, Stm8LCopiesFifteenBytesAndDoesNotRefresh) {
  JobState& job = Job(0xE5);
  EXPECT_TRUE(StoreOptionReadBack(job, true, Payload(128), presenter));
  ExpectReplaced(job, Span(0, 14));
  EXPECT_TRUE(presenter.optionPages.empty());
  EXPECT_EQ(presenter.log, std::vector<std::string>{"Option Byte: 80 82 87 88 89 8A 8B 8C "});
}

TEST_F(StoreOptionReadBackTest, Stm8SCopiesTheWholeImage) {
  JobState& job = Job(0xD0);
  EXPECT_TRUE(StoreOptionReadBack(job, true, Payload(128), presenter));
  ExpectReplaced(job, Span(0, 127));
  EXPECT_TRUE(presenter.optionPages.empty());
  ASSERT_EQ(presenter.log.size(), 1u);
  EXPECT_EQ(presenter.log[0], OptionSummaryLine(job, true));
}

TEST_F(StoreOptionReadBackTest, Stm32F1KeepsByteFifteen) {
  JobState& job = Job(0x07);
  EXPECT_TRUE(StoreOptionReadBack(job, false, Payload(128), presenter));
  ExpectReplaced(job, Span(0, 14));
  EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm32F1});
  EXPECT_EQ(presenter.log, std::vector<std::string>{">Option Byte: 80 82 84 86 88 8A 8C 8E "});
}

TEST_F(StoreOptionReadBackTest, Stm32L1CopiesTheSixWords) {
  JobState& job = Job(0x20);
  EXPECT_TRUE(StoreOptionReadBack(job, false, Payload(32), presenter));
  ExpectReplaced(job, Span(0, 31));
  EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm32L1});
  ASSERT_EQ(presenter.log.size(), 1u);
}

TEST_F(StoreOptionReadBackTest, Stm32F2TakesRdpUserAndNwrpThenMirrors) {
  JobState& job = Job(0x41);
  EXPECT_TRUE(StoreOptionReadBack(job, false, Payload(128), presenter));
  EXPECT_EQ(job.OptionImage[2], 0x88);
  EXPECT_EQ(job.OptionImage[3], 0x89);
  job.OptionImage[2] = job.OptionImage[3] = kOld;
  ExpectReplaced(job, {0, 1, 8, 9});
  EXPECT_EQ(presenter.optionPages, std::vector{OptionPage::Stm32F2});
  EXPECT_EQ(presenter.log, std::vector<std::string>{">Option Byte: 80 81 88 89 "});
}

// A faulty reply shorter than the layout: only what arrived is taken, nothing is read beyond
// it, and the caller learns that the image is not the chip's.
TEST_F(StoreOptionReadBackTest, ShortPayloadCopiesOnlyWhatArrived) {
  {
    JobState& job = Job(0xD0);
    EXPECT_FALSE(StoreOptionReadBack(job, true, Payload(20), presenter));
    ExpectReplaced(job, Span(0, 19));
  }
  {
    JobState& job = Job(0x07);
    EXPECT_FALSE(StoreOptionReadBack(job, false, {}, presenter));
    ExpectReplaced(job, {});
  }
  {
    JobState& job = Job(0x40);
    EXPECT_FALSE(StoreOptionReadBack(job, false, Payload(9), presenter));
    EXPECT_EQ(job.OptionImage[2], 0x88);  // byte 8 arrived
    EXPECT_EQ(job.OptionImage[3], kOld);  // byte 9 did not
    job.OptionImage[2] = kOld;
    ExpectReplaced(job, {0, 1, 8});
  }
  {
    // Exactly the bytes the rule copies is a complete reply.
    JobState& job = Job(0xE0);
    EXPECT_TRUE(StoreOptionReadBack(job, true, Payload(15), presenter));
    ExpectReplaced(job, Span(0, 14));
  }
  // The summary is still logged each time: it shows what the image now holds.
  EXPECT_EQ(presenter.log.size(), 4u);
}

TEST(FillConfigOptionArea, F2AndF4CarryRdpUserNwrpThenOtpLockBytes) {
  JobState job;
  job.IsStm32 = 1;
  job.SeriesCode = 0x40;
  for (std::size_t i = 0; i < job.OptionImage.size(); ++i) {
    job.OptionImage[i] = static_cast<uint8_t>(i);
  }
  for (std::size_t i = 0; i < job.OtpImage.size(); ++i) {
    job.OtpImage[i] = static_cast<uint8_t>(i * 3);
  }
  std::array<uint8_t, 128> area;
  area.fill(0xEE);
  FillConfigOptionArea(job, area);

  EXPECT_EQ(area[0], 0);
  EXPECT_EQ(area[1], 1);
  EXPECT_EQ(area[2], 8);
  EXPECT_EQ(area[3], 9);
  for (std::size_t i = 0; i < 28; ++i) {
    EXPECT_EQ(area[4 + i], static_cast<uint8_t>((500 + i) * 3)) << i;
  }
  for (std::size_t i = 32; i < 128; ++i) EXPECT_EQ(area[i], 0) << i;
}

TEST(FillConfigOptionArea, OtherLinesCarryTheWholeImage) {
  struct Case {
    uint8_t isStm32;
    uint8_t series;
  };
  // An STM8 code is above 0x40 too: the family flag decides first.
  for (const Case c : {Case{0, 0xC0}, Case{0, 0xE5}, Case{1, 0x07}, Case{1, 0x20}, Case{1, 0x30}}) {
    JobState job;
    job.IsStm32 = c.isStm32;
    job.SeriesCode = c.series;
    for (std::size_t i = 0; i < job.OptionImage.size(); ++i) {
      job.OptionImage[i] = static_cast<uint8_t>(0xFF - i);
    }
    std::array<uint8_t, 128> area{};
    FillConfigOptionArea(job, area);
    EXPECT_EQ(area, job.OptionImage) << int{c.series};
  }
}

}  // namespace
}  // namespace tarkon
