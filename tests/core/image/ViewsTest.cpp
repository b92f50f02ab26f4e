/*
 * Tests which hex views are shown for an STM8 or STM32 job, with what row layout, and when writing
 * the EEPROM is switched on. The view functions take the job and an address range and pass a
 * layout to the presenter, whose record the tests read back. UpdateEepWriteEnable instead scans
 * the image and sets both the Controls flag and the matching check box. A row is 16 bytes, which
 * is what ties the ranges to the expected row counts.
 */
#include "core/image/Views.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/image/MemoryImage.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::RecordingPresenter;

class Views : public ::testing::Test {
 protected:
  std::unique_ptr<JobState> job = std::make_unique<JobState>();
  Controls controls;
  RecordingPresenter presenter;
};

TEST_F(Views, FlashViewsUseTheirFamilysLayout) {
  ShowStm8FlashView(*job, presenter, 0x8000, 0xFFFF);
  ASSERT_TRUE(presenter.flashView);
  // 0x8000 bytes / 16 = 2048 rows.
  EXPECT_EQ(presenter.flashView->rowCount, 2048u);
  EXPECT_EQ(presenter.flashView->addressDigits, 6);

  ShowStm32FlashView(*job, presenter, 0x08000000, 0x081FFFFF);
  EXPECT_EQ(presenter.flashView->rowCount, 131072u);
  // 0x200000 bytes / 16 = 131072 = 0x20000 rows, and the mask is one less.
  EXPECT_EQ(presenter.flashView->rowMask, 0x1FFFFu);
  EXPECT_EQ(presenter.flashView->addressDigits, 8);
  EXPECT_FALSE(presenter.eepView);
}

TEST_F(Views, Stm8EepViewFollowsEepSize) {
  // No EEPROM size is set yet, so the range alone must not bring up the tab.
  ShowStm8EepView(*job, presenter, 0x4000, 0x47FF);
  EXPECT_FALSE(presenter.visible.at("TabSheetEEP"));
  EXPECT_FALSE(presenter.eepView);

  job->EepSize = 640;
  ShowStm8EepView(*job, presenter, 0x4000, 0x427F);
  EXPECT_TRUE(presenter.visible.at("TabSheetEEP"));
  ASSERT_TRUE(presenter.eepView);
  EXPECT_EQ(presenter.eepView->rowCount, 40u);
  // Row 0x400 is image offset 0x4000 / 16, and 640 / 16 gives the 40 rows.
  EXPECT_EQ(presenter.eepView->firstImageRow, 0x400u);
}

TEST_F(Views, Stm32EepViewByLine) {
  job->IsStm32 = 1;

  job->SeriesCode = 0x07;  // F1: no EEPROM
  ShowStm32EepView(*job, presenter, 0x08080000, 0x08080FFF);
  EXPECT_FALSE(presenter.visible.at("TabSheetEEP"));
  EXPECT_FALSE(presenter.eepView);

  job->SeriesCode = 0x20;  // L1: data EEPROM at 0x08080000
  job->EepSize = 4096;
  ShowStm32EepView(*job, presenter, 0x08080000, 0x08080FFF);
  EXPECT_TRUE(presenter.visible.at("TabSheetEEP"));
  ASSERT_TRUE(presenter.eepView);
  EXPECT_EQ(presenter.eepView->rowCount, 256u);
  // The image row comes from the offset, not the address: 0x08080000 - 0x08000000 = 0x80000, / 16
  // = 0x8000.
  EXPECT_EQ(presenter.eepView->firstImageRow, 0x8000u);
  EXPECT_EQ(FormatViewAddress(*presenter.eepView, 0), "0x08080000");

  // F2/F4 show their OTP data whatever EepSize and the range say.
  job->SeriesCode = 0x41;
  job->EepSize = 0;
  // With the old entry gone, at() throws unless this call sets the tab's visibility again.
  presenter.visible.clear();
  ShowStm32EepView(*job, presenter, 0x08080000, 0x08080FFF);
  EXPECT_TRUE(presenter.visible.at("TabSheetEEP"));
  EXPECT_EQ(presenter.eepView->source, ViewSource::OtpImage);
  // 528 OTP bytes / 16 = 33 rows. The L1 layout had 256, so a stale one would fail here.
  EXPECT_EQ(presenter.eepView->rowCount, 33u);
  EXPECT_EQ(presenter.eepView->firstAddress, 0x1FFF7800u);
}

struct EepWriteCase {
  const char* name;
  uint8_t isStm32;
  uint8_t seriesCode;
  uint32_t eepStart;
  uint16_t eepSize;
  // An offset into MainImage, not a chip address: 0x80FFF is STM32 address 0x08080FFF.
  int64_t dataOffset;  // -1: no data
  bool checked;
};

TEST_F(Views, UpdateEepWriteEnable) {
  const EepWriteCase cases[] = {
      {"STM8 all zero", 0, 0xD0, 0x4000, 640, -1, false},
      {"STM8 first byte", 0, 0xD0, 0x4000, 640, 0x4000, true},
      {"STM8 last byte", 0, 0xD0, 0x4000, 640, 0x427F, true},
      {"STM8 byte after the EEPROM", 0, 0xD0, 0x4000, 640, 0x4280, false},
      {"STM8 byte before the EEPROM", 0, 0xD0, 0x4000, 640, 0x3FFF, false},
      {"STM8 without EEPROM", 0, 0xD0, 0x4000, 0, 0x4000, false},
      {"STM8L EEPROM at 0x1000", 0, 0xE0, 0x1000, 256, 0x10F0, true},
      {"STM32L1", 1, 0x20, 0x08080000, 4096, 0x80FFF, true},
      {"STM32L1 all zero", 1, 0x20, 0x08080000, 4096, -1, false},
      {"STM32F1 never", 1, 0x07, 0x08080000, 4096, 0x80000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    job->MainImage.fill(0);
    job->IsStm32 = c.isStm32;
    job->SeriesCode = c.seriesCode;
    job->ChipEepStart = c.eepStart;
    job->EepSize = c.eepSize;
    if (c.dataOffset >= 0) job->MainImage[static_cast<std::size_t>(c.dataOffset)] = 0x01;
    // Starts from the opposite value, so a call that changes nothing fails in either direction.
    controls.EnWrtEep = !c.checked;
    presenter.checked.clear();

    UpdateEepWriteEnable(*job, controls, presenter);
    EXPECT_EQ(controls.EnWrtEep, c.checked);
    EXPECT_EQ(presenter.checked.at("EnWrtEep"), c.checked);
  }
}

TEST_F(Views, EepScanWrapsInsteadOfLeavingTheImage) {
  // An EEPROM range that runs past the last STM8 row continues at row 0.
  job->ChipEepStart = 0xFFF00;
  job->EepSize = 0x200;
  job->MainImage[0x100000] = 0x01;  // spare row: not part of the scan
  UpdateEepWriteEnable(*job, controls, presenter);
  EXPECT_FALSE(controls.EnWrtEep);
  // 0xF0 starts the last row of the wrapped part.
  job->MainImage[0xF0] = 0x01;
  UpdateEepWriteEnable(*job, controls, presenter);
  EXPECT_TRUE(controls.EnWrtEep);
}

TEST_F(Views, RefreshFlashViewRowsRedrawsTheFlashView) {
  // The offset must arrive unchanged, not turned into a row number.
  RefreshFlashViewRows(*job, presenter, 0xFFF0);
  ASSERT_EQ(presenter.refreshedRows.size(), 1u);
  EXPECT_EQ(presenter.refreshedRows[0].first, HexViewId::Flash);
  EXPECT_EQ(presenter.refreshedRows[0].second, 0xFFF0u);
}

}  // namespace
}  // namespace tarkon
