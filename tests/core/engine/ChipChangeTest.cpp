// Choosing a family and a chip: what the job holds afterwards, since that is what the
// programmer receives.
#include <gtest/gtest.h>

#include "core/engine/Engine.h"
#include "support/FakeLink.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::FakeLink;
using testing::RecordingPresenter;

// Declaration order matters: the engine is built on the link and the presenter, and the job
// reference is taken from the engine, so each must come after what it uses. The one presenter
// fills two of the engine's constructor parameters.
struct ChipChange : ::testing::Test {
  FakeLink link;
  RecordingPresenter presenter;
  Engine engine{link, presenter, presenter};
  JobState& job = engine.job();

  void SetUp() override { engine.FormShow(); }
  // The family goes first because switching it drops the chosen chip. A failed ASSERT leaves this
  // helper but not the calling test, which then runs on with the earlier state.
  void Choose(bool stm8, const char* name) {
    engine.SelectFamily(stm8);
    ASSERT_TRUE(engine.ChooseChip(name)) << name;
  }
};

TEST_F(ChipChange, StartsWithNoChipAndStm8Defaults) {
  EXPECT_EQ(job.ChipSelected, 0);
  EXPECT_EQ(engine.controls().MCUNameEdit, "请选择目标MCU的型号...");
  // All ones stands for no flash range while no chip is chosen.
  EXPECT_EQ(job.ChipFlashStart, 0xFFFFFFFFu);
  EXPECT_EQ(job.OptionImage[24], 0xC7);
  EXPECT_EQ(job.ProgramFlags, 0x7C);
  // The one listed port was selected and identification sent.
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_TRUE(presenter.Logged(">查找设备............"));
}

// Expected job contents for one chip, filled by position. Both end addresses are inclusive.
struct ChipCase {
  bool stm8;
  const char* name;
  uint8_t series;
  uint16_t flashKB;
  uint16_t eep;
  uint32_t flashStart, flashEnd, eepStart, eepEnd;
  uint8_t flagBits23;  // ProgramFlags & 0x0C
  const char* flashLabel;
  const char* eepLabel;
};

TEST_F(ChipChange, RangesSizesAndFlagsPerSeries) {
  // A range end is start + size - 1: 32 KB from 0x8000 ends at 0xFFFF, and 1024 bytes of EEPROM
  // from 0x4000 end at 0x43FF. Chips without EEPROM still get a range: the STM8L101 has start and
  // end both at 0x9800, and the STM32 rows of size 0 keep 4 KB from 0x08080000.
  const ChipCase cases[] = {
      {true, "STM8S105C6", 0xD6, 32, 1024, 0x8000, 0xFFFF, 0x4000, 0x43FF, 0x08, "32K", "1024Byte"},
      {true, "STM8S003F3", 0xD9, 8, 128, 0x8000, 0x9FFF, 0x4000, 0x407F, 0x00, "8K", "128Byte"},
      {true, "STM8S208RB", 0xD0, 128, 2048, 0x8000, 0x27FFF, 0x4000, 0x47FF, 0x08, "128K",
       "2048Byte"},
      {true, "STM8L101F3", 0xE0, 8, 0, 0x8000, 0x9FFF, 0x9800, 0x9800, 0x00, "8K", "NILL"},
      {true, "STM8L152C6", 0xE5, 32, 1024, 0x8000, 0xFFFF, 0x1000, 0x13FF, 0x00, "32K", "1024Byte"},
      {true, "STM8AF52AA", 0xC0, 128, 2048, 0x8000, 0x27FFF, 0x4000, 0x47FF, 0x0C, "128K",
       "2048Byte"},
      {false, "STM32F103C8", 0x07, 64, 0, 0x08000000, 0x0800FFFF, 0x08080000, 0x08080FFF, 0, "64K",
       "NILL"},
      {false, "STM32L151C8", 0x20, 64, 4096, 0x08000000, 0x0800FFFF, 0x08080000, 0x08080FFF, 0,
       "64K", "4096Byte"},
      {false, "STM32L151RD", 0x20, 384, 12288, 0x08000000, 0x0805FFFF, 0x08080000, 0x08082FFF, 0,
       "384K", "12288Byte"},
      {false, "STM32F030F4", 0x10, 16, 0, 0x08000000, 0x08003FFF, 0x08080000, 0x08080FFF, 0, "16K",
       "NILL"},
      {false, "STM32F407VG", 0x45, 1024, 0, 0x08000000, 0x080FFFFF, 0x08080000, 0x08080FFF, 0,
       "1024K", "NILL"},
      {false, "STM32F429ZI", 0x4A, 2048, 0, 0x08000000, 0x081FFFFF, 0x08080000, 0x08080FFF, 0,
       "2048K", "NILL"},
  };
  // One engine takes all the chips in turn, so a value left over from the previous chip shows up
  // as a failure in the next case.
  for (const ChipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(c.stm8, c.name);
    EXPECT_EQ(job.ChipSelected, 1);
    EXPECT_EQ(job.SeriesCode, c.series);
    EXPECT_EQ(job.FlashSizeKB, c.flashKB);
    EXPECT_EQ(job.FlashKBCopy, c.flashKB);
    EXPECT_EQ(job.EepSize, c.eep);
    EXPECT_EQ(job.ChipFlashStart, c.flashStart);
    EXPECT_EQ(job.ChipFlashEnd, c.flashEnd);
    EXPECT_EQ(job.ChipEepStart, c.eepStart);
    EXPECT_EQ(job.ChipEepEnd, c.eepEnd);
    // The mask keeps bits 2 and 3, the two that this table expects to vary by chip. The other
    // program flags are not compared.
    EXPECT_EQ(job.ProgramFlags & 0x0C, c.flagBits23);
    EXPECT_EQ(job.RangeStart, static_cast<int32_t>(c.flashStart));
    EXPECT_EQ(job.RangeEnd, static_cast<int32_t>(c.flashEnd));
    EXPECT_EQ(presenter.texts["lbFlashSize"], c.flashLabel);
    EXPECT_EQ(presenter.texts["lbEEPSize"], c.eepLabel);
    EXPECT_EQ(engine.controls().MCUNameEdit, c.name);
  }
}

TEST_F(ChipChange, Stm32F4ShowsOtpTabAndNoEeprom) {
  Choose(false, "STM32F407VG");
  EXPECT_TRUE(presenter.visible["TabSheetEEP"]);
  EXPECT_EQ(presenter.texts["TabSheetEEP"], "OTP Data");
  EXPECT_EQ(presenter.texts["EnWrtEep"], "允许写OTP数据。");
  // The job's flag for the extra area is set while the write checkbox stays off, so the two must
  // not be taken for the same state.
  EXPECT_EQ(job.ExtraAreaFlag, 1);
  EXPECT_FALSE(engine.controls().EnWrtEep);
}

TEST_F(ChipChange, InterfaceCodeFollowsTheFamilySwitch) {
  // Start: STM8 with "5.0V" shown; the STM8 switch would not change the item.
  Choose(false, "STM32F103C8");
  EXPECT_EQ(job.InterfaceCode, 0);
  EXPECT_EQ(engine.controls().RadioGpVolt, 0);
  // STM32 -> STM8 with "3.3V" selected: the group's click turns 0x0F into 0x1F.
  engine.SelectFamily(true);
  // Item 0 is "3.3V" and item 1 is "5.0V". Moving from 0 to 1 counts as a click, which adds 0x10
  // to the code the switch has just set.
  EXPECT_EQ(job.InterfaceCode, 0x1F);
  EXPECT_EQ(engine.controls().RadioGpVolt, 1);
  // Already "5.0V": the switch's own 0x0F stays.
  engine.SelectFamily(true, /*force=*/true);
  // With the item already at 1 there is no change and so no click, which leaves 0x0F without the
  // extra 0x10.
  EXPECT_EQ(job.InterfaceCode, 0x0F);
  // An STM8L chip selects "3.3V" from its page setup.
  ASSERT_TRUE(engine.ChooseChip("STM8L152C6"));
  EXPECT_EQ(job.InterfaceCode, 0);
}

TEST_F(ChipChange, FamilySwitchDropsTheChipButKeepsEepSize) {
  Choose(true, "STM8S105C6");
  engine.SelectFamily(false);
  EXPECT_EQ(job.ChipSelected, 0);
  // The size of the dropped chip stays behind, so EepSize says nothing about the current chip
  // while ChipSelected is 0.
  EXPECT_EQ(job.EepSize, 1024);
  EXPECT_EQ(engine.controls().MCUNameEdit, "请选择目标MCU的型号...");
  engine.SpdBtnProgClick();
  EXPECT_EQ(presenter.information.back(), "请选择并确认芯片型号！");
}

TEST_F(ChipChange, SameChipAgainDoesNotRerunTheChange) {
  Choose(true, "STM8S105C6");
  // A marker value: had the chip change run again, the page defaults would have replaced it.
  job.OptionImage[1] = 0x42;  // an edit on the option page
  ASSERT_TRUE(engine.ChooseChip("STM8S105C6"));
  EXPECT_EQ(job.OptionImage[1], 0x42);
  EXPECT_EQ(presenter.texts["lbFlashSize"], "32K");
}

TEST_F(ChipChange, RefreshFillsTheTmuFieldsFromTheImage) {
  Choose(true, "STM8AF52AA");
  // The fields show bytes as two hex digits without a prefix, and zero is padded to "00".
  EXPECT_EQ(engine.controls().EditTMU_MAX, "C7");
  EXPECT_EQ(engine.controls().EditKey[0], "00");
}

}  // namespace
}  // namespace tarkon
