// An operation owns the job from its start to its end, and the window follows: what would change
// the job, the chip or the link is greyed and refused (a key or a drop says why), boxes that are
// no question of the run leave it going, a hang-up ends it at once, and closing asks first.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <csignal>
#include <functional>
#include <optional>

#include "gui/TerminationSignal.h"
#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::WindowBench;

const char* const kRefusal = "操作进行中：结束前不能更改任务、芯片或连接。";
const char* const kLost = ">编程器 ：编程器连接已断开！";

QString StatusMessage(WindowBench& bench) {
  return bench.Get<QLabel>("StatusMessage")->text();
}

bool Logged(WindowBench& bench, const char* line) {
  return bench.Log().contains(QString::fromUtf8(line));
}

// An automatic run of the job held in the middle of its program blocks. Each reply takes 10 ms,
// a tick of the test's clock; once the test moves the clock no further the reply to the request
// in flight stays on its way.
void HoldRun(WindowBench& bench) {
  Faults paced;
  paced.delayMs = 10;
  bench.link.Programmer().SetFaults(paced);
  bench.Click("AutoSpdBtn");
  for (int i = 0; i < 1000 && !Logged(bench, ">芯片 ：开始芯片编程..."); ++i) bench.Tick();
  for (int i = 0; i < 10; ++i) bench.Tick();
  ASSERT_TRUE(bench.engine().Busy());
  ASSERT_FALSE(Logged(bench, ">芯片 ：编程操作成功！"));
}

// The same for 64 KB on an STM32F103C8.
void StartRunAndHold(WindowBench& bench) {
  bench.ChooseChip(QStringLiteral("STM32F103C8"), false);
  bench.LoadObjectFile(64 * 1024);
  ASSERT_NO_FATAL_FAILURE(HoldRun(bench));
}

// What a refused command must leave as it was: images, chip, settings, file, project and link.
QStringList JobSnapshot(WindowBench& bench) {
  const JobState& job = bench.job();
  const Controls& controls = bench.engine().controls();
  const auto bytes = [](const auto& image) {
    return QString::number(qHashBits(image.data(), image.size() * sizeof(image[0])), 16);
  };
  QStringList ports;
  for (const std::string& port : bench.engine().ports()) ports << QString::fromStdString(port);
  return {
      "main " + bytes(job.MainImage),
      "options " + bytes(job.OptionImage),
      "otp " + bytes(job.OtpImage),
      "chip " + QString::fromStdString(controls.MCUNameEdit),
      QStringLiteral("series %1 index %2 stm32 %3")
          .arg(job.SeriesCode)
          .arg(job.ChipIndex)
          .arg(job.IsStm32),
      QStringLiteral("stm8 %1 volt %2").arg(controls.RadioButtonSTM8x).arg(controls.RadioGpVolt),
      "file " + bench.StatusPanel(2),
      "title " + bench.window->windowTitle(),
      "port " + QString::fromStdString(job.PortName) +
          QStringLiteral(" %1 of ").arg(bench.engine().selectedPort()) + ports.join(','),
  };
}

// The enabled state of every named control and menu item of the window.
QStringList EnabledStates(WindowBench& bench) {
  QStringList states;
  for (const QWidget* widget : bench.window->findChildren<QWidget*>()) {
    if (!widget->objectName().isEmpty()) {
      states << widget->objectName() + (widget->isEnabled() ? " on" : " off");
    }
  }
  for (const QAction* action : bench.window->findChildren<QAction*>()) {
    if (!action->objectName().isEmpty()) {
      states << action->objectName() + (action->isEnabled() ? " on" : " off");
    }
  }
  return states;
}

struct RefusedCase {
  const char* what;
  std::function<void(WindowBench&)> act;
  bool saysWhy;  // a key or a drop; a greyed control takes no click at all
};

TEST(WindowBusy, JobChangingCommandsKeysAndDropsLeaveTheRunAlone) {
  WindowBench bench;
  // Another job to load: a project (also the first Recent Projects entry) and an object file.
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(0x200, 7);
  const QString project = bench.dir.filePath(QStringLiteral("other.prj"));
  bench.WithFile(project, [&] { bench.Trigger("SavetoProjectFile1"); });
  const QString object = bench.dir.filePath(QStringLiteral("object7.bin"));
  bench.boxes.clear();  // "saved"

  ASSERT_NO_FATAL_FAILURE(StartRunAndHold(bench));
  const QStringList during = EnabledStates(bench);
  QApplication::setActiveWindow(bench.window.get());
  bench.Get("InfoMemo")->setFocus();
  const auto key = [](Qt::Key typed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [typed, modifiers](WindowBench&) {
      QTest::keyClick(QApplication::focusWidget(), typed, modifiers);
    };
  };
  const auto click = [](const char* name) {
    return [name](WindowBench& b) {
      EXPECT_FALSE(b.Get(name)->isEnabled()) << name;
      b.Click(name);
    };
  };
  const RefusedCase cases[] = {
      {"F3 (load object file)", key(Qt::Key_F3), true},
      {"Ctrl+F3 (load project)", key(Qt::Key_F3, Qt::ControlModifier), true},
      {"Ctrl+O (read option bytes)", key(Qt::Key_O, Qt::ControlModifier), true},
      {"F5 (a second run)", key(Qt::Key_F5), true},
      {"Space (ignored as before)", key(Qt::Key_Space), false},
      {"SpdBtnOpen", click("SpdBtnOpen"), false},
      {"SpdBtnLdPrj", click("SpdBtnLdPrj"), false},
      {"DevButton (chip dialog)", click("DevButton"), false},
      {"RadioButtonSTM8x", click("RadioButtonSTM8x"), false},
      {"RadioGpVolt3V3", click("RadioGpVolt3V3"), false},
      {"FreshBtn", click("FreshBtn"), false},
      {"BitBtnFindDev", click("BitBtnFindDev"), false},
      {"Recent Projects entry",
       [](WindowBench& b) {
         auto* recent = b.Get<QMenu>("RecentProjects1");
         EXPECT_FALSE(recent->menuAction()->isEnabled());
         recent->actions().value(0)->trigger();
       },
       true},
      {"drop of an object file", [&object](WindowBench& b) { b.Drop(object); }, true},
      {"drop of a project", [&project](WindowBench& b) { b.Drop(project); }, true},
  };
  const QStringList job = JobSnapshot(bench);
  const auto requests = bench.CountRequests();
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    bench.Get<QLabel>("StatusMessage")->clear();
    c.act(bench);
    QCoreApplication::processEvents();
    EXPECT_EQ(JobSnapshot(bench), job);
    EXPECT_EQ(*requests, 0) << "a second stream of requests";
    EXPECT_EQ(StatusMessage(bench), c.saysWhy ? QString::fromUtf8(kRefusal) : QString());
    EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(bench.saveQuestions.empty());
    EXPECT_TRUE(bench.engine().Busy());
  }
  EXPECT_EQ(EnabledStates(bench), during);

  // What does not touch the job stays at hand: saving the project, exit, about, the log.
  for (const char* name : {"SpdBtnExit", "InfoMemo", "HexViewer", "Language1"}) {
    EXPECT_TRUE(bench.Get(name)->isEnabled()) << name;
  }
  for (const char* name : {"SavetoProjectFile1", "Exit1", "About1", "ClearInformation1"}) {
    EXPECT_TRUE(bench.Get<QAction>(name)->isEnabled()) << name;
  }
  const QString saved = bench.dir.filePath(QStringLiteral("during.prj"));
  bench.WithFile(saved, [&] { bench.Trigger("SavetoProjectFile1"); });
  EXPECT_TRUE(QFileInfo::exists(saved));

  bench.Run();
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Succeeded);
  EXPECT_EQ(bench.job().OnlineCount, 1);
  EXPECT_TRUE(Logged(bench, ">芯片 ：写Option Byte操作成功！"));
  EXPECT_FALSE(bench.engine().Busy());
  EXPECT_TRUE(bench.Get("GroupBoxChip")->isEnabled());
}

// The states before and after a run are compared on their own, for a job whose rules disable
// controls inside the greyed containers (STM32: no speed group, SN fields off).
TEST(WindowBusy, EveryControlIsAsBeforeTheRun) {
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM32F103C8"), false);
  bench.LoadObjectFile(64 * 1024);
  const QStringList before = EnabledStates(bench);
  ASSERT_TRUE(before.contains("RadioGroupBitF off"));
  ASSERT_TRUE(before.contains("SNEdit off"));
  bench.Click("AutoSpdBtn");
  ASSERT_TRUE(bench.engine().Busy());
  EXPECT_FALSE(bench.Get("GroupBoxChip")->isEnabled());
  EXPECT_FALSE(bench.Get<QAction>("LoadObjectFile1")->isEnabled());
  bench.Run();
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Succeeded);
  EXPECT_EQ(EnabledStates(bench), before);
}

// About and the language box are no questions of the run: the line and the timer go on.
TEST(WindowBusy, AboutAndTheLanguageBoxLeaveTheRunGoing) {
  WindowBench bench;
  ASSERT_NO_FATAL_FAILURE(StartRunAndHold(bench));
  const auto requests = bench.CountRequests();
  const auto runsUnderTheBox = [&] {
    EXPECT_FALSE(bench.engine().QuestionOpen());
    const int before = *requests;
    for (int i = 0; i < 20; ++i) bench.Tick();
    EXPECT_GT(*requests, before);
  };
  bool aboutShown = false;
  QTimer::singleShot(0, bench.window.get(), [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    aboutShown = true;
    runsUnderTheBox();
    qobject_cast<QDialog*>(about)->accept();
  });
  bench.Trigger("About1");
  EXPECT_TRUE(aboutShown);

  bench.whileBoxOpen = runsUnderTheBox;
  bench.Trigger("LanguageEnglish1");
  ASSERT_EQ(bench.boxes.size(), 1U);
  EXPECT_FALSE(bench.boxes[0].paused);

  bench.Run();
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Succeeded);
  EXPECT_EQ(bench.job().OnlineCount, 1);
}

// A verification whose first difference asks the question (the chip no longer holds the image).
void VerifyUntilTheDifferenceQuestion(WindowBench& bench) {
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(32 * 1024);
  bench.Click("SpdBtnProg");
  bench.Run();
  bench.job().MainImage[0x8010] ^= 0xFF;
  bench.Click("SpdBtnVerify");
}

// Calls act once a real message box is open (from a nested event loop); fails when a box is
// still open at a later look, and closes it.
class WhenBoxOpens {
 public:
  WhenBoxOpens(QWidget* context, std::function<void(QMessageBox&)> act) : m_act(std::move(act)) {
    m_poll.setInterval(5);
    QObject::connect(&m_poll, &QTimer::timeout, context, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      if (m_acted) {
        ADD_FAILURE() << "the box stayed open: " << box->text().toStdString();
        box->done(QMessageBox::Cancel);
        return;
      }
      m_acted = true;
      m_act(*box);
    });
    m_poll.start();
  }
  bool acted() const { return m_acted; }

 private:
  std::function<void(QMessageBox&)> m_act;
  QTimer m_poll;
  bool m_acted = false;
};

struct HangUpCase {
  const char* what;
  bool questionOpen;
  bool realBox;
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, EndsTheRunAtOnceAndClosesItsQuestion) {
  const HangUpCase c = GetParam();
  WindowBench bench({"COM1", "SIM"});
  std::optional<WhenBoxOpens> realBox;
  if (c.questionOpen) {
    const auto hangUp = [&bench] { bench.engine().SPCommRequestHangup(); };
    if (c.realBox) {
      bench.window->presenter().SetBoxHook(nullptr);
      realBox.emplace(bench.window.get(), [hangUp](QMessageBox&) { hangUp(); });
    } else {
      bench.whileBoxOpen = hangUp;
    }
    VerifyUntilTheDifferenceQuestion(bench);
    for (int i = 0; i < 1000 && bench.engine().Busy(); ++i) bench.Tick();
  } else {
    ASSERT_NO_FATAL_FAILURE(StartRunAndHold(bench));
    bench.engine().SPCommRequestHangup();
  }
  EXPECT_FALSE(bench.engine().Busy());
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Failed);
  EXPECT_EQ(bench.window->presenter().withdrawnQuestions(), c.questionOpen ? 1 : 0);
  if (realBox) {
    EXPECT_TRUE(realBox->acted());
  } else {
    EXPECT_EQ(bench.boxes.size(), c.questionOpen ? 1U : 0U);
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Logged(bench, kLost));
  EXPECT_EQ(StatusMessage(bench), QString::fromUtf8(kLost + 1));
  auto* ports = bench.Get<QComboBox>("ComboBoxCOM");
  ASSERT_EQ(ports->count(), 1);
  EXPECT_EQ(ports->itemText(0), "COM1");
  EXPECT_TRUE(bench.Get("GroupBoxCom")->isEnabled());
  EXPECT_TRUE(bench.Get("PanelBtnsJob")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Window, HangUp,
                         ::testing::Values(HangUpCase{"InTheBlocks", false, false},
                                           HangUpCase{"UnderTheQuestion", true, false},
                                           HangUpCase{"UnderTheRealQuestionBox", true, true}),
                         [](const auto& param) { return std::string(param.param.what); });

struct CloseCase {
  const char* what;
  std::function<void(WindowBench&)> close;
  bool stop;  // the answer: stop and exit, or continue
};

void PrintTo(const CloseCase& c, std::ostream* out) {
  *out << c.what;
}

class CloseDuringARun : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseDuringARun, AsksFirst) {
  const CloseCase& c = GetParam();
  WindowBench bench;
  ASSERT_NO_FATAL_FAILURE(StartRunAndHold(bench));
  const auto requests = bench.CountRequests();
  bench.answers = {!c.stop};
  c.close(bench);
  ASSERT_EQ(bench.boxes.size(), 1U);
  EXPECT_EQ(bench.boxes[0].kind, BoxKind::ContinueOrStop);
  EXPECT_FALSE(bench.boxes[0].paused);
  EXPECT_TRUE(bench.window->isVisible());
  EXPECT_TRUE(bench.engine().Busy()) << "the request in flight has its answer to come";
  if (!c.stop) {
    bench.Run();
    EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Succeeded);
    EXPECT_TRUE(bench.window->isVisible());
    return;
  }
  // The reply to the request in flight ends the run; nothing more is sent, the window closes.
  bench.Run();
  QCoreApplication::processEvents();
  EXPECT_EQ(*requests, 0);
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Failed);
  EXPECT_EQ(bench.job().OnlineCount, 0);
  EXPECT_TRUE(Logged(bench, ">操作已停止！"));
  EXPECT_FALSE(bench.window->isVisible());
  EXPECT_EQ(bench.boxes.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Window, CloseDuringARun,
    ::testing::Values(
        CloseCase{"CloseButtonContinue", [](WindowBench& b) { b.window->close(); }, false},
        CloseCase{"SpdBtnExitStop", [](WindowBench& b) { b.Click("SpdBtnExit"); }, true},
        CloseCase{"CtrlXStop",
                  [](WindowBench& b) {
                    QApplication::setActiveWindow(b.window.get());
                    QTest::keyClick(b.window.get(), Qt::Key_X, Qt::ControlModifier);
                  },
                  true}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(WindowBusy, SigtermStopsTheRunThenClosesWithoutAsking) {
  WindowBench bench;
  const TerminationSignal termination;
  ASSERT_TRUE(termination.installed());
  QObject::connect(&termination, &TerminationSignal::Received, bench.window.get(),
                   &TTarkonSTxPrg::Terminate);
  // A project with unsaved changes: closing by the window would ask about them.
  bench.ChooseChip(QStringLiteral("STM32F103C8"), false);
  bench.LoadObjectFile(64 * 1024);
  bench.WithFile(bench.dir.filePath(QStringLiteral("job.prj")),
                 [&] { bench.Trigger("SavetoProjectFile1"); });
  bench.Click(bench.Get<QRadioButton>("RadioGpVolt3V3")->isChecked() ? "RadioGpVolt5V0"
                                                                     : "RadioGpVolt3V3");
  QCoreApplication::processEvents();
  ASSERT_TRUE(bench.window->files().session().modified());
  bench.boxes.clear();  // "saved"
  ASSERT_NO_FATAL_FAILURE(HoldRun(bench));
  ASSERT_EQ(std::raise(SIGTERM), 0);
  for (int i = 0; i < 100 && bench.window->isVisible(); ++i) bench.Tick();
  EXPECT_FALSE(bench.window->isVisible());
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Failed);
  EXPECT_TRUE(Logged(bench, ">操作已停止！"));
  EXPECT_TRUE(bench.boxes.empty());
  EXPECT_TRUE(bench.saveQuestions.empty());
}

}  // namespace
}  // namespace tarkon
