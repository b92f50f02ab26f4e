// The five option pages in the window, against the simulated programmer: each page's default
// image as the page shows it, a choice changing byte, complement and caption, the level 2
// warning with both answers, typed WRP bytes, and the marks (wrong complements, bytes that
// differ from the chip's last read).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::WindowBench;

// What a control shows: a caption's text, a list's item, a box's state.
QString Shown(WindowBench& bench, const char* name) {
  // The control is fetched as a plain QObject, so one table can mix labels, edits, lists and
  // buttons; the casts below then pick what to read from its real class.
  QObject* object = bench.Get<QObject>(name);
  if (auto* label = qobject_cast<QLabel*>(object)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return edit->text();
  if (auto* group = qobject_cast<QGroupBox*>(object)) return group->title();
  // A list or spin box is reported as a number in text form, so "3" in a table means the fourth
  // item of a list, not an item captioned 3.
  if (auto* combo = qobject_cast<QComboBox*>(object)) return QString::number(combo->currentIndex());
  if (auto* spin = qobject_cast<QSpinBox*>(object)) return QString::number(spin->value());
  // QAbstractButton is the common base of QRadioButton and QCheckBox, so one branch serves both,
  // and the tables write their state as "on" or "off".
  if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
  }
  // A control of some other class gives "?", which no table expects, so such an entry fails the
  // comparison instead of slipping through.
  return QStringLiteral("?");
}

// Test names from a case's chip and what it does (letters and digits only).
std::string CaseName(std::initializer_list<const char*> parts) {
  // Null parts are skipped because a choice case leaves either its action or its list null:
  // {"STM32F407VG", nullptr, "ComF2xBoxBOR"} gives "STM32F407VGComF2xBoxBOR". GoogleTest requires
  // the names within a suite to be unique, so the parts passed in must tell its cases apart.
  std::string name;
  for (const char* part : parts) {
    if (part == nullptr) continue;
    for (const char* c = part; *c != 0; ++c) {
      // The cast is needed because std::isalnum has undefined behaviour for negative values, which
      // a plain char can hold.
      if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
  }
  return name;
}

// The user picks an item of a drop-down list.
void Pick(WindowBench& bench, const char* list, int item) {
  auto* combo = bench.Get<QComboBox>(list);
  // Setting the index from code makes QComboBox emit currentIndexChanged but not activated, which
  // Qt reserves for a user's choice. The signal is therefore emitted by hand, after the index is
  // set, so that a handler reading the list already sees the new item.
  combo->setCurrentIndex(item);
  emit combo->activated(item);
}

// One chip as the tests choose it: name and stm8 go to ChooseChip together, and tab is the object
// name of the single option page that must then be visible.
struct Chip {
  const char* name;
  bool stm8;
  const char* tab;
};

// Several chips share a page: both STM8S and STM8A use TabSheetOpt, the two STM8L parts
// TabSheetOptL, and F1 and F0 TabShtOptSTM32. The rows within a shared page still differ by chip,
// which is why each has its own constant.
constexpr Chip kStm8S{"STM8S105C6", true, "TabSheetOpt"};
constexpr Chip kStm8A{"STM8AF52AA", true, "TabSheetOpt"};
constexpr Chip kStm8L101{"STM8L101F3", true, "TabSheetOptL"};
constexpr Chip kStm8L{"STM8L152C6", true, "TabSheetOptL"};
constexpr Chip kStm32F1{"STM32F103C8", false, "TabShtOptSTM32"};
constexpr Chip kStm32F0{"STM32F051C8", false, "TabShtOptSTM32"};
constexpr Chip kStm32F4{"STM32F407VG", false, "TabSheetOpt32F2xx"};
constexpr Chip kStm32L1{"STM32L152RB", false, "TabSheetOpt32L15xx"};

// The text is compared with the result of Shown, so it must be written in that form: an index for
// a list, "on" or "off" for a button, the exact caption for a label.
struct Shows {
  const char* control;
  const char* text;
};

struct DefaultCase {
  Chip chip;
  std::vector<Shows> shows;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of DefaultCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DefaultCase& c, std::ostream* out) {
  *out << c.chip.name;
}

// The fixture holds no state. Each case builds its own WindowBench in the test body, so one case
// can't leave an edited image to the next.
class OptionPageDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(OptionPageDefaults, ShowTheDefaultImageOfTheChosenChip) {
  const DefaultCase& c = GetParam();
  WindowBench bench;
  bench.ChooseChip(c.chip.name, c.chip.stm8);
  auto* tabs = bench.Get<QTabWidget>("ViewPageCtrl");
  // All five pages are checked for each chip, not only the expected one, so a page left visible by
  // mistake fails too. For kStm32F4 only TabSheetOpt32F2xx may be visible. QLatin1String makes
  // this a comparison of characters; comparing the bare pointers would compare addresses.
  for (const char* tab : {"TabSheetOpt", "TabSheetOptL", "TabShtOptSTM32", "TabSheetOpt32F2xx",
                          "TabSheetOpt32L15xx"}) {
    EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(bench.Get(tab))), QLatin1String(tab) == c.chip.tab)
        << tab;
  }
  for (const Shows& shows : c.shows) {
    EXPECT_EQ(Shown(bench, shows.control), QString::fromUtf8(shows.text)) << shows.control;
  }
}

// The texts are matched to the letter, including odd ones such as "0X00" with a capital X, the
// leading space of " nWRPi = 0xFFFF" and the trailing space of the WRP1 title. Paired bytes show
// up as opposites, as with plBootV 0x00 and plBootNV 0xFF. Tests are named by chip alone, so a
// second entry for the same chip would need a longer name.
INSTANTIATE_TEST_SUITE_P(
    EachPage, OptionPageDefaults,
    ::testing::Values(
        DefaultCase{
            kStm8S,
            {{"RadioBtnRopDn", "on"}, {"lbOPT0V", "0x00"},         {"SpinEditUBC", "0"},
             {"lbOPT1NV", "0xFF"},    {"lbAFR7", "AFR7=0"},        {"lbAFR0", "AFR0=0"},
             {"lbHALT", "_HALT"},     {"lbWWDGSH", "_SW"},         {"lbSHW", "_SW"},
             {"PanelLSI", "LSI_EN"},  {"LabelTRIM", "3-Bit TRIM"}, {"panelExtClk", "EXT OSC"},
             {"lbLHSI", "LSI"},       {"ComboBoxPRSE", "0"},       {"ComboBoxHSE", "3"},
             {"CheckBoxTMU", "off"},  {"lbWait", "No Wait"},       {"lbOPT7NV", "0xFF"},
             {"EditTMU_MAX", "C7"},   {"EditKey1", "00"},          {"CheckBoxBootLd", "off"},
             {"plBootV", "0x00"},     {"plBootNV", "0xFF"},        {"PanelOpt6", "Reserved"}}},
        DefaultCase{kStm8L101,
                    {{"STm8L_EROP", "on"},
                     {"Pl8L_OPT0", "0xAA"},
                     {"SpinUBC8L", "0"},
                     {"EEPSIZE8L", "0"},
                     {"M8LISHW", "_SW"},
                     {"M8LIHALT", "HALT=0"}}},
        DefaultCase{kStm8L,
                    {{"STm8L_DROP", "on"},
                     {"Pl8L_OPT0", "0xAA"},
                     {"PlBorS", "BOR_On"},
                     {"SpinBORTH", "0"},
                     {"Pl8L_NOPT5", "0x01"},
                     {"HSE8L_Comb", "0"},
                     {"RadioGpBL1Disabled", "on"},
                     {"EditBOLL", "0X00"}}},
        DefaultCase{kStm32F1,
                    {{"STM32xDROP", "on"},
                     {"PanelSTM32xROP", "0xA5"},
                     {"RadBtnNtRstStb", "on"},
                     {"RadBtnNtRstStp", "on"},
                     {"RadBtnIWGSW", "on"},
                     {"STM32xOptUSER", "0xFF"},
                     {"STM32xOptD0", "0xFF"},
                     {"STM32xOptWP3", "0xFF"},
                     {"PnlD0B7", "Bit7=1"},
                     {"PnlP3B0", "Bit0=1"}}},
        DefaultCase{kStm32F0,
                    {{"ComBoxM0ROP", "0"},
                     {"PanelSTM32xROP", "0xAA"},
                     {"RadioBtnRPCDn", "on"},
                     {"RadioBtnVssEN", "on"},
                     {"RadioBtnBotE1", "on"}}},
        DefaultCase{kStm32F4,
                    {{"ComF2xBoxROP", "0"},
                     {"ComF2xBoxSTDBY", "1"},
                     {"ComF2xBoxSTOP", "1"},
                     {"ComF2xBoxWDG", "1"},
                     {"ComF2xBoxBOR", "3"},
                     {"CheckBoxWPS0", "off"},
                     {"CheckBoxWPS11", "off"},
                     {"EditROP2x1", "0xAA"},
                     {"EditOPT2x1", "0xFF"},
                     {"RadioGroupWRP", " nWRPi = 0xFFFF"}}},
        DefaultCase{kStm32L1,
                    {{"ComBoxLxROP", "0"},
                     {"ComBoxLxBOR", "1"},
                     {"ComBoxLxIWDG", "1"},
                     {"ComBoxLxnRST", "1"},
                     {"ComBoxLxSTDB", "1"},
                     {"ComBoxLxBFB", "0"},
                     {"EditLxROP", "0xAA"},
                     {"EditLxUSER", "0x78"},
                     {"EditWRP1L", "00"},
                     {"EditWRP3U", "00"},
                     {"GroupBoxWRP1", "WRP1 - 00 00 00 00 "}}}),
    [](const auto& p) { return CaseName({p.param.chip.name}); });

// Hidden by the page setup (the tab itself may be behind another).
bool Hidden(WindowBench& bench, const char* name) {
  // isVisible() would be false for every widget on a page that isn't current. isHidden() tells
  // only whether the widget itself was hidden, so a row on a page in the background can still be
  // checked.
  return bench.Get(name)->isHidden();
}

// The visibility rules by series and flash size.
TEST(OptionPages, ShowTheRowsOfTheChosenSeries) {
  // One window goes through all the chips on purpose: each choice has to undo what the previous
  // one hid. ComBoxM0ROP is shown for the F0 and must be gone for the F1, while Panel1xROP does
  // the opposite.
  WindowBench bench;
  bench.ChooseChip(kStm32F0.name, false);
  EXPECT_FALSE(Hidden(bench, "ComBoxM0ROP"));
  EXPECT_TRUE(Hidden(bench, "Panel1xROP"));
  bench.ChooseChip(kStm32F1.name, false);
  EXPECT_TRUE(Hidden(bench, "ComBoxM0ROP"));
  EXPECT_TRUE(Hidden(bench, "PanelStRAMPChk"));
  EXPECT_FALSE(Hidden(bench, "Panel1xROP"));
  // On this page the rows a chip lacks are disabled rather than hidden, so isEnabled() is asked
  // here. It is also false when a parent is disabled, so an edit field can follow its group box.
  bench.ChooseChip(kStm32L1.name, false);  // 128 KB: WRP1 only
  EXPECT_TRUE(bench.Get("GroupBoxWRP1")->isEnabled());
  EXPECT_FALSE(bench.Get("GroupBoxWRP2")->isEnabled());
  EXPECT_FALSE(bench.Get("EditWRP3U")->isEnabled());
  bench.ChooseChip(kStm8L101.name, true);
  EXPECT_FALSE(Hidden(bench, "Panel62"));
  EXPECT_TRUE(Hidden(bench, "PanelL15x"));
  bench.ChooseChip(kStm8A.name, true);
  EXPECT_FALSE(Hidden(bench, "TMU_Panel"));
  EXPECT_FALSE(Hidden(bench, "PanelWAT"));
  // The STM8A chosen just before shows TMU_Panel and PanelWAT, so this choice proves that they are
  // taken away again, not merely that they start hidden.
  bench.ChooseChip("STM8S003F3", true);
  for (const char* row : {"TMU_Panel", "PanelWAT", "PanelBot"}) EXPECT_TRUE(Hidden(bench, row));
  // The mask picks bits 2 and 3, which must both be clear after this choice; the other flags are
  // left unchecked.
  EXPECT_EQ(bench.job().ProgramFlags & 0x0C, 0);
}

// A choice as the user makes it: a popup-menu item (after pressing its panel) or a list item.
struct ChoiceCase {
  // Either action or list is set, not both; item counts only with a list. The byte fields are
  // positions in OptionImage, and value and complement are whole bytes after the choice, not the
  // changed bits. complementByte is signed to allow -1, and complement is then ignored.
  Chip chip;
  const char* panel;   // pressed first (bit panels), or null
  const char* action;  // popup-menu item, or null for a list
  const char* list;
  int item;
  std::size_t byte;
  uint8_t value;
  int complementByte;  // -1: none
  uint8_t complement;
  std::vector<Shows> shows;
};

// When action is null, list must be set, because streaming a null character pointer is undefined.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.chip.name << ' ' << (c.action != nullptr ? c.action : c.list);
}

class OptionPageChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(OptionPageChoices, ChangeByteComplementAndCaptions) {
  const ChoiceCase& c = GetParam();
  WindowBench bench;
  bench.ChooseChip(c.chip.name, c.chip.stm8);
  // The copy is taken after ChooseChip, so it holds the defaults of this chip. The expected image
  // is this copy with one or two bytes replaced, and comparing the whole buffer catches a choice
  // that also disturbs some other byte.
  const OptionImageBuffer before = bench.job().OptionImage;
  if (c.panel != nullptr) {
    // The bit panel is pressed before the menu item is triggered, in the order a user would do it.
    QTest::mousePress(bench.Get(c.panel), Qt::RightButton);
    QTest::mouseRelease(bench.Get(c.panel), Qt::RightButton);
  }
  if (c.action != nullptr) {
    bench.Trigger(c.action);
  } else {
    Pick(bench, c.list, c.item);
  }
  // For the STM32F1 case, byte 10 goes from 0xFF to 0xF7 as bit 3 is cleared, and byte 11 becomes
  // 0x08, so the pair still adds up to 0xFF.
  OptionImageBuffer expected = before;
  expected[c.byte] = c.value;
  if (c.complementByte >= 0) expected[static_cast<std::size_t>(c.complementByte)] = c.complement;
  EXPECT_EQ(bench.job().OptionImage, expected);
  for (const Shows& shows : c.shows) {
    EXPECT_EQ(Shown(bench, shows.control), QString::fromUtf8(shows.text)) << shows.control;
  }
}

// The place of the complement depends on the family: the next byte for STM8S (3 and 4) and STM32F1
// (10 and 11), two bytes on for STM32L1 (4 and 6), and none for the STM8L and STM32F4 cases. In
// the F4 case the list goes from item 3 to item 0, which clears bits 2 and 3 and turns 0xFF into
// 0xF3. The F1 case also checks that the neighbouring bit 2 keeps its caption.
INSTANTIATE_TEST_SUITE_P(
    EachPage, OptionPageChoices,
    ::testing::Values(ChoiceCase{kStm8S,
                                 nullptr,
                                 "N1PortD4BEEP1",
                                 nullptr,
                                 0,
                                 3,
                                 0x80,
                                 4,
                                 0x7F,
                                 {{"lbOPT2V", "0x80"}, {"lbOPT2NV", "0x7F"}, {"lbAFR7", "AFR7=1"}}},
                      ChoiceCase{kStm8S,
                                 nullptr,
                                 "N1WaitState1",
                                 nullptr,
                                 0,
                                 13,
                                 0x01,
                                 14,
                                 0xFE,
                                 {{"lbOPT7V", "0x01"}, {"lbOPT7NV", "0xFE"}}},
                      ChoiceCase{kStm8L,
                                 nullptr,
                                 "N1Watchdogactivatedbyhardware1",
                                 nullptr,
                                 0,
                                 8,
                                 0x01,
                                 -1,
                                 0,
                                 {{"Pl8L_NOPT4", "0x01"}, {"M8LISHW", "_HW"}}},
                      ChoiceCase{
                          kStm32F1,
                          "PnlP1B3",
                          "N03",
                          nullptr,
                          0,
                          10,
                          0xF7,
                          11,
                          0x08,
                          {{"STM32xOptWP1", "0xF7"}, {"PnlP1B3", "Bit3=0"}, {"PnlP1B2", "Bit2=1"}}},
                      ChoiceCase{kStm32F4,
                                 nullptr,
                                 nullptr,
                                 "ComF2xBoxBOR",
                                 0,
                                 0,
                                 0xF3,
                                 -1,
                                 0,
                                 {{"EditOPT2x1", "0xF3"}, {"ComF2xBoxBOR", "0"}}},
                      ChoiceCase{kStm32L1,
                                 nullptr,
                                 nullptr,
                                 "ComBoxLxBOR",
                                 0,
                                 4,
                                 0x77,
                                 6,
                                 0x88,
                                 {{"EditLxUSER", "0x77"}, {"ComBoxLxBOR", "0"}}}),
    [](const auto& p) {
      // The action or list is part of the name because STM8S appears twice and the chip alone
      // would give a duplicate.
      return CaseName({p.param.chip.name, p.param.action, p.param.list});
    });

// Level 2 read protection: the warning with OK and Cancel; Cancel leaves the image as it was
// and puts the list back.
struct Level2Case {
  // The list is where level 2 is picked as item 1, the caption is the control showing the
  // protection byte, and byte is that byte's position in the image.
  Chip chip;
  const char* list;
  const char* caption;
  std::size_t byte;
  int complementByte;  // -1: none
};

void PrintTo(const Level2Case& c, std::ostream* out) {
  *out << c.chip.name << ' ' << c.list;
}

class PermanentLockWarning : public ::testing::TestWithParam<Level2Case> {};

TEST_P(PermanentLockWarning, AsksAndKeepsTheImageOnCancel) {
  const Level2Case& c = GetParam();
  WindowBench bench;
  bench.ChooseChip(c.chip.name, c.chip.stm8);
  const OptionImageBuffer before = bench.job().OptionImage;

  // The answer has to be in place before Pick, because the box opens and is answered while Pick
  // runs.
  bench.answers = {false};
  Pick(bench, c.list, 1);
  // This is an ASSERT because the next lines read boxes[0], which would be out of range if no box
  // had opened.
  ASSERT_EQ(bench.boxes.size(), 1u);
  EXPECT_EQ(bench.boxes[0].kind, BoxKind::OkCancel);
  EXPECT_EQ(bench.boxes[0].text,
            QString::fromUtf8("警告：选择此设置芯片将不能再擦除和编程（OTP）!"));
  EXPECT_TRUE(bench.boxes[0].paused);
  EXPECT_EQ(bench.job().OptionImage, before);
  // Pick itself moved the list to item 1, so an index of 0 here means the page put it back after
  // Cancel.
  EXPECT_EQ(Shown(bench, c.list), "0");
  EXPECT_EQ(Shown(bench, c.caption), "0xAA");

  // The same choice is made again in the same window. The boxes add up, so a count of 2 shows that
  // the question is asked anew after an earlier Cancel.
  bench.answers = {true};
  Pick(bench, c.list, 1);
  ASSERT_EQ(bench.boxes.size(), 2u);
  EXPECT_EQ(bench.job().OptionImage[c.byte], 0xCC);
  // Where the byte has a complement it must change along with it: 0xFF - 0xCC = 0x33. The F4 case
  // has none and skips this.
  if (c.complementByte >= 0) {
    EXPECT_EQ(bench.job().OptionImage[static_cast<std::size_t>(c.complementByte)], 0x33);
  }
  EXPECT_EQ(Shown(bench, c.list), "1");
  EXPECT_EQ(Shown(bench, c.caption), "0xCC");
  // Once both answers are given, the engine must not be left waiting on a question.
  EXPECT_FALSE(bench.engine().QuestionOpen());
}

// The three cases cover the three layouts: complement in the next byte (F0, 0 and 1), no
// complement (F4, byte 1) and complement two bytes on (L1, 0 and 2).
INSTANTIATE_TEST_SUITE_P(
    EachLine, PermanentLockWarning,
    ::testing::Values(Level2Case{kStm32F0, "ComBoxM0ROP", "PanelSTM32xROP", 0, 1},
                      Level2Case{kStm32F4, "ComF2xBoxROP", "EditROP2x1", 1, -1},
                      Level2Case{kStm32L1, "ComBoxLxROP", "EditLxROP", 0, 2}),
    [](const auto& p) { return CaseName({p.param.chip.name}); });

// WRP bytes are stored as they are typed; only hexadecimal digits get in, upper-cased.
TEST(OptionPages, StoreTypedWrpBytesWithTheirComplements) {
  // The image has to follow each keystroke, not wait for the field to be left, so the test checks
  // it between two digits as well as at the end.
  WindowBench bench;
  bench.ChooseChip(kStm32L1.name, false);
  auto* field = bench.Get<QLineEdit>("EditWRP1U");
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, "8");
  // A single digit counts as the low half of the byte: "8" is stored as 0x08, and only the
  // following "0" shifts it up to 0x80.
  EXPECT_EQ(bench.job().OptionImage[13], 0x08);
  QTest::keyClicks(field, "0");
  EXPECT_EQ(field->text(), "80");
  EXPECT_EQ(bench.job().OptionImage[13], 0x80);
  // Byte 15 is the complement of byte 13, two places on as elsewhere on this chip: 0xFF - 0x80 =
  // 0x7F.
  EXPECT_EQ(bench.job().OptionImage[15], 0x7F);
  // The title lists the typed upper byte first, although it lies at position 13 and the byte of
  // EditWRP1L at position 8.
  EXPECT_EQ(Shown(bench, "GroupBoxWRP1"), "WRP1 - 80 00 00 00 ");

  auto* low = bench.Get<QLineEdit>("EditWRP1L");
  low->setFocus();
  // With the old "00" selected, the first accepted key replaces it, so the field ends as "A" alone
  // and is stored as 0x0A, with 0xF5 as its complement in byte 10.
  low->selectAll();
  QTest::keyClicks(low, "g-a");  // g and - refused, a upper-cased
  EXPECT_EQ(low->text(), "A");
  EXPECT_EQ(bench.job().OptionImage[8], 0x0A);
  EXPECT_EQ(bench.job().OptionImage[10], 0xF5);
}

// A property that was never set reads as an invalid QVariant, and toBool() makes that false. An
// unmarked control therefore needs no explicit property, but a misspelled mark name also reads as
// unmarked.
bool Marked(WindowBench& bench, const char* control, const char* mark) {
  return bench.Get(control)->property(mark).toBool();
}

// After "Read Option Byte" the page shows the chip's bytes, and marks those edited since.
struct ReadBackCase {
  // The same panel and action are used for the edit before the read and the one after it. The
  // marked controls must gain the mark through the second edit; the unmarked ones are neighbours
  // that must stay without it.
  Chip chip;
  const char* panel;
  const char* action;
  std::vector<const char*> marked;
  std::vector<const char*> unmarked;
};

void PrintTo(const ReadBackCase& c, std::ostream* out) {
  *out << c.chip.name << ' ' << c.action;
}

class OptionReadBackMarks : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(OptionReadBackMarks, MarkWhatAWriteWouldChange) {
  const ReadBackCase& c = GetParam();
  WindowBench bench;
  bench.ChooseChip(c.chip.name, c.chip.stm8);
  // An edit before the read is replaced by what the chip holds.
  if (c.panel != nullptr) QTest::mousePress(bench.Get(c.panel), Qt::LeftButton);
  // This first edit makes the read observable: without it, the image before and after the read
  // could be equal and the check below would prove nothing.
  bench.Trigger(c.action);
  const OptionImageBuffer edited = bench.job().OptionImage;
  bench.Trigger("ReadOptionByte1");
  bench.Run();
  EXPECT_NE(bench.job().OptionImage, edited);
  // The controls must be free of marks straight after the read, so that the marks found later can
  // only come from the second edit.
  for (const char* control : c.marked) EXPECT_FALSE(Marked(bench, control, "differsFromChip"));

  if (c.panel != nullptr) QTest::mousePress(bench.Get(c.panel), Qt::LeftButton);
  bench.Trigger(c.action);
  for (const char* control : c.marked) {
    EXPECT_TRUE(Marked(bench, control, "differsFromChip")) << control;
    // Only the start of the tooltip is compared, so the value it reports for the chip is not
    // pinned here.
    EXPECT_TRUE(bench.Get(control)->toolTip().startsWith("The chip holds 0x")) << control;
  }
  for (const char* control : c.unmarked) {
    EXPECT_FALSE(Marked(bench, control, "differsFromChip")) << control;
  }
}

// Marks work on two levels. In the STM8S case one choice marks the value, its complement and the
// bit AFR7, while AFR6 in the same byte stays plain. In the F1 case bit 3 of WP1 is marked, but
// bit 2 and the neighbouring byte WP0 are not.
INSTANTIATE_TEST_SUITE_P(TwoFamilies, OptionReadBackMarks,
                         ::testing::Values(ReadBackCase{kStm8S,
                                                        nullptr,
                                                        "N1PortD4BEEP1",
                                                        {"lbOPT2V", "lbOPT2NV", "lbAFR7"},
                                                        {"lbAFR6", "lbOPT1V", "lbOPT3V"}},
                                           ReadBackCase{
                                               kStm32F1,
                                               "PnlP1B3",
                                               "N03",
                                               {"STM32xOptWP1", "PnlP1B3"},
                                               {"PnlP1B2", "STM32xOptWP0", "PanelSTM32xROP"}}),
                         [](const auto& p) { return CaseName({p.param.chip.name}); });

// A pair whose complement is wrong (from a file or a chip) is marked; protection rows stand apart.
TEST(OptionPages, MarkWrongComplementsAndSetProtectionApart) {
  WindowBench bench;
  bench.ChooseChip(kStm32F1.name, false);
  EXPECT_FALSE(Marked(bench, "STM32xOptUSER", "complementWrong"));
  // Byte 3 is the complement of the USER byte, which is 0xFF by default and so needs 0x00 here;
  // 0x12 breaks the pair. Writing to the image directly goes past the page's own handlers, which
  // would keep the pair matched, so the page must be refreshed by hand before its marks are read.
  bench.job().OptionImage[3] = 0x12;
  bench.engine().RefreshStm32OptionPage();
  EXPECT_TRUE(Marked(bench, "STM32xOptUSER", "complementWrong"));
  // The data byte pair was not touched, which shows that the mark belongs to one pair and not to
  // the whole page.
  EXPECT_FALSE(Marked(bench, "STM32xOptD0", "complementWrong"));
  // The complement is shown beside its value.
  const auto captions = bench.Get("STM32xOptUSER")->parentWidget()->findChildren<QLabel*>();
  // The complement's label is looked up by its text among all labels in the same row, so the test
  // doesn't depend on that label's object name.
  QStringList texts;
  for (const QLabel* caption : captions) texts << caption->text();
  EXPECT_TRUE(texts.contains("0x12")) << texts.join(' ').toStdString();

  // The property is set on the row, not on the control, hence parentWidget(). The read protection
  // and write protection rows carry it, and the data byte row serves as the counterexample.
  EXPECT_TRUE(bench.Get("Panel1xROP")->parentWidget()->property("protection").toBool());
  EXPECT_TRUE(bench.Get("PnlP0B0")->parentWidget()->property("protection").toBool());
  EXPECT_FALSE(bench.Get("PnlD0B0")->parentWidget()->property("protection").toBool());
}

}  // namespace
}  // namespace tarkon
