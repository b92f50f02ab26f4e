// Operations through the window: refused commands and their boxes, automatic runs started by a
// click and by the Space key, a timeout, the serial number advancing, a hang-up, and the gate
// that keeps the line and the timer still while a box is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::Lines;
using testing::WindowBench;

const char* const kChooseChip = "请选择并确认芯片型号！";
const char* const kLoadFile = "请加载目标文件！";
const char* const kConnect = "请连接好设备！";

TEST(WindowCommands, RefusedCommandsAnswerWithTheirBox) {
  struct Case {
    const char* button;
    bool chip, data, connected;
    const char* box;
  };
  const Case cases[] = {
      {"AutoSpdBtn", false, false, true, kChooseChip},
      {"SpdBtnProg", false, false, false, kChooseChip},
      {"SpdBtnWrtOPB", false, false, true, kChooseChip},
      {"SpdBtnOpen", false, false, true, "请先选择芯片型号！"},
      {"AutoSpdBtn", true, false, true, kLoadFile},
      {"SpdBtnDownLoad", true, false, true, kLoadFile},
      {"SpdBtnVerify", true, false, true, kLoadFile},
      {"AutoSpdBtn", true, true, false, kConnect},
      {"SpdBtnWrtOPB", true, false, false, kConnect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " -> " + c.box);
    WindowBench bench;
    if (c.chip) bench.ChooseChip("STM8S105C6", true);
    if (c.data) bench.LoadObjectFile(32 * 1024);
    if (!c.connected) {
      bench.link.portList.clear();
      bench.Click("FreshBtn");
    }
    bench.window->timer1().start();  // a box that is no question of a run leaves it running
    const auto before = bench.Log();
    bench.Click(c.button);
    ASSERT_EQ(bench.boxes.size(), 1U);
    EXPECT_EQ(bench.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(bench.boxes[0].text, QString::fromUtf8(c.box));
    EXPECT_TRUE(bench.boxes[0].timerActive);
    EXPECT_FALSE(bench.boxes[0].paused);
    EXPECT_TRUE(bench.window->timer1().isActive());
    EXPECT_EQ(bench.Log(), before);
    EXPECT_EQ(bench.job().OperationActive, 0);
  }
}

struct RunCase {
  const char* what;
  bool stm8;
  bool bySpace;
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.what;
}

class AutoRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(AutoRun, EndsWithTheGaugeFullAndBlue) {
  const RunCase c = GetParam();
  WindowBench bench;
  bench.ChooseChip(c.stm8 ? "STM8S105C6" : "STM32F103C8", c.stm8);
  bench.LoadObjectFile(c.stm8 ? 32 * 1024 : 64 * 1024);
  const auto mark = bench.Log().size();
  if (c.bySpace) {
    QApplication::setActiveWindow(bench.window.get());
    bench.Get("ChkBoxAuto")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), bench.Get("ChkBoxAuto"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The run the key started greys the settings: the key does not change the one in focus.
    EXPECT_FALSE(bench.Get("ChkBoxAuto")->isEnabled());
    EXPECT_FALSE(bench.Get<QCheckBox>("ChkBoxAuto")->isChecked());
  } else {
    bench.Click("AutoSpdBtn");
  }
  ASSERT_EQ(bench.job().OperationActive, 1);
  bench.Run();
  const QStringList expected =
      c.stm8 ? Lines({">开始编程 ......", ">芯片 ：编程操作成功！",
                      ">芯片 ：开始Flash数据校验......", ">芯片 ：Flash数据校验成功！",
                      ">芯片 ：写Option Byte......", ">芯片 ：写Option Byte操作成功！"})
             : Lines({">芯片查空......", ">芯片 ：芯片为空！", ">芯片 ：开始芯片编程...",
                      ">芯片 ：编程操作成功！", ">芯片 ：开始Flash数据校验......",
                      ">芯片 ：Flash数据校验成功！", ">芯片 ：写Option Byte......",
                      ">芯片 ：写Option Byte操作成功！"});
  EXPECT_EQ(bench.LogSince(mark), expected);
  auto* gauge = bench.Get<QProgressBar>("Gauge1");
  EXPECT_EQ(gauge->value(), gauge->maximum());
  EXPECT_EQ(gauge->property("gaugeColour").toString(), "blue");
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：1");
  EXPECT_TRUE(bench.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, AutoRun,
                         ::testing::Values(RunCase{"Stm8ByClick", true, false},
                                           RunCase{"Stm8BySpace", true, true},
                                           RunCase{"Stm32ByClick", false, false},
                                           RunCase{"Stm32BySpace", false, true}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(WindowRun, EnterInTheWindowStartsARunAndASecondIsIgnored) {
  WindowBench bench;
  bench.ChooseChip("STM32F103C8", false);
  bench.LoadObjectFile(4096);
  QApplication::setActiveWindow(bench.window.get());
  bench.Get("InfoMemo")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(bench.job().OperationActive, 1);
  const auto lines = bench.Log().size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  bench.Click("AutoSpdBtn");
  EXPECT_EQ(bench.Log().size(), lines);
  bench.Run();
  EXPECT_EQ(bench.job().OnlineCount, 1);
}

TEST(WindowRun, ATimeoutEndsWithTheGaugeRed) {
  WindowBench bench;
  bench.ProgramUntilATimeout();
  EXPECT_EQ(bench.Log().back(), QString::fromUtf8(">芯片 ：操作超时！"));
  EXPECT_EQ(bench.Get<QProgressBar>("Gauge1")->property("gaugeColour").toString(), "red");
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::TimedOut);
}

TEST(WindowRun, TheSerialNumberAdvancesInItsField) {
  WindowBench bench;
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  bench.Click("CheckBoxSN");
  EXPECT_TRUE(bench.Get("SNEdit")->isEnabled());
  bench.Click("ChkBoxPCSN");
  auto* sn = bench.Get<QLineEdit>("SNEdit");
  sn->selectAll();
  QTest::keyClicks(sn, "0x000000FF");
  auto* gain = bench.Get<QLineEdit>("GainEdit");
  gain->selectAll();
  QTest::keyClicks(gain, "0x10");
  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_EQ(sn->text(), "0x0000010F");
  // The number went into the image at the serial-number address, most significant byte first.
  EXPECT_EQ(bench.job().MainImage[0xFFF0], 0x00);
  EXPECT_EQ(bench.job().MainImage[0xFFF3], 0xFF);
  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_EQ(sn->text(), "0x0000011F");
  EXPECT_EQ(bench.job().MainImage[0xFFF2], 0x01);
  bench.Click("ChkBoxSNDP");
  EXPECT_EQ(sn->text(), "287");
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：2");
}

TEST(WindowRun, AHangUpRemovesThePort) {
  WindowBench bench({"COM1", "SIM"});
  ASSERT_EQ(bench.job().PortName, "SIM");
  bench.ChooseChip("STM32F103C8", false);
  Faults faults;
  faults.hangUpAfter = 1;
  bench.link.Programmer().SetFaults(faults);
  bench.Trigger("ReadSTM32xChipID1");
  bench.Run();
  EXPECT_EQ(bench.job().DeviceConnected, 0);
  auto* combo = bench.Get<QComboBox>("ComboBoxCOM");
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->itemText(0), "COM1");
  EXPECT_FALSE(bench.Get("SpdBtnDev1")->isEnabled());
  EXPECT_FALSE(bench.Get("Gauge1")->isEnabled());
}

// A compare box opens in the middle of a verification, from the event loop; the engine pauses
// under it: bytes that arrive while it is open wait and reach the engine after it has closed,
// and the timer does not count under it.
TEST(WindowQuestion, TheEnginePausesWhileItsBoxIsOpen) {
  WindowBench bench;
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  bench.Click("SpdBtnProg");
  bench.Run();
  bench.job().MainImage[0x8010] ^= 0xFF;  // the chip now differs from the image
  bench.window->timer1().start();
  uint16_t rxBeforeBox = 0;
  bench.answers = {false};  // abort
  bench.whileBoxOpen = [&] {
    EXPECT_TRUE(bench.engine().QuestionOpen());
    // Bytes arrive under the box, and time passes.
    rxBeforeBox = bench.job().RxCount;
    const int16_t timeout = bench.job().ReplyTimeout;
    const std::vector<uint8_t> noise{0xC0, 0x01, 0x02};
    bench.engine().SPCommReceiveData(noise);
    EXPECT_EQ(bench.job().RxCount, rxBeforeBox);
    QTest::qWait(50);
    EXPECT_EQ(bench.job().ReplyTimeout, timeout);
  };
  const auto mark = bench.Log().size();
  bench.Click("SpdBtnVerify");
  EXPECT_TRUE(bench.boxes.empty());  // not inside the handler that asked
  bench.Run();
  ASSERT_EQ(bench.boxes.size(), 1U);
  EXPECT_EQ(bench.boxes[0].kind, BoxKind::Compare);
  EXPECT_TRUE(bench.boxes[0].paused);
  EXPECT_FALSE(bench.engine().QuestionOpen());
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Failed);
  EXPECT_TRUE(bench.window->timer1().isActive());
  EXPECT_EQ(bench.Get<QProgressBar>("Gauge1")->property("gaugeColour").toString(), "red");
  EXPECT_GT(bench.Log().size(), mark);
}

}  // namespace
}  // namespace tarkon
