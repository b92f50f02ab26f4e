// The window's keys: Space and Enter start the automatic run and then reach the control in focus
// (which acts as usual when no run starts, and is refused with a reason when one does), Ctrl+K
// opens the chip dialog, Tab reaches every radio group as one stop, and the STM32F0/F1 bit
// cells take a click and the keys 0 and 1.
#include <gtest/gtest.h>

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <optional>

#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::WindowBench;

const char* const kRefusal = "操作进行中：结束前不能更改任务、芯片或连接。";

enum class Job { NoChip, ChipOnly, ChipAndFile, NoProgrammer, Running };

struct KeyCase {
  const char* what;
  Job job;
  const char* focus;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* box;  // the box saying why no run started, or null
  bool runs;        // the key started an automatic run
  bool changed;     // the check box in focus changed
  bool chipDialog;  // the chip dialog opened
  bool refused;     // the status bar says why the key changed nothing
};

// Brings the pages that hold the control to the front, so that it can take the focus.
void Reveal(QWidget* control) {
  for (QWidget* w = control; w != nullptr; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
      }
    }
  }
}

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.what;
}

class WindowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeys, RunFirstThenTheControl) {
  const KeyCase& c = GetParam();
  WindowBench bench(c.job == Job::NoProgrammer ? std::vector<std::string>{}
                                               : std::vector<std::string>{"SIM"});
  if (c.job != Job::NoChip) bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  if (c.job == Job::ChipAndFile || c.job == Job::NoProgrammer || c.job == Job::Running) {
    bench.LoadObjectFile(32 * 1024);
  }
  if (c.job == Job::Running) {
    bench.Click("AutoSpdBtn");
    ASSERT_TRUE(bench.engine().Busy());
  }
  bench.boxes.clear();
  bench.Get<QLabel>("StatusMessage")->clear();
  QApplication::setActiveWindow(bench.window.get());
  QWidget* focus = bench.Get(c.focus);
  Reveal(focus);
  focus->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), focus);
  auto* checkBox = qobject_cast<QAbstractButton*>(focus);
  const bool checkedBefore = checkBox != nullptr && checkBox->isChecked();
  const bool busyBefore = bench.engine().Busy();

  // Whatever modal window the key opens is recorded and closed.
  QString opened;
  QTimer::singleShot(0, bench.window.get(), [&opened] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = dialog->objectName();
      dialog->reject();
    }
  });
  // The box saying why no run started opens once the control has had its key.
  std::optional<bool> changedUnderBox;
  bench.whileBoxOpen = [&] {
    changedUnderBox = checkBox != nullptr && checkBox->isChecked() != checkedBefore;
  };
  // As a keyboard sends them: the release goes where the focus is by then.
  QTest::keyPress(focus, c.key, c.modifiers);
  QWidget* releasedOn = QApplication::focusWidget();
  QTest::keyRelease(releasedOn != nullptr ? releasedOn : focus, c.key, c.modifiers);
  QCoreApplication::processEvents();

  EXPECT_EQ(!busyBefore && bench.engine().Busy(), c.runs);
  EXPECT_EQ(checkBox != nullptr && checkBox->isChecked() != checkedBefore, c.changed);
  EXPECT_EQ(opened == QLatin1String("TCHipSelectForm"), c.chipDialog) << opened.toStdString();
  EXPECT_EQ(bench.Get<QLabel>("StatusMessage")->text(),
            c.refused ? QString::fromUtf8(kRefusal) : QString());
  if (c.box != nullptr) {
    ASSERT_EQ(bench.boxes.size(), 1u);
    EXPECT_EQ(bench.boxes[0].text, QString::fromUtf8(c.box));
    EXPECT_EQ(changedUnderBox, std::optional<bool>(c.changed));
  } else {
    EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  }
  bench.Run();
}

constexpr auto kNone = Qt::NoModifier;

INSTANTIATE_TEST_SUITE_P(
    Window, WindowKeys,
    ::testing::Values(
        KeyCase{"SpaceTogglesACheckBoxWithoutAChip", Job::NoChip, "ChkBoxAuto", Qt::Key_Space,
                kNone, "请选择并确认芯片型号！", false, true, false, false},
        KeyCase{"SpaceTogglesACheckBoxWithoutAFile", Job::ChipOnly, "ChkBoxAuto", Qt::Key_Space,
                kNone, "请加载目标文件！", false, true, false, false},
        KeyCase{"SpaceTogglesACheckBoxWithoutAProgrammer", Job::NoProgrammer, "ChkBoxAuto",
                Qt::Key_Space, kNone, "请连接好设备！", false, true, false, false},
        KeyCase{"EnterLeavesACheckBoxAsItIs", Job::NoChip, "ChkBoxAuto", Qt::Key_Return, kNone,
                "请选择并确认芯片型号！", false, false, false, false},
        KeyCase{"SpacePressesTheChipButton", Job::NoChip, "DevButton", Qt::Key_Space, kNone,
                "请选择并确认芯片型号！", false, false, true, false},
        KeyCase{"SpaceStartsTheRunAndTheCheckBoxIsRefused", Job::ChipAndFile, "ChkBoxAuto",
                Qt::Key_Space, kNone, nullptr, true, false, false, true},
        KeyCase{"EnterStartsTheRunAndTheSpinBoxIsRefused", Job::ChipAndFile, "SpinEditVddTim",
                Qt::Key_Enter, kNone, nullptr, true, false, false, true},
        KeyCase{"SpaceInTheLogStartsTheRunAlone", Job::ChipAndFile, "InfoMemo", Qt::Key_Space,
                kNone, nullptr, true, false, false, false},
        KeyCase{"CtrlKOpensTheChipDialog", Job::NoChip, "InfoMemo", Qt::Key_K, Qt::ControlModifier,
                nullptr, false, false, true, false},
        KeyCase{"CtrlKDuringARunIsRefused", Job::Running, "InfoMemo", Qt::Key_K,
                Qt::ControlModifier, nullptr, false, false, false, true}),
    [](const auto& param) { return std::string(param.param.what); });

// The Tab chain through the chip settings: every radio group is one stop, on its checked
// button, and the arrow keys move the choice within the group.
TEST(WindowKeys, TabReachesEachRadioGroupOnceAndArrowsMoveWithin) {
  WindowBench bench;
  QApplication::setActiveWindow(bench.window.get());
  bench.Get("MCUNameEdit")->setFocus();
  QStringList chain;
  for (int i = 0; i < 200; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QString name = QApplication::focusWidget()->objectName();
    if (name == QLatin1String("MCUNameEdit")) break;
    chain << name;
  }
  const QStringList stops = {"DevButton", "RadioButtonSTM8x", "RadioGpVolt5V0",
                             "RadioGroupBitFHigh", "EnWrtEep"};
  qsizetype last = -1;
  for (const QString& stop : stops) {
    const qsizetype at = chain.indexOf(stop);
    EXPECT_GT(at, last) << stop.toStdString() << " in " << chain.join(' ').toStdString();
    EXPECT_EQ(chain.count(stop), 1) << stop.toStdString();
    last = std::max(last, at);
  }
  for (const char* unchecked : {"RadioButtonSTM32x", "RadioGpVolt3V3", "RadioGroupBitFLow"}) {
    EXPECT_FALSE(chain.contains(QLatin1String(unchecked))) << unchecked;
  }

  // The same for every radio group of the window and of the option pages: one Tab stop each,
  // on the checked button.
  QHash<QWidget*, QList<QRadioButton*>> groups;
  for (QRadioButton* button : bench.window->findChildren<QRadioButton*>()) {
    groups[button->parentWidget()].append(button);
  }
  ASSERT_GT(groups.size(), 10);
  for (const QList<QRadioButton*>& group : std::as_const(groups)) {
    QStringList tabStops;
    for (const QRadioButton* button : group) {
      if ((button->focusPolicy() & Qt::TabFocus) == 0) continue;
      tabStops << button->objectName();
      if (std::any_of(group.begin(), group.end(), [](auto* b) { return b->isChecked(); })) {
        EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
      }
    }
    EXPECT_EQ(tabStops.size(), 1) << group.first()->parentWidget()->objectName().toStdString()
                                  << ": " << tabStops.join(' ').toStdString();
  }

  auto* volt = bench.Get<QRadioButton>("RadioGpVolt5V0");
  volt->setFocus();
  QTest::keyClick(volt, Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), bench.Get("RadioGpVolt3V3"));
  EXPECT_TRUE(bench.Get<QRadioButton>("RadioGpVolt3V3")->isChecked());
  EXPECT_EQ(bench.engine().controls().RadioGpVolt, 0);
}

// A bit cell of the STM32F0/F1 page flips with a left click and takes 0 and 1 in focus; Space
// there is the window's run key and leaves the bit alone.
TEST(WindowKeys, BitCellsTakeAClickAndTheKeysZeroAndOne) {
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM32F103C8"), false);
  QApplication::setActiveWindow(bench.window.get());
  QWidget* cell = bench.Get("PnlP1B3");
  const auto& image = bench.job().OptionImage;
  ASSERT_EQ(image[10], 0xFF);
  struct Step {
    const char* what;
    std::function<void()> act;
    uint8_t byte;
  };
  const Step steps[] = {
      {"click", [cell] { QTest::mouseClick(cell, Qt::LeftButton); }, 0xF7},
      {"click again", [cell] { QTest::mouseClick(cell, Qt::LeftButton); }, 0xFF},
      {"0", [cell] { QTest::keyClick(cell, Qt::Key_0); }, 0xF7},
      {"0 again", [cell] { QTest::keyClick(cell, Qt::Key_0); }, 0xF7},
      {"1", [cell] { QTest::keyClick(cell, Qt::Key_1); }, 0xFF},
      {"Space", [cell] { QTest::keyClick(cell, Qt::Key_Space); }, 0xFF},
      {"0 on the keypad", [cell] { QTest::keyClick(cell, Qt::Key_0, Qt::KeypadModifier); }, 0xF7},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    cell->setFocus();
    step.act();
    QCoreApplication::processEvents();
    EXPECT_EQ(image[10], step.byte);
    EXPECT_EQ(image[11], static_cast<uint8_t>(~step.byte));
    EXPECT_EQ(bench.Get<QLabel>("PnlP1B3")->text(),
              (step.byte & 0x08) != 0 ? QStringLiteral("Bit3=1") : QStringLiteral("Bit3=0"));
    EXPECT_EQ(bench.Get<QLabel>("PnlP1B2")->text(), QStringLiteral("Bit2=1"));
  }
  // A byte's row is one Tab stop (bit 7, leftmost); the arrows move along it.
  EXPECT_EQ(bench.Get("PnlP1B7")->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  EXPECT_EQ(cell->focusPolicy() & Qt::TabFocus, 0);
  cell->setFocus();
  QTest::keyClick(cell, Qt::Key_Right);
  ASSERT_EQ(QApplication::focusWidget(), bench.Get("PnlP1B2"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
  EXPECT_EQ(image[10], 0xF3);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), bench.Get("PnlP1B4"));
}

}  // namespace
}  // namespace tarkon
