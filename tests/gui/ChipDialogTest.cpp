// The chip dialog against an engine on the simulated programmer: what each list click, a typed
// name, a double click and the filter leave in the dialog and in the job, and what the main
// window's confirmation (ApplyChipDialogChoice with the dialog's choice) then shows.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

#include "e2e/SimBench.h"
#include "gui/chipdialog/TCHipSelectForm.h"

namespace {

using tarkon::TCHipSelectForm;
using tarkon::testing::SimBench;

// Drives the chip selection form with simulated mouse and key events and compares the widgets, the
// engine's job and the texts the recording presenter captured. A choice runs through Open, Choose
// and Confirm in that order; Open comes first because it creates the form the widget lookups
// search. Confirm plays the main window's part and passes the form's positions and text to the
// engine. Form and engine last for a whole test, so a second Open shows what the form resets.
QStringList Items(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class ChipDialogTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the dialog goes before the engine inside bench that
  // it was built on; keep this order.
  SimBench bench;
  std::unique_ptr<TCHipSelectForm> dialog;

  // These lookups search by object name on every call and need the dialog that Open creates; a
  // renamed widget comes back as a null pointer.
  QListWidget* series() { return dialog->findChild<QListWidget*>("ListBoxSeries"); }
  QListWidget* chips() { return dialog->findChild<QListWidget*>("ListBoxChips"); }
  QLineEdit* edit() { return dialog->findChild<QLineEdit*>("EditSelChip"); }
  QLineEdit* filter() { return dialog->findChild<QLineEdit*>("EditFilter"); }
  QPushButton* ok() { return dialog->findChild<QPushButton*>("BitBtnOK"); }
  QPushButton* cancel() { return dialog->findChild<QPushButton*>("BitBtnCancel"); }

  // What DevButtonClick does before exec(): the family of the checked radio button.
  void Open(bool stm8) {
    bench.engine.SelectFamily(stm8);
    // The family is stored as 0 for STM8 and 1 for STM32, the reverse of the flag's own numeric
    // value.
    bench.job().ChipDialogFamily = stm8 ? 0 : 1;
    if (!dialog) dialog = std::make_unique<TCHipSelectForm>(bench.engine);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }

  // Exactly one row must carry the text. It is scrolled into view first, since visualItemRect
  // gives viewport coordinates and an off-screen row's centre would lie outside the viewport.
  // Events go to the viewport because that widget receives the mouse input of a Qt scroll area.
  // ASSERT macros need a function returning void.
  static void Click(QListWidget* list, const QString& text, bool twice = false) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found.front());
    const QPoint at = list->visualItemRect(found.front()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }

  // The series click must come first: it refills the chip list in which the second click looks up
  // its row.
  void Choose(const char* seriesName, const char* chipName) {
    Click(series(), seriesName);
    Click(chips(), chipName);
  }

  // OK, then what DevButtonClick does with an accepted dialog.
  void Confirm() {
    QTest::mouseClick(ok(), Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_FALSE(dialog->isVisible());
    bench.engine.ApplyChipDialogChoice(dialog->SeriesPosition(), dialog->ChipPosition(),
                                       dialog->SelectedChipText().toStdString());
  }
};

TEST_F(ChipDialogTest, OpensOnTheFirstSeriesAndChipOfTheFamily) {
  Open(true);
  EXPECT_EQ(dialog->windowTitle(), "STMxx Chip Selection Dialog");
  // The catalogue's seven STM8 series, STM8ALxxx included.
  EXPECT_EQ(Items(series()), QStringList({"STM8AF5xxx", "STM8AF6xxx", "STM8AHxxx", "STM8Sxxxx",
                                          "STM8Lxxxx", "STM8AudioHxx", "STM8ALxxx"}));
  EXPECT_EQ(series()->currentRow(), 0);
  EXPECT_EQ(chips()->count(), 17);
  EXPECT_EQ(chips()->currentRow(), 0);
  EXPECT_EQ(edit()->text(), "STM8AF5168");

  // It does not remember the last choice: every opening starts afresh.
  Choose("STM8Lxxxx", "STM8L152C6");
  QTest::mouseClick(cancel(), Qt::LeftButton);
  dialog->hide();
  Open(false);
  ASSERT_EQ(series()->count(), 21);
  EXPECT_EQ(series()->item(0)->text(), "STM32F0xxx");
  EXPECT_EQ(series()->item(17)->text(), "STM32Wxxxx");
  EXPECT_EQ(series()->item(20)->text(), "STM32F439xx");
  EXPECT_EQ(series()->currentRow(), 0);
  EXPECT_EQ(chips()->count(), 22);
  EXPECT_EQ(edit()->text(), "STM32F030F4");
  EXPECT_EQ(dialog->SeriesPosition(), 0);
  EXPECT_EQ(dialog->ChipPosition(), 0);
}

TEST_F(ChipDialogTest, SeriesClickFillsChipsAndChipClickCopiesTheName) {
  Open(true);
  Click(series(), "STM8AudioHxx");
  EXPECT_EQ(Items(chips()), QStringList({"STM8AudioHAA", "STM8AudioH78", "STM8AudioH66"}));
  EXPECT_EQ(edit()->text(), "STM8AudioHAA");
  Click(chips(), "STM8AudioH66");
  EXPECT_EQ(edit()->text(), "STM8AudioH66");
  EXPECT_EQ(dialog->SeriesPosition(), 5);
  EXPECT_EQ(dialog->ChipPosition(), 2);

  // A click on the highlighted chip takes back a typed name.
  edit()->setText("STM8AudioHXX");
  // This row is already current, so the highlight does not move; the click itself has to restore
  // the text.
  Click(chips(), "STM8AudioH66");
  EXPECT_EQ(edit()->text(), "STM8AudioH66");
  // Keys move the highlight as clicks do.
  chips()->setFocus();
  QTest::keyClick(chips(), Qt::Key_Up);
  EXPECT_EQ(edit()->text(), "STM8AudioH78");
  // Clicks alone write nothing into the job.
  EXPECT_EQ(bench.job().SeriesCode, 0);
  // Code 0 and 128 KB are what the job holds before a choice; the highlighted STM8AudioH78 would
  // give 0xC5 and 48.
  EXPECT_EQ(bench.job().FlashSizeKB, 128);
}

struct ChoiceCase {
  bool stm8;
  const char* series;
  const char* chip;
  uint8_t seriesCode;
  uint16_t flashKB;
  uint16_t eepSize;
  // Range ends are inclusive: 32 KB from 0x8000 ends at 0x8000 + 0x8000 - 1 = 0xFFFF.
  uint32_t flashStart, flashEnd, eepStart, eepEnd;
  const char* flashLabel;
  const char* eepLabel;
  const char* eepTab;  // caption of TabSheetEEP, or nullptr when the tab is hidden
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the struct's
// namespace; failures then show the chip name instead of raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.chip;
}

class ChipChoiceTest : public ChipDialogTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChipChoiceTest, ConfirmedChoiceSetsJobLabelsRangesAndTabs) {
  const ChoiceCase& c = GetParam();
  Open(c.stm8);
  Choose(c.series, c.chip);
  Confirm();
  const auto& job = bench.job();
  EXPECT_EQ(job.SeriesCode, c.seriesCode);
  EXPECT_EQ(job.FlashSizeKB, c.flashKB);
  EXPECT_EQ(job.EepSize, c.eepSize);
  EXPECT_EQ(job.ChipSelected, 1);
  EXPECT_EQ(job.ChipFlashStart, c.flashStart);
  EXPECT_EQ(job.ChipFlashEnd, c.flashEnd);
  EXPECT_EQ(job.ChipEepStart, c.eepStart);
  EXPECT_EQ(job.ChipEepEnd, c.eepEnd);
  auto& shown = bench.presenter;
  EXPECT_EQ(shown.texts["MCUNameEdit"], c.chip);
  EXPECT_EQ(shown.texts["lbFlashSize"], c.flashLabel);
  EXPECT_EQ(shown.texts["lbEEPSize"], c.eepLabel);
  if (c.eepTab != nullptr) {
    EXPECT_TRUE(shown.visible["TabSheetEEP"]);
    EXPECT_EQ(shown.texts["TabSheetEEP"], c.eepTab);
  } else {
    EXPECT_FALSE(shown.visible["TabSheetEEP"]);
  }
}

// The rows without EEPROM differ on purpose. STM8AudioH78 has an empty range whose end lies one
// below its start, 0x4000 + 0 - 1 = 0x3FFF, while STM8L101F3 has start and end both at 0x9800. The
// STM32 rows expect 0x08080000 to 0x08080FFF whatever their EEPROM size. The F4 rows show the tab
// with an OTP caption although that size is 0.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ChipChoiceTest,
    ::testing::Values(ChoiceCase{true, "STM8Sxxxx", "STM8S105C6", 0xD6, 32, 1024, 0x8000, 0xFFFF,
                                 0x4000, 0x43FF, "32K", "1024Byte", "EEP Data"},
                      ChoiceCase{true, "STM8Lxxxx", "STM8L101F3", 0xE0, 8, 0, 0x8000, 0x9FFF,
                                 0x9800, 0x9800, "8K", "NILL", nullptr},
                      ChoiceCase{true, "STM8Lxxxx", "STM8L152C6", 0xE5, 32, 1024, 0x8000, 0xFFFF,
                                 0x1000, 0x13FF, "32K", "1024Byte", "EEP Data"},
                      ChoiceCase{true, "STM8AudioHxx", "STM8AudioH78", 0xC5, 48, 0, 0x8000, 0x13FFF,
                                 0x4000, 0x3FFF, "48K", "NILL", nullptr},
                      ChoiceCase{false, "STM32F103xx", "STM32F103C8", 0x07, 64, 0, 0x08000000,
                                 0x0800FFFF, 0x08080000, 0x08080FFF, "64K", "NILL", nullptr},
                      ChoiceCase{false, "STM32Lxxxx", "STM32L151C8", 0x20, 64, 4096, 0x08000000,
                                 0x0800FFFF, 0x08080000, 0x08080FFF, "64K", "4096Byte", "EEP Data"},
                      ChoiceCase{false, "STM32F407xx", "STM32F407VG", 0x45, 1024, 0, 0x08000000,
                                 0x080FFFFF, 0x08080000, 0x08080FFF, "1024K", "NILL", "OTP Data"},
                      // The series the catalogue holds beyond the classic list are offered as well.
                      ChoiceCase{true, "STM8ALxxx", "STM8AL3136", 0xC0, 8, 256, 0x8000, 0x9FFF,
                                 0x4000, 0x40FF, "8K", "256Byte", "EEP Data"},
                      ChoiceCase{false, "STM32F429xx", "STM32F429ZI", 0x4A, 2048, 0, 0x08000000,
                                 0x081FFFFF, 0x08080000, 0x08080FFF, "2048K", "NILL", "OTP Data"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) {
      // The chip name becomes part of the test name, which GoogleTest requires to be unique and
      // made of letters and digits, so a chip can appear in one row only.
      return std::string(param.param.chip);
    });

TEST_F(ChipDialogTest, TypedNameIsDecodedWhileListsGiveCodeAndIndex) {
  Open(false);
  Choose("STM32F427xx", "STM32F427VG");
  edit()->clear();
  QTest::keyClicks(edit(), "STM32F429ZI");
  Confirm();
  // The code stays with the highlighted STM32F427 series; picking STM32F429ZI from the lists gives
  // 0x4A, as the catalogue cases show. The flash size below comes from the typed name instead, so
  // the job ends up combining both sources.
  EXPECT_EQ(bench.job().SeriesCode, 0x49);
  EXPECT_EQ(bench.job().ChipIndex, 2);  // the highlighted STM32F427VG
  EXPECT_EQ(bench.job().FlashSizeKB, 2048);
  EXPECT_EQ(bench.presenter.texts["MCUNameEdit"], "STM32F429ZI");
  EXPECT_EQ(bench.presenter.texts["lbFlashSize"], "2048K");
}

TEST_F(ChipDialogTest, TypedStm8NameOutsideEveryRuleGivesZeroKilobytes) {
  Open(true);
  Choose("STM8Sxxxx", "STM8S003F3");
  edit()->setText("STM8X123");
  Confirm();
  // A name that cannot be decoded does not fall back on the highlighted chip's size, yet the
  // series code still comes from the highlighted STM8S003F3.
  EXPECT_EQ(bench.job().FlashSizeKB, 0);
  EXPECT_EQ(bench.job().SeriesCode, 0xD9);
  EXPECT_EQ(bench.presenter.texts["lbFlashSize"], "0K");
}

TEST_F(ChipDialogTest, DoubleClickWritesTheJobAndCancelKeepsTheChipUnchosen) {
  Open(true);
  const std::string prompt = bench.controls().MCUNameEdit;
  Click(series(), "STM8Sxxxx");
  Click(chips(), "STM8S105C6", true);
  // Written at once, and the dialog stays open.
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(bench.job().SeriesCode, 0xD6);
  EXPECT_EQ(bench.job().FlashSizeKB, 32);
  EXPECT_EQ(bench.job().EepSize, 1024);
  EXPECT_EQ(bench.job().ChipIndex, 10);

  QTest::mouseClick(cancel(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  // Cancel does not undo what the double click wrote. The chip still counts as unchosen, and the
  // name and size label stay untouched, because ApplyChipDialogChoice, which Confirm would call,
  // never runs here.
  EXPECT_EQ(bench.job().SeriesCode, 0xD6);
  EXPECT_EQ(bench.job().ChipSelected, 0);
  EXPECT_EQ(bench.controls().MCUNameEdit, prompt);
  EXPECT_EQ(bench.presenter.texts.count("lbFlashSize"), 0u);
}

TEST_F(ChipDialogTest, ChoosingTheShownChipAgainWritesValuesAndLabelsWithoutChipChange) {
  Open(true);
  const std::size_t beforeFirst = bench.presenter.optionPages.size();
  Choose("STM8Sxxxx", "STM8S105C6");
  Confirm();
  const std::size_t afterFirst = bench.presenter.optionPages.size();
  EXPECT_GT(afterFirst, beforeFirst);  // the chip change ran and refreshed the option page

  // Removing the label and setting a wrong size makes the final checks meaningful: 32 and "32K"
  // can then only come from the second round, not be left over from the first.
  bench.presenter.texts.erase("lbFlashSize");
  bench.job().FlashSizeKB = 1;
  Open(true);
  Choose("STM8Sxxxx", "STM8S105C6");
  Confirm();
  EXPECT_EQ(bench.presenter.optionPages.size(), afterFirst);  // no chip change this time
  EXPECT_EQ(bench.job().FlashSizeKB, 32);
  EXPECT_EQ(bench.presenter.texts["lbFlashSize"], "32K");
}

TEST_F(ChipDialogTest, FilterNarrowsBothListsAndKeepsCataloguePositions) {
  Open(false);
  QTest::keyClicks(filter(), "f103c8");
  EXPECT_EQ(Items(series()), QStringList({"STM32F103xx"}));
  EXPECT_EQ(Items(chips()), QStringList({"STM32F103C8"}));
  EXPECT_EQ(edit()->text(), "STM32F103C8");
  // Both filtered lists show a single row, row 0, yet the positions are those of the full
  // catalogue. The engine needs them that way, since ChipIndex below takes over the chip position.
  // The lower-case filter text also shows that matching ignores case.
  EXPECT_EQ(dialog->SeriesPosition(), 4);
  EXPECT_EQ(dialog->ChipPosition(), 2);
  Confirm();
  EXPECT_EQ(bench.job().SeriesCode, 0x07);
  EXPECT_EQ(bench.job().ChipIndex, 2);
  EXPECT_EQ(bench.job().FlashSizeKB, 64);
}

TEST_F(ChipDialogTest, FilterSpanningSeriesOffersEachMatch) {
  Open(true);
  QTest::keyClicks(filter(), "F3");
  EXPECT_EQ(Items(series()), QStringList({"STM8Sxxxx", "STM8Lxxxx"}));
  EXPECT_EQ(Items(chips()), QStringList({"STM8S003F3", "STM8S103F3", "STM8S903F3"}));
  Click(series(), "STM8Lxxxx");
  EXPECT_EQ(Items(chips()), QStringList({"STM8L051F3", "STM8L101F3", "STM8L151F3"}));
  EXPECT_EQ(edit()->text(), "STM8L051F3");
  Click(chips(), "STM8L101F3");
  Confirm();
  // The clicked chip is row 1 of the filtered list but keeps its catalogue index 5.
  EXPECT_EQ(bench.job().ChipIndex, 5);
  EXPECT_EQ(bench.job().SeriesCode, 0xE0);
}

TEST_F(ChipDialogTest, FilterMatchingNothingOffersNoChoiceAndEmptyFilterRestoresTheLists) {
  Open(true);
  QTest::keyClicks(filter(), "F103");
  EXPECT_EQ(series()->count(), 0);
  EXPECT_EQ(chips()->count(), 0);
  EXPECT_FALSE(ok()->isEnabled());
  // With no row to point at, both positions turn to -1; the disabled OK button keeps such a choice
  // from being confirmed.
  EXPECT_EQ(dialog->SeriesPosition(), -1);
  EXPECT_EQ(dialog->ChipPosition(), -1);

  filter()->clear();
  EXPECT_TRUE(ok()->isEnabled());
  EXPECT_EQ(series()->count(), 7);
  EXPECT_EQ(series()->currentRow(), 0);
  EXPECT_EQ(chips()->count(), 17);
  EXPECT_EQ(edit()->text(), "STM8AF5168");
}

TEST_F(ChipDialogTest, ReopeningClearsTheFilter) {
  Open(false);
  QTest::keyClicks(filter(), "L151");
  EXPECT_EQ(series()->count(), 1);
  QTest::mouseClick(cancel(), Qt::LeftButton);
  // Open reuses the same form object, so the empty filter and full list checked next come from
  // showing it again, not from building a new one.
  Open(false);
  EXPECT_TRUE(filter()->text().isEmpty());
  EXPECT_EQ(series()->count(), 21);
  EXPECT_EQ(edit()->text(), "STM32F030F4");
}

}  // namespace
