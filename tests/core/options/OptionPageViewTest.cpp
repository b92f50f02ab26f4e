// What each page shows for the default images and for bytes no control produces.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/options/OptionImage.h"
#include "core/options/OptionPageView.h"
#include "support/RecordingPresenter.h"

namespace tarkon {
namespace {

using testing::RecordingPresenter;

// Jobs live on the heap: a JobState holds megabytes of images.
std::unique_ptr<JobState> DefaultJob(uint8_t series, uint16_t flashKB = 128) {
  auto owner = std::make_unique<JobState>();
  JobState& job = *owner;
  job.SeriesCode = series;
  // The flash size decides which WRP groups of the STM32L1 page are enabled; the other pages are
  // tested with the default of 128 KB.
  job.FlashSizeKB = flashKB;
  job.IsStm32 = series < 0x80 ? 1 : 0;
  if (job.IsStm32) {
    Stm32OptionDefaults(job);
  } else {
    Stm8OptionDefaults(job);
  }
  return owner;
}

// Draws one page into a recorder and hands it back, so a test can look up what each control was
// given. It also checks that exactly one page was announced, and that it was the one asked for.
RecordingPresenter Shown(OptionPage page, const JobState& job) {
  RecordingPresenter presenter;
  ShowOptionPage(page, job, presenter);
  EXPECT_EQ(presenter.optionPages, std::vector<OptionPage>{page});
  return presenter;
}

TEST(OptionPageView, Stm8SDefault) {
  const auto jobOwner = DefaultJob(0xD0);
  const JobState& job = *jobOwner;
  // Reading the recorder with at() throws when a control was never set, so each lookup below also
  // proves that the control was drawn.
  const RecordingPresenter p = Shown(OptionPage::Stm8S, job);
  EXPECT_TRUE(p.checked.at("RadioBtnRopDn"));
  EXPECT_FALSE(p.checked.at("RadioBtnRopEn"));
  EXPECT_EQ(p.texts.at("lbOPT0V"), "0x00");
  EXPECT_EQ(p.texts.at("SpinEditUBC"), "0");
  // Each label shows one bit of byte 3, which is zero by default.
  for (const char* afr : {"AFR7", "AFR6", "AFR5", "AFR4", "AFR3", "AFR2", "AFR1", "AFR0"}) {
    EXPECT_EQ(p.texts.at(std::string("lb") + afr), std::string(afr) + "=0");
  }
  const std::map<std::string, std::string> indicators = {
      {"lbHALT", "_HALT"},    {"lbWWDGSH", "_SW"},         {"lbSHW", "_SW"},
      {"PanelLSI", "LSI_EN"}, {"LabelTRIM", "3-Bit TRIM"}, {"panelExtClk", "EXT OSC"},
      {"lbLHSI", "LSI"},      {"lbWait", "No Wait"},       {"EditTMU_MAX", "C7"},
      {"EditKey1", "00"},     {"EditKey8", "00"},
  };
  for (const auto& [control, text] : indicators) EXPECT_EQ(p.texts.at(control), text) << control;
  EXPECT_EQ(p.itemIndex.at("ComboBoxPRSE"), 0);
  // Index 3 is the item for byte value 0x00; the first three items stand for 0xE1, 0xD2 and 0xB4.
  EXPECT_EQ(p.itemIndex.at("ComboBoxHSE"), 3);
  EXPECT_FALSE(p.checked.at("CheckBoxTMU"));
  EXPECT_FALSE(p.checked.at("CheckBoxBootLd"));
  // All value bytes are zero by default, so each complement label must read 0xFF.
  for (const char* complement : {"lbOPT1NV", "lbOPT2NV", "lbOPT3NV", "lbOPT4NV", "lbOPT5NV",
                                 "lbOPT6NV", "lbOPT7NV", "plBootNV"}) {
    EXPECT_EQ(p.texts.at(complement), "0xFF") << complement;
  }
}

// A byte read from a file or a chip can hold a value that no control writes. The controls then
// fall back to a defined state, while the hex labels go on showing the true byte, so the user can
// see the difference.
TEST(OptionPageView, Stm8SValuesNoControlProduces) {
  const auto jobOwner = DefaultJob(0xC0);
  JobState& job = *jobOwner;
  job.OptionImage[0] = 0x33;   // neither 0x00 nor 0xAA
  job.OptionImage[9] = 0x12;   // no HSE item
  job.OptionImage[11] = 0x07;  // not 0x05
  job.OptionImage[13] = 0x03;  // bit 0 set: one wait state
  job.OptionImage[126] = 0x54;
  const RecordingPresenter p = Shown(OptionPage::Stm8S, job);
  // Only 0xAA counts as protected on this page, so 0x33 selects the "Dn" button.
  EXPECT_TRUE(p.checked.at("RadioBtnRopDn"));
  EXPECT_EQ(p.texts.at("lbOPT0V"), "0x33");
  // 0x12 matches no item, and the list falls back to the last one, the same as for 0x00.
  EXPECT_EQ(p.itemIndex.at("ComboBoxHSE"), 3);
  EXPECT_EQ(p.texts.at("lbOPT5V"), "0x12");
  EXPECT_FALSE(p.checked.at("CheckBoxTMU"));
  // Only bit 0 decides the text, so 0x03 reads the same as 0x01.
  EXPECT_EQ(p.texts.at("lbWait"), "1 Wait");
  // The box needs exactly 0x55; 0x54 leaves it unticked although it differs by one bit.
  EXPECT_FALSE(p.checked.at("CheckBoxBootLd"));
  EXPECT_EQ(p.texts.at("plBootV"), "0x54");
}

// Both default images hold 0xAA in byte 0, yet the opposite button must be checked. The meaning
// comes from the series code, so a change to one line must not be carried over to the other.
TEST(OptionPageView, Stm8L101AndStm8LReadProtectionMeanOpposites) {
  const RecordingPresenter l101 = Shown(OptionPage::Stm8L, *DefaultJob(0xE0));
  EXPECT_TRUE(l101.checked.at("STm8L_EROP"));
  EXPECT_FALSE(l101.checked.at("STm8L_DROP"));
  EXPECT_EQ(l101.texts.at("Pl8L_OPT0"), "0xAA");
  EXPECT_EQ(l101.texts.at("EEPSIZE8L"), "0");
  // Rows the STM8L101 does not have are not drawn.
  EXPECT_EQ(l101.itemIndex.count("HSE8L_Comb"), 0u);
  // These checks use count() because at() would throw for a control that was not drawn.
  EXPECT_EQ(l101.texts.count("PlBorS"), 0u);
  EXPECT_EQ(l101.texts.count("M8LMSHW"), 0u);

  const RecordingPresenter l = Shown(OptionPage::Stm8L, *DefaultJob(0xE5));
  EXPECT_TRUE(l.checked.at("STm8L_DROP"));
  EXPECT_FALSE(l.checked.at("STm8L_EROP"));
  EXPECT_EQ(l.texts.at("Pl8L_OPT0"), "0xAA");
  EXPECT_EQ(l.texts.at("PlBorS"), "BOR_On");
  EXPECT_EQ(l.texts.at("SpinBORTH"), "0");
  EXPECT_EQ(l.itemIndex.at("HSE8L_Comb"), 0);
  EXPECT_EQ(l.itemIndex.at("RadioGpBL1"), 0);
  // This field writes its prefix with a capital X, unlike the labels with "0x", and the comparison
  // is exact.
  EXPECT_EQ(l.texts.at("EditBOLL"), "0X00");
  // The data size edit belongs to series 0xE0 alone among the two lines shown here.
  EXPECT_EQ(l.texts.count("EEPSIZE8L"), 0u);
}

TEST(OptionPageView, Stm8LBytesBeyondTheSpinEdits) {
  const auto jobOwner = DefaultJob(0xE0);
  JobState& job = *jobOwner;
  job.OptionImage[3] = 40;  // DATASIZE above 32
  RecordingPresenter p = Shown(OptionPage::Stm8L, job);
  // The edit is limited to 32, but the label still shows the stored byte, 40 = 0x28. Drawing the
  // page does not correct the image, which is passed as const.
  EXPECT_EQ(p.texts.at("EEPSIZE8L"), "32");
  EXPECT_EQ(p.texts.at("Pl8L_OPT2"), "0x28");

  const auto lOwner = DefaultJob(0xE5);
  JobState& l = *lOwner;
  l.OptionImage[10] = 0xF3;  // upper bits set, threshold 1 underneath
  l.OptionImage[11] = 0x55;
  p = Shown(OptionPage::Stm8L, l);
  // The view shifts the whole byte before it applies the limit: 0xF3 >> 1 is 121, which is cut to
  // 7. The upper bits are not masked away, so the threshold of 1 underneath is not what appears.
  EXPECT_EQ(p.texts.at("SpinBORTH"), "7");
  EXPECT_EQ(p.texts.at("Pl8L_NOPT5"), "0xF3");
  EXPECT_EQ(p.itemIndex.at("RadioGpBL1"), 1);
  EXPECT_EQ(p.texts.at("EditBOLL"), "0X55");
}

// Both lines share one page but not its read protection control: series 0x00 has a pair of
// buttons, series 0x10 a list. Each half checks that the control of the other line was left out.
TEST(OptionPageView, Stm32F1AndF0Defaults) {
  const RecordingPresenter f1 = Shown(OptionPage::Stm32F1, *DefaultJob(0x00));
  EXPECT_TRUE(f1.checked.at("STM32xDROP"));
  EXPECT_FALSE(f1.checked.at("STM32xEROP"));
  EXPECT_EQ(f1.texts.at("PanelSTM32xROP"), "0xA5");
  for (const char* on : {"RadBtnNtRstStb", "RadBtnNtRstStp", "RadBtnIWGSW"}) {
    EXPECT_TRUE(f1.checked.at(on)) << on;
  }
  EXPECT_EQ(f1.itemIndex.count("ComBoxM0ROP"), 0u);
  EXPECT_EQ(f1.texts.at("STM32xOptUSER"), "0xFF");
  EXPECT_EQ(f1.texts.at("STM32xOptWP3"), "0xFF");
  // The digits name the group and the bit. All data and protection bytes are 0xFF by default, so
  // every panel reads 1.
  EXPECT_EQ(f1.texts.at("PnlD0B7"), "Bit7=1");
  EXPECT_EQ(f1.texts.at("PnlP3B0"), "Bit0=1");

  const RecordingPresenter f0 = Shown(OptionPage::Stm32F1, *DefaultJob(0x10));
  EXPECT_EQ(f0.itemIndex.at("ComBoxM0ROP"), 0);
  EXPECT_EQ(f0.texts.at("PanelSTM32xROP"), "0xAA");
  for (const char* on : {"RadioBtnRPCDn", "RadioBtnVssEN", "RadioBtnBotE1"}) {
    EXPECT_TRUE(f0.checked.at(on)) << on;
  }
  EXPECT_EQ(f0.checked.count("STM32xDROP"), 0u);
}

TEST(OptionPageView, Stm32F1ProtectedByteAndClearedPanel) {
  const auto jobOwner = DefaultJob(0x00);
  JobState& job = *jobOwner;
  // On this line only 0xA5 means unprotected, so an unknown value is shown as protected. That is
  // the reverse of the STM8S page, where 0x33 is shown as not protected.
  job.OptionImage[0] = 0x33;
  // 0xF7 has only bit 3 clear. Byte 10 belongs to the P1 group, so PnlP1B3 reads 0 and its
  // neighbour PnlP1B2 stays at 1.
  job.OptionImage[10] = 0xF7;
  const RecordingPresenter p = Shown(OptionPage::Stm32F1, job);
  EXPECT_TRUE(p.checked.at("STM32xEROP"));
  EXPECT_EQ(p.texts.at("PanelSTM32xROP"), "0x33");
  EXPECT_EQ(p.texts.at("PnlP1B3"), "Bit3=0");
  EXPECT_EQ(p.texts.at("PnlP1B2"), "Bit2=1");
  EXPECT_EQ(p.texts.at("STM32xOptWP1"), "0xF7");
}

TEST(OptionPageView, Stm32F2Default) {
  const RecordingPresenter p = Shown(OptionPage::Stm32F2, *DefaultJob(0x40));
  EXPECT_EQ(p.itemIndex.at("ComF2xBoxROP"), 0);
  EXPECT_EQ(p.itemIndex.at("ComF2xBoxSTDBY"), 1);
  EXPECT_EQ(p.itemIndex.at("ComF2xBoxSTOP"), 1);
  EXPECT_EQ(p.itemIndex.at("ComF2xBoxWDG"), 1);
  // Bits 2 and 3 of the default 0xFF are both set, which is item 3.
  EXPECT_EQ(p.itemIndex.at("ComF2xBoxBOR"), 3);
  for (int sector = 0; sector < 12; ++sector) {
    // Protection bits are active low, so 0xFFFF means that no sector is ticked.
    EXPECT_FALSE(p.checked.at("CheckBoxWPS" + std::to_string(sector)));
  }
  EXPECT_EQ(p.texts.at("EditROP2x1"), "0xAA");
  EXPECT_EQ(p.texts.at("EditOPT2x1"), "0xFF");
  EXPECT_EQ(p.texts.at("RadioGroupWRP"), " nWRPi = 0xFFFF");
}

TEST(OptionPageView, Stm32F2LevelOneByte) {
  const auto jobOwner = DefaultJob(0x40);
  JobState& job = *jobOwner;
  // Read protection is off at 0xAA and at level 2 with 0xCC; any other value, such as 0x12, is
  // level 1 and selects item 2.
  job.OptionImage[1] = 0x12;
  EXPECT_EQ(Shown(OptionPage::Stm32F2, job).itemIndex.at("ComF2xBoxROP"), 2);
}

// Flash size changes only which groups can be edited. The fields of a disabled group are still
// filled in, which is why EditWRP3U is expected to read "00" at every size.
TEST(OptionPageView, Stm32L1DefaultAndWrpGroupsByFlashSize) {
  struct Case {
    uint16_t flashKB;
    bool wrp2, wrp3;
  };
  for (const Case c : {Case{128, false, false}, Case{256, true, false}, Case{384, true, true}}) {
    SCOPED_TRACE(c.flashKB);
    const RecordingPresenter p = Shown(OptionPage::Stm32L1, *DefaultJob(0x20, c.flashKB));
    EXPECT_EQ(p.itemIndex.at("ComBoxLxROP"), 0);
    // The list index is the low nibble of the user byte minus 7, so 0x78 gives 8 - 7 = 1.
    EXPECT_EQ(p.itemIndex.at("ComBoxLxBOR"), 1);
    EXPECT_EQ(p.itemIndex.at("ComBoxLxIWDG"), 1);
    EXPECT_EQ(p.itemIndex.at("ComBoxLxnRST"), 1);
    EXPECT_EQ(p.itemIndex.at("ComBoxLxSTDB"), 1);
    EXPECT_EQ(p.itemIndex.at("ComBoxLxBFB"), 0);
    EXPECT_EQ(p.texts.at("EditLxUSER"), "0x78");
    EXPECT_EQ(p.texts.at("EditLxROP"), "0xAA");
    EXPECT_EQ(p.texts.at("EditWRP1L"), "00");
    EXPECT_EQ(p.texts.at("EditWRP3U"), "00");
    EXPECT_EQ(p.texts.at("GroupBoxWRP1"), "WRP1 - 00 00 00 00 ");
    EXPECT_TRUE(p.enabled.at("GroupBoxWRP1"));
    EXPECT_EQ(p.enabled.at("GroupBoxWRP2"), c.wrp2);
    // A group box and its edit fields have to be switched together.
    EXPECT_EQ(p.enabled.at("EditWRP2U"), c.wrp2);
    EXPECT_EQ(p.enabled.at("GroupBoxWRP3"), c.wrp3);
    EXPECT_EQ(p.enabled.at("EditWRP3L"), c.wrp3);
  }
}

TEST(OptionPageView, Stm32L1BorNibbleBelowSevenSelectsNothing) {
  const auto jobOwner = DefaultJob(0x20);
  JobState& job = *jobOwner;
  // The low nibble is 3, and 3 - 7 would be -4. The view reports -1, no selection, and leaves the
  // true byte readable in the label.
  job.OptionImage[4] = 0x73;
  const RecordingPresenter p = Shown(OptionPage::Stm32L1, job);
  EXPECT_EQ(p.itemIndex.at("ComBoxLxBOR"), -1);
  EXPECT_EQ(p.texts.at("EditLxUSER"), "0x73");
}

}  // namespace
}  // namespace tarkon
