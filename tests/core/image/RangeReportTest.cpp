/*
 * Tests how the checksums of an image are computed and how they become log lines and two status
 * panels, for STM8 and STM32 jobs. A test puts addresses and a few marker bytes into a JobState,
 * then calls ReportRangesAndChecksums, which also shows the result through the presenter, or
 * UpdateRangeChecksums alone, whose sums stay in the job for FormatRangeReport to read. A sum is
 * the added bytes negated in 16 bits, so the marker values are chosen to show from a wrong sum
 * which byte was counted or missed.
 */
#include "core/image/RangeReport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/Checksums.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::RecordingPresenter;

// The log's separator line. Log lines are compared as whole strings, so its length matters too.
const std::string D = "...........................................";

class RangeReport : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so no marker byte leaks into the next one. The
  // expected sums count on unset image bytes being zero.
  std::unique_ptr<JobState> job = std::make_unique<JobState>();
  RecordingPresenter presenter;
};

TEST_F(RangeReport, WithoutChipReportsTheFileOnly) {
  // STM8 start-up state: ChipFlashStart 0xFFFFFFFF above ChipFlashEnd 0.
  job->FileStartAddr = 0x8000;
  job->FileEndAddr = 0x9FFF;
  std::fill(job->MainImage.begin() + 0x8000, job->MainImage.begin() + 0xA000, uint8_t{1});
  // Had this byte been counted, the sum would be 0xDF89 instead of 0xE000.
  job->MainImage[0xA000] = 0x77;  // outside the file

  ReportRangesAndChecksums(*job, presenter, 0x8000, 0x9FFF);

  EXPECT_EQ(job->FlashSum, 0xE000);  // -(0x2000 * 1)
  const std::vector<std::string> expected = {
      D, ">目标文件首地址 = 0x8000.", ">目标文件尾地址 = 0x9FFF.",
      D, "> FIle CheckSum  = 0xE000", D,
  };
  EXPECT_EQ(presenter.log, expected);
  EXPECT_EQ(presenter.statusPanels.at(0), "文件校验和：0xE000");
  EXPECT_EQ(presenter.statusPanels.at(1), "芯片校验和：0x0000");
}

TEST_F(RangeReport, Stm8ChipWithEeprom) {
  job->ChipSelected = 1;
  job->SeriesCode = 0xD0;
  job->ChipFlashStart = 0x8000;
  job->ChipFlashEnd = 0xFFFF;
  job->EepSize = 640;
  job->ChipEepStart = 0x4000;
  job->ChipEepEnd = 0x427F;
  job->FileStartAddr = 0x8000;
  job->FileEndAddr = 0x80FF;
  job->MainImage[0x8010] = 0x10;  // in the file and the chip range
  job->MainImage[0x9000] = 0x20;  // in the chip range only
  job->MainImage[0x4100] = 0x05;  // EEPROM
  job->MainImage[0x4800] = 0x03;  // option bytes
  job->MainImage[0x487F] = 0x04;

  ReportRangesAndChecksums(*job, presenter, 0x8000, 0xFFFF);

  // 0x10 + 0x20 = 0x30, and 0x10000 - 0x30 = 0xFFD0: the chip range decides here, not the shorter
  // file range.
  EXPECT_EQ(job->FlashSum, 0xFFD0);
  EXPECT_EQ(job->FlashCheck, GetDorlinCheckSum(job->MainImage, 0x8000, 0xFFFF));
  EXPECT_EQ(job->EepSum, 0xFFFB);
  EXPECT_EQ(job->EepCheck, GetDorlinCheckSum(job->MainImage, 0x4000, 0x427F));
  // 0x03 + 0x04 = 7 gives 0xFFF9. The option sum is kept in the job, but the log expected below
  // has no line for it.
  EXPECT_EQ(job->OptionSum, 0xFFF9);
  EXPECT_EQ(job->OptionCheck, GetDorlinCheckSum(job->MainImage, 0x4800, 0x487F));
  const std::vector<std::string> expected = {
      D, ">目标Flash首地址 = 0x8000.",    ">目标Flash尾地址 = 0xFFFF.",
      D, ">目标EEP Data首地址 = 0x4000.", ">目标EEP Data尾地址 = 0x427F.",
      D, ">目标文件首地址 = 0x8000.",     ">目标文件尾地址 = 0x80FF.",
      D, ">主 Flash CheckSum  = 0xFFD0",  ">EEP Data CheckSum  = 0xFFFB",
      D,
  };
  EXPECT_EQ(presenter.log, expected);
  // The file ends at 0x80FF, so its own sum holds only the 0x10.
  EXPECT_EQ(presenter.statusPanels.at(0), "文件校验和：0xFFF0");
  EXPECT_EQ(presenter.statusPanels.at(1), "芯片校验和：0xFFD0");
}

TEST_F(RangeReport, Stm32F4TakesEepSumFromOtpAndPrintsNoEepLine) {
  job->IsStm32 = 1;
  job->ChipSelected = 1;
  job->SeriesCode = 0x41;
  job->ChipFlashStart = 0x08000000;
  job->ChipFlashEnd = 0x080FFFFF;
  job->FileStartAddr = 0x08000000;
  job->FileEndAddr = 0x080003FF;
  job->OtpImage.fill(0xFF);
  job->OptionSum = 0x1234;  // STM32 option sums come from OptionImage, not from here
  // Offset 0x3FF stands for address 0x080003FF, the last byte of the file, so file and chip sums
  // are both 0xFFFE.
  job->MainImage[0x3FF] = 0x02;

  UpdateRangeChecksums(*job, 0x08000000, 0x080FFFFF);
  const RangeReportText report = FormatRangeReport(*job);

  // 528 * 0xFF = 0x20DF0; negated and cut to 16 bits this is 0xF210.
  EXPECT_EQ(job->EepSum, static_cast<uint16_t>(-(528 * 0xFF)));
  EXPECT_EQ(job->EepCheck, GetDorlinCheckSum(job->OtpImage, 0, 527));
  EXPECT_EQ(job->OptionSum, 0x1234);
  EXPECT_EQ(job->FlashSum, 0xFFFE);
  const std::vector<std::string> expected = {
      D, ">目标Flash首地址 = 0x8000000.", ">目标Flash尾地址 = 0x80FFFFF.",
      D, ">目标文件首地址 = 0x8000000.",  ">目标文件尾地址 = 0x80003FF.",
      D, ">主 Flash CheckSum  = 0xFFFE",  D,
  };
  EXPECT_EQ(report.lines, expected);
  EXPECT_EQ(report.statusPanel0, "文件校验和：0xFFFE");
  EXPECT_EQ(report.statusPanel1, "芯片校验和：0xFFFE");
}

TEST_F(RangeReport, Stm32L1EepromLiesAtItsOffset) {
  job->IsStm32 = 1;
  job->SeriesCode = 0x20;
  job->EepSize = 4096;
  job->ChipEepStart = 0x08080000;
  job->ChipEepEnd = 0x08080FFF;
  // STM32 image offsets are addresses less 0x08000000, so these two bytes are the first and last
  // of the EEPROM.
  job->MainImage[0x80000] = 0x01;
  job->MainImage[0x80FFF] = 0x02;
  job->MainImage[0x81000] = 0x40;  // past the EEPROM
  UpdateRangeChecksums(*job, 0x08000000, 0x0807FFFF);
  EXPECT_EQ(job->EepSum, 0xFFFD);
  EXPECT_EQ(job->FlashSum, 0);  // nothing in the flash range
}

TEST_F(RangeReport, Stm32TwoMegabyteChecksumCoversTheUpperMegabyte) {
  job->IsStm32 = 1;
  job->SeriesCode = 0x49;
  job->MainImage[0x000000] = 0x01;
  job->MainImage[0x100000] = 0x02;
  job->MainImage[0x1FFFFF] = 0x04;
  job->MainImage[0x200000] = 0x08;  // spare row, past the chip

  UpdateRangeChecksums(*job, 0x08000000, 0x081FFFFF);
  // 1 + 2 + 4 = 7 gives 0xFFF9; with the spare row's 8 it would be 0xFFF1.
  EXPECT_EQ(job->FlashSum, 0xFFF9);
  EXPECT_EQ(job->FlashCheck, GetDorlinCheckSum(job->MainImage, 0, 0x1FFFFF));

  UpdateRangeChecksums(*job, 0x08100000, 0x081FFFFF);
  // Starting at the second megabyte drops the 1 at offset 0: 2 + 4 = 6.
  EXPECT_EQ(job->FlashSum, 0xFFFA);

  // A 1024 KB range sees the first megabyte only, as before.
  UpdateRangeChecksums(*job, 0x08000000, 0x080FFFFF);
  EXPECT_EQ(job->FlashSum, 0xFFFF);
}

TEST_F(RangeReport, RangesStayInsideTheFamilysWindow) {
  job->MainImage[0xFFFFF] = 0x01;
  job->MainImage[0x100000] = 0x02;  // beyond STM8 reach
  // The end lies past 0xFFFFF, the last offset summed for an STM8, so only the 0x01 there counts.
  UpdateRangeChecksums(*job, 0x8000, 0x10FFFF);
  EXPECT_EQ(job->FlashSum, 0xFFFF);
  // An inverted range sums nothing.
  UpdateRangeChecksums(*job, 0x8000, 0x7FFE);
  EXPECT_EQ(job->FlashSum, 0);
  EXPECT_EQ(job->FlashCheck, 0);
}

}  // namespace
}  // namespace tarkon
