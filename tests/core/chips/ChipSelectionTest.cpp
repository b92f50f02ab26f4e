#include "core/chips/ChipSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarkon {
namespace {

// The job is large (images and buffers): keep it off the stack.
class ChipSelection : public ::testing::Test {
 protected:
  std::unique_ptr<JobState> owned = std::make_unique<JobState>();
  JobState& job = *owned;
  ChipSelectDialogModel dialog;

  // Opens the dialog and highlights a catalogue chip as the user would by clicking it.
  void Pick(uint8_t family, const char* name) {
    const auto position = FindChip(family, name);
    ASSERT_TRUE(position) << name;
    dialog.FormShow(family);
    dialog.ListBoxSeriesClick(position->series);
    dialog.ListBoxChipsClick(position->chip);
  }
};

TEST_F(ChipSelection, ConfirmedCatalogueChipsGiveCodeSizesAndLabels) {
  struct Case {
    uint8_t family;
    const char* name;
    uint8_t code;
    uint16_t flashKB;
    uint16_t eep;
    const char* flashLabel;
    const char* eepLabel;
  };
  const Case cases[] = {
      {0, "STM8S105C6", 0xD6, 32, 1024, "32K", "1024Byte"},
      {0, "STM8S903K3", 0xD9, 8, 640, "8K", "640Byte"},
      {0, "STM8S207S8", 0xD3, 64, 1536, "64K", "1536Byte"},
      {0, "STM8S207SB", 0xD0, 128, 1536, "128K", "1536Byte"},
      {0, "STM8L101F3", 0xE0, 8, 0, "8K", "NILL"},
      {0, "STM8L152C6", 0xE5, 32, 1024, "32K", "1024Byte"},
      {0, "STM8AF52AA", 0xC0, 128, 2048, "128K", "2048Byte"},
      {0, "STM8AH6169", 0xCA, 32, 0, "32K", "NILL"},
      {0, "STM8AudioHAA", 0xC5, 128, 0, "128K", "NILL"},
      {0, "STM8AudioH78", 0xC5, 48, 0, "48K", "NILL"},
      {0, "STM8AudioH66", 0xC5, 32, 0, "32K", "NILL"},
      {0, "STM8AL3136", 0xC0, 8, 256, "8K", "256Byte"},
      {1, "STM32F103C8", 0x07, 64, 0, "64K", "NILL"},
      {1, "STM32L151C8", 0x20, 64, 4096, "64K", "4096Byte"},
      {1, "STM32L151RC", 0x20, 256, 8192, "256K", "8192Byte"},
      {1, "STM32L151RD", 0x20, 384, 12288, "384K", "12288Byte"},
      {1, "STM32W108CZ", 0x30, 192, 0, "192K", "NILL"},
      {1, "STM32F429ZI", 0x4A, 2048, 0, "2048K", "NILL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.family, c.name);
    ASSERT_EQ(dialog.editSelChip(), c.name);
    ASSERT_TRUE(dialog.BitBtnOKClick(job));
    EXPECT_EQ(job.SeriesCode, c.code);
    EXPECT_EQ(job.FlashSizeKB, c.flashKB);
    EXPECT_EQ(job.EepSize, c.eep);
    EXPECT_EQ(job.ChipIndex, dialog.chipPosition());
    EXPECT_EQ(FlashSizeLabelText(job.FlashSizeKB), c.flashLabel);
    EXPECT_EQ(EepSizeLabelText(job.EepSize), c.eepLabel);
  }
}

// The flash size follows the typed text; code, EEPROM size and index follow the highlight.
TEST_F(ChipSelection, TypedNameDecidesOnlyTheFlashSize) {
  dialog.FormShow(kFamilyStm32);
  dialog.ListBoxSeriesClick(15);  // STM32F427xx
  dialog.ListBoxChipsClick(2);    // STM32F427VG
  dialog.SetEditSelChip("STM32F429ZI");
  ASSERT_TRUE(dialog.BitBtnOKClick(job));
  EXPECT_EQ(job.SeriesCode, 0x49);
  EXPECT_EQ(job.ChipIndex, 2);
  EXPECT_EQ(job.FlashSizeKB, 2048);
  EXPECT_EQ(job.EepSize, 0);

  // STM8S105C6 highlighted, an STM8L101 name typed: still an STM8S105 by code and EEPROM.
  Pick(kFamilyStm8, "STM8S105C6");
  dialog.SetEditSelChip("STM8L101F3");
  ASSERT_TRUE(dialog.BitBtnOKClick(job));
  EXPECT_EQ(job.SeriesCode, 0xD6);
  EXPECT_EQ(job.FlashSizeKB, 8);
  EXPECT_EQ(job.EepSize, 1024);

  // A name no rule knows is accepted with 0 KB.
  dialog.SetEditSelChip("STM8X105C6");
  ASSERT_TRUE(dialog.BitBtnOKClick(job));
  EXPECT_EQ(job.FlashSizeKB, 0);
  EXPECT_EQ(FlashSizeLabelText(job.FlashSizeKB), "0K");

  // The AudioH size goes by position, whatever is typed.
  Pick(kFamilyStm8, "STM8AudioH78");
  dialog.SetEditSelChip("STM8S208RB");
  ASSERT_TRUE(dialog.BitBtnOKClick(job));
  EXPECT_EQ(job.FlashSizeKB, 48);

  // Typed STM32 names shorter than the size letter get 1024 KB; the L1 EEPROM follows it.
  Pick(kFamilyStm32, "STM32L151C6");
  dialog.SetEditSelChip("STM32L151");
  ASSERT_TRUE(dialog.BitBtnOKClick(job));
  EXPECT_EQ(job.FlashSizeKB, 1024);
  EXPECT_EQ(job.EepSize, 12288);
}

TEST_F(ChipSelection, DialogOpensOnTheFirstSeriesAndChipOfTheFamily) {
  dialog.FormShow(kFamilyStm8);
  const auto stm8 = dialog.SeriesNames();
  ASSERT_EQ(stm8.size(), 7u);
  EXPECT_EQ(stm8.front(), "STM8AF5xxx");
  EXPECT_EQ(stm8.back(), "STM8ALxxx");
  EXPECT_EQ(dialog.seriesPosition(), 0);
  EXPECT_EQ(dialog.chipPosition(), 0);
  EXPECT_EQ(dialog.ChipNames().size(), 17u);
  EXPECT_EQ(dialog.editSelChip(), "STM8AF5168");

  dialog.ListBoxSeriesClick(4);
  EXPECT_EQ(dialog.ChipNames().size(), 37u);
  EXPECT_EQ(dialog.chipPosition(), 0);
  EXPECT_EQ(dialog.editSelChip(), "STM8L051F3");
  dialog.ListBoxChipsClick(12);
  EXPECT_EQ(dialog.editSelChip(), "STM8L151C6");

  // Reopening forgets the previous choice; the other family has its own list.
  dialog.FormShow(kFamilyStm32);
  const auto stm32 = dialog.SeriesNames();
  ASSERT_EQ(stm32.size(), 21u);
  EXPECT_EQ(stm32[16], "STM32Lxxxx");
  EXPECT_EQ(dialog.seriesPosition(), 0);
  EXPECT_EQ(dialog.editSelChip(), "STM32F030F4");
}

TEST_F(ChipSelection, ClicksOutsideTheListsChangeNothing) {
  dialog.FormShow(kFamilyStm8);
  dialog.ListBoxSeriesClick(3);
  dialog.ListBoxChipsClick(10);
  dialog.ListBoxSeriesClick(7);
  dialog.ListBoxChipsClick(37);
  EXPECT_EQ(dialog.seriesPosition(), 3);
  EXPECT_EQ(dialog.chipPosition(), 10);
  EXPECT_EQ(dialog.editSelChip(), "STM8S105C6");
}

// With no chip highlighted the index is 255: no EEPROM list entry is read for it and the
// STM8S/STM8L codes stay in their last group.
TEST_F(ChipSelection, NoHighlightedChipGivesIndex255) {
  struct Case {
    uint8_t family;
    uint8_t series;
    const char* typed;
    uint8_t code;
    uint16_t flashKB;
    uint16_t eep;
  };
  const Case cases[] = {
      {0, 3, "STM8S105C6", 0xD0, 32, 0},
      {0, 4, "STM8L101F3", 0xE5, 8, 0},
      {0, 5, "STM8AudioHAA", 0xC5, 32, 0},
      {1, 16, "STM32L151C8", 0x20, 64, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    dialog.FormShow(c.family);
    dialog.ListBoxSeriesClick(c.series);
    dialog.ListBoxChipsClick(kNoSelection);
    dialog.SetEditSelChip(c.typed);
    ASSERT_TRUE(dialog.BitBtnOKClick(job));
    EXPECT_EQ(job.ChipIndex, 255);
    EXPECT_EQ(job.SeriesCode, c.code);
    EXPECT_EQ(job.FlashSizeKB, c.flashKB);
    EXPECT_EQ(job.EepSize, c.eep);
  }
}

TEST_F(ChipSelection, ASeriesOutsideTheFamilyWritesNothing) {
  job.SeriesCode = 0x07;
  job.FlashSizeKB = 64;
  job.EepSize = 4096;
  job.ChipIndex = 2;
  EXPECT_FALSE(BitBtnOKClick({kFamilyStm8, 7, 0, "STM8S105C6"}, job));
  EXPECT_FALSE(BitBtnOKClick({2, 0, 0, "STM8S105C6"}, job));
  dialog.FormShow(2);
  EXPECT_TRUE(dialog.SeriesNames().empty());
  EXPECT_TRUE(dialog.ChipNames().empty());
  EXPECT_FALSE(dialog.BitBtnOKClick(job));
  EXPECT_EQ(job.SeriesCode, 0x07);
  EXPECT_EQ(job.FlashSizeKB, 64);
  EXPECT_EQ(job.EepSize, 4096);
  EXPECT_EQ(job.ChipIndex, 2);
}

}  // namespace
}  // namespace tarkon
