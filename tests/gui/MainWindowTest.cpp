// The main window's start-up state, the family switch on screen and what the window remembers
// between runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::Lines;
using testing::WindowBench;

// Holds the window to its designed state at start-up, with and without a port, and through family
// switches, chip choice, a second run and a full log. The tests work the controls by object name
// and then check both sides, the engine's job and the widgets that show it. VisibleTabs and
// ToolbarOrder reduce the pages and the toolbar to lists of names, so that a whole set is compared
// at once, order included. The bench already has its connection attempt behind it when it is
// built, so the log and the port are set before a test takes its first step.
QStringList VisibleTabs(QTabWidget* tabs) {
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->isTabVisible(i)) titles << tabs->tabText(i);
  }
  return titles;
}

// Toolbar buttons shown, left to right.
QStringList ToolbarOrder(WindowBench& bench) {
  QStringList names;
  // findChildren follows the order of the parent's child list, not positions on screen, so the
  // result reads left to right only while the buttons are added to the panel in that order.
  for (auto* button : bench.Get("PanelBtns")->findChildren<QToolButton*>()) {
    // isHidden tells whether the button itself was hidden. isVisible would also be false for each
    // button while the window is not shown, and the list would come out empty.
    if (!button->isHidden()) names << button->objectName();
  }
  return names;
}

TEST(MainWindow, StartsConnectedWithTheDesignedControlStates) {
  WindowBench bench;
  EXPECT_EQ(bench.window->windowTitle(), "TarkonST8 Programmer Wizard - For Qendra Only");
  EXPECT_EQ(bench.job().DeviceConnected, 1);
  // The whole log is compared, so an extra, missing or reordered start-up line fails here.
  EXPECT_EQ(bench.Log(), Lines({">查找设备............", ">找到设备：TARKONST8-PRG SIM 1.0!",
                                " -------------------------------------------------",
                                ">编程器没有设定序列号！", ">编程器没有设定最大烧写次数！",
                                " -------------------------------------------------"}));
  EXPECT_EQ(bench.Get<QLabel>("InfoPanel")->text(), "TARKONST8-PRG SIM 1.0");
  EXPECT_EQ(bench.Get<QComboBox>("ComboBoxCOM")->currentText(), "SIM");
  EXPECT_TRUE(bench.Get("SpdBtnDev1")->isEnabled());
  EXPECT_TRUE(bench.Get("Gauge1")->isEnabled());
  EXPECT_EQ(bench.Get<QLineEdit>("MCUNameEdit")->text(), "请选择目标MCU的型号...");
  EXPECT_TRUE(bench.Get<QLineEdit>("MCUNameEdit")->isReadOnly());

  // Toolbar: STM8 order without blank check and erase; captions and hints as designed.
  EXPECT_EQ(
      ToolbarOrder(bench),
      QStringList({"SpdBtnExit", "SpdBtnOpen", "SpdBtnLdPrj", "SpdBtnDownLoad", "AutoSpdBtn",
                   "SpdBtnProg", "SpdBtnVerify", "SpdBtnCompare", "SpdBtnWrtOPB", "SpdBtnDev1"}));
  EXPECT_EQ(bench.Get<QToolButton>("AutoSpdBtn")->text(), "自动");
  EXPECT_EQ(bench.Get<QToolButton>("AutoSpdBtn")->toolTip(), "编程、校验并写入Option Bytes");
  EXPECT_EQ(bench.Get<QToolButton>("SpdBtnWrtOPB")->text(), "写Option Byte");

  // Menus: the STM32-only items.
  EXPECT_FALSE(bench.Get<QAction>("ReadSTM32xChipID1")->isVisible());
  for (const char* item : {"BlankCheck1", "EraseChip1", "WriteOTPMemory1", "VerifyOTPMemory1"}) {
    EXPECT_FALSE(bench.Get<QAction>(item)->isEnabled()) << item;
  }
  EXPECT_EQ(bench.Get<QAction>("AutoProgram1")->shortcut(), QKeySequence(Qt::Key_F5));
  EXPECT_EQ(bench.Get<QAction>("Exit1")->shortcut(), QKeySequence("Ctrl+X"));

  // Pages: only "Chip Setting" and "Main Flash" until a chip is chosen.
  EXPECT_EQ(VisibleTabs(bench.Get<QTabWidget>("ViewPageCtrl")),
            QStringList({"Chip Setting", "Main Flash"}));
  // The page is named by its object name, which does not depend on the tab's title.
  EXPECT_EQ(bench.Get<QTabWidget>("ViewPageCtrl")->currentWidget()->objectName(), "ChipSett");
  EXPECT_EQ(bench.Get<QTabWidget>("PageControlSet")->currentIndex(), 0);
  EXPECT_EQ(VisibleTabs(bench.Get<QTabWidget>("PageControlSet")),
            QStringList({"序列号设置", "数量设置和芯片检测", "信号输出控制"}));

  // Chip group and settings pages.
  EXPECT_TRUE(bench.Get<QRadioButton>("RadioButtonSTM8x")->isChecked());
  EXPECT_TRUE(bench.Get<QRadioButton>("RadioGpVolt5V0")->isChecked());
  EXPECT_TRUE(bench.Get<QRadioButton>("RadioGroupBitFHigh")->isChecked());
  EXPECT_TRUE(bench.Get<QCheckBox>("EnWrtEep")->isChecked());
  EXPECT_TRUE(bench.Get<QCheckBox>("VfyChkBox")->isChecked());
  // The box is hidden but keeps its check mark, so its state can still be read although the user
  // cannot change it here.
  EXPECT_TRUE(bench.Get("VfyChkBox")->isHidden());
  EXPECT_EQ(bench.Get<QRadioButton>("RadioBtnICP")->text(), "ICP SWIM");
  EXPECT_FALSE(bench.Get("RadioBtnICP")->isEnabled());
  EXPECT_FALSE(bench.Get("SNEdit")->isEnabled());
  EXPECT_EQ(bench.Get<QLineEdit>("AddrEdit")->text(), "0x0000FFF0");
  EXPECT_EQ(bench.Get<QCheckBox>("CheckBoxSN")->toolTip(), "序列号只存储于Flash区域！");
  auto* in = bench.Get<QSpinBox>("SpinEditIn");
  // Compared as one tuple, in the order minimum, maximum, step, value, enabled: 300 to 1500 in
  // steps of 10, starting at 500 and disabled.
  EXPECT_EQ(
      std::tuple(in->minimum(), in->maximum(), in->singleStep(), in->value(), in->isEnabled()),
      std::tuple(300, 1500, 10, 500, false));
  auto* num = bench.Get<QSpinBox>("SpinEditNum");
  EXPECT_EQ(std::tuple(num->maximum(), num->singleStep(), num->isEnabled()),
            std::tuple(999999999, 100, false));
  EXPECT_TRUE(bench.Get<QRadioButton>("RadioGrpRSTLow")->isChecked());
  EXPECT_EQ(bench.Get<QSpinBox>("SpinEditVddTim")->value(), 30);

  EXPECT_EQ(bench.StatusPanel(0), "文件校验和：");
  EXPECT_EQ(bench.StatusPanel(1), "芯片校验和：");
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：0");
  // Starting up must not stop the user with a message box.
  EXPECT_TRUE(bench.boxes.empty());
}

TEST(MainWindow, NoPortMeansNoDeviceAndAPromptInThePortList) {
  // The vector type is spelled out to pass an empty port list; a bench built without arguments has
  // the SIM port.
  WindowBench bench(std::vector<std::string>{});
  EXPECT_EQ(bench.job().DeviceConnected, 0);
  EXPECT_EQ(bench.Log(),
            Lines({">没有设备............",
                   ">没有找到串口：使用 USB 串口需属于 dialout 组（sudo usermod -aG dialout "
                   "$USER，重新登录后生效）；没有编程器时可用 tarkonst8 --simulate 试用。"}));
  auto* combo = bench.Get<QComboBox>("ComboBoxCOM");
  EXPECT_EQ(combo->count(), 0);
  // A combo box shows its placeholder only while no item is selected, which is the case here as
  // the list is empty.
  EXPECT_EQ(combo->placeholderText(), "无可用的串口");
  EXPECT_FALSE(bench.Get("SpdBtnDev1")->isEnabled());
}

// The family radio buttons: InterfaceCode ends by the interface group's previous item, as a
// selection made from code runs the group's click handling only when it changes.
TEST(MainWindow, FamilySwitchSetsInterfaceCodeAndTheFamilysControls) {
  struct Case {
    const char* what;
    std::vector<const char*> clicks;
    uint8_t interfaceCode;
    const char* checkedVoltage;
  };
  // Going back to STM8 selects 5.0V from code. Coming from 3.3V that is a change, so the group's
  // click handling runs and the code ends as 0x1F. With 5.0V already chosen on STM32 nothing
  // changes, the handling does not run and it ends as 0x0F. Both ways show the same button
  // checked, so only InterfaceCode tells them apart.
  const Case cases[] = {
      {"to STM32", {"RadioButtonSTM32x"}, 0x00, "RadioGpVolt3V3"},
      {"back to STM8 from 3.3V", {"RadioButtonSTM32x", "RadioButtonSTM8x"}, 0x1F, "RadioGpVolt5V0"},
      {"back to STM8 with 5.0V chosen on STM32",
       {"RadioButtonSTM32x", "RadioGpVolt5V0", "RadioButtonSTM8x"},
       0x0F,
       "RadioGpVolt5V0"},
      {"STM8 clicked again: no switch", {"RadioButtonSTM8x"}, 0x00, "RadioGpVolt5V0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window for each case, because the result depends on the clicks that came before.
    WindowBench bench;
    for (const char* name : c.clicks) bench.Click(name);
    EXPECT_EQ(bench.job().InterfaceCode, c.interfaceCode);
    EXPECT_TRUE(bench.Get<QRadioButton>(c.checkedVoltage)->isChecked());
  }

  WindowBench bench;
  // A chip is chosen first, so that the checks below show the switch dropping it: ChipSelected
  // returns to 0 and the prompt comes back.
  bench.ChooseChip("STM8S105C6", true);
  bench.Click("RadioButtonSTM32x");
  EXPECT_EQ(bench.job().IsStm32, 1);
  EXPECT_EQ(bench.job().ChipSelected, 0);
  EXPECT_EQ(bench.Get<QLineEdit>("MCUNameEdit")->text(), "请选择目标MCU的型号...");
  EXPECT_EQ(bench.Get<QRadioButton>("RadioBtnICP")->text(), "SWD");
  EXPECT_TRUE(bench.Get("EnWrtEep")->isHidden());
  EXPECT_FALSE(bench.Get("RadioGroupBitF")->isEnabled());
  EXPECT_TRUE(bench.Get<QAction>("ReadSTM32xChipID1")->isVisible());
  EXPECT_TRUE(bench.Get<QAction>("BlankCheck1")->isEnabled());
  // Blank check and erase appear between the automatic run and programming, not at the end, and
  // the other buttons keep their order.
  EXPECT_EQ(ToolbarOrder(bench),
            QStringList({"SpdBtnExit", "SpdBtnOpen", "SpdBtnLdPrj", "SpdBtnDownLoad", "AutoSpdBtn",
                         "SpdBtnBlankChk", "SpdBtnErase", "SpdBtnProg", "SpdBtnVerify",
                         "SpdBtnCompare", "SpdBtnWrtOPB", "SpdBtnDev1"}));
  EXPECT_EQ(VisibleTabs(bench.Get<QTabWidget>("ViewPageCtrl")),
            QStringList({"Chip Setting", "Main Flash"}));
  bench.Click("RadioButtonSTM8x");
  // The EEP Data page is now shown without a chip, unlike in a window just started with the same
  // family. The option byte page still waits for a chip.
  EXPECT_EQ(VisibleTabs(bench.Get<QTabWidget>("ViewPageCtrl")),
            QStringList({"Chip Setting", "Main Flash", "EEP Data"}));
  EXPECT_FALSE(bench.Get("EnWrtEep")->isHidden());
  EXPECT_TRUE(bench.Get("RadioGroupBitF")->isEnabled());
}

TEST(MainWindow, ChipChoiceShowsTheSizesAndTheChipsPages) {
  WindowBench bench;
  bench.ChooseChip("STM8S105C6", true);
  EXPECT_EQ(bench.job().SeriesCode, 0xD6);
  EXPECT_EQ(bench.Get<QLabel>("lbFlashSize")->text(), "32K");
  EXPECT_EQ(bench.Get<QLabel>("lbEEPSize")->text(), "1024Byte");
  EXPECT_EQ(VisibleTabs(bench.Get<QTabWidget>("ViewPageCtrl")),
            QStringList({"Chip Setting", "Main Flash", "EEP Data", "Option Byte(STM8Ax/Sx)"}));
  // Chosen in the same window, across families: the pages of the first chip have to go, not just
  // be joined by the new ones.
  bench.ChooseChip("STM32F407VG", false);
  // Unlike the STM8 chip above, this one shows a word in place of a size.
  EXPECT_EQ(bench.Get<QLabel>("lbEEPSize")->text(), "NILL");
  EXPECT_EQ(VisibleTabs(bench.Get<QTabWidget>("ViewPageCtrl")),
            QStringList({"Chip Setting", "Main Flash", "OTP Data", "Option Byte(STM32F2xxx)"}));
  EXPECT_FALSE(bench.boxes.size());
}

TEST(MainWindow, RemembersSizePortAndFamilyBetweenRuns) {
  QTemporaryDir dir;
  // Both windows use this one file, and the folder is declared outside the inner scope so that it
  // outlives the first window.
  const QString settings = dir.filePath("remembered.ini");
  {
    WindowBench first({"COM1", "SIM", "TTY9"}, settings);
    // The start-up connection took the last entry; the user connects to SIM instead.
    EXPECT_EQ(first.job().PortName, "TTY9");
    first.Get<QComboBox>("ComboBoxCOM")->setCurrentIndex(1);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
    // sends it itself after moving the index.
    emit first.Get<QComboBox>("ComboBoxCOM")->activated(1);
    first.Click("BitBtnFindDev");
    first.Deliver();
    // Without this connection there would be no changed port to remember, and the second half
    // would prove nothing.
    ASSERT_EQ(first.job().DeviceConnected, 1);
    first.Click("RadioButtonSTM32x");
    first.window->resize(1000, 820);
    // Closed as a user would close it, with a close event, before the bench is destroyed at the
    // end of the scope.
    first.window->close();
  }
  WindowBench second({"COM1", "SIM", "TTY9"}, settings);
  // TTY9 is last in the list again and is what a first start takes, so SIM can come only from the
  // settings file.
  EXPECT_EQ(second.job().PortName, "SIM");
  EXPECT_EQ(second.job().DeviceConnected, 1);
  EXPECT_EQ(second.Get<QComboBox>("ComboBoxCOM")->currentText(), "SIM");
  EXPECT_TRUE(second.Get<QRadioButton>("RadioButtonSTM32x")->isChecked());
  EXPECT_EQ(second.job().IsStm32, 1);
  EXPECT_EQ(second.window->size(), QSize(1000, 820));
}

TEST(MainWindow, TheLogKeepsItsLastTenThousandLines) {
  WindowBench bench;
  // The six start-up lines and these 10050 make 10056. Keeping 10000 drops the oldest 56, that is
  // the start-up lines and the numbers 0 to 49, which leaves 50 at the front and 10049 at the end.
  for (int i = 0; i < 10050; ++i) bench.engine().presenter().AppendLog(std::to_string(i));
  const QStringList log = bench.Log();
  EXPECT_EQ(log.size(), 10000);
  EXPECT_EQ(log.front(), "50");
  EXPECT_EQ(log.back(), "10049");
}

TEST(MainWindow, ClearInformationEmptiesTheLog) {
  WindowBench bench;
  // The start-up lines are in the log by now, so an empty text afterwards is the command's doing.
  bench.Trigger("ClearInformation1");
  EXPECT_TRUE(bench.Get<QPlainTextEdit>("InfoMemo")->toPlainText().isEmpty());
}

}  // namespace
}  // namespace tarkon
