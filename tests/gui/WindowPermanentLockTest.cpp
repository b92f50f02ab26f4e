// Read protection level 2 in the window: a project whose option bytes lock an STM32F051 for good
// asks before an automatic run sends anything (OK writes; Cancel, Escape and Enter send nothing),
// and the option page's own OK is that consent already.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::WindowBench;

const char* const kChip = "STM32F051C8";
const char* const kNothingSent = ">已取消：没有向编程器发送任何数据。";

// A project of the chip whose option byte 0 is 0xCC (level 2), as a project file carries it.
QString LockingProject(WindowBench& bench) {
  bench.ChooseChip(QString::fromLatin1(kChip), false);
  bench.LoadObjectFile(0x1000);
  // Written straight into the image, past the option page and its warning, so no consent has been
  // given when the project is saved. The second byte is the complement of the first: ~0xCC is
  // 0x33.
  bench.job().OptionImage[0] = 0xCC;
  bench.job().OptionImage[1] = 0x33;
  const QString path = bench.dir.filePath(QStringLiteral("locked.prj"));
  bench.WithFile(path, [&] { bench.Trigger("SavetoProjectFile1"); });
  return path;
}

// Reads the simulated chip itself, not the job's image, so it tells what really arrived. Without a
// chip it gives 0xFF, which fails a comparison with 0xCC instead of dereferencing null.
uint8_t ChipOptionByte0(WindowBench& bench) {
  const SimulatedChip* chip = bench.link.Programmer().Chip();
  return chip == nullptr ? 0xFF : chip->OptionBytes()[0];
}

// Ok and Cancel are queued in the bench as answers; EscapeKey and EnterKey are pressed in a real
// message box.
enum class Answer { Ok, Cancel, EscapeKey, EnterKey };

struct Level2Case {
  const char* what;
  Qt::Key start;  // Space or F5
  Answer answer;
};

class ProjectWithLevel2 : public ::testing::TestWithParam<Level2Case> {};

TEST_P(ProjectWithLevel2, AsksBeforeTheRunSendsAnything) {
  const Level2Case& c = GetParam();
  // The project file lies in this bench's directory, so saver stays in scope while the second
  // window loads it.
  WindowBench saver;
  const QString project = LockingProject(saver);

  WindowBench bench;
  bench.WithFile(project, [&] { bench.Trigger("LoadFromProjectFile1"); });
  ASSERT_EQ(bench.job().OptionImage[0], 0xCC);
  const auto requests = bench.CountRequests();
  QString asked;
  bool cancelIsDefault = false;
  const bool byKey = c.answer == Answer::EscapeKey || c.answer == Answer::EnterKey;
  QTimer poll;
  if (byKey) {
    // The real box: the keys a hurried user presses.
    bench.window->presenter().SetBoxHook(nullptr);
    // A modal box holds up the test's own code until it closes, so a timer has to press the key
    // from inside the box's event loop. Ticks before the box is up find no QMessageBox and do
    // nothing.
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, bench.window.get(), [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked = box->text();
      // Read before the key closes the box. Cancel as the default button is what makes Enter send
      // nothing.
      cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
      QTest::keyClick(box, c.answer == Answer::EscapeKey ? Qt::Key_Escape : Qt::Key_Return);
    });
    poll.start();
  } else {
    bench.answers = {c.answer == Answer::Ok};
  }

  QApplication::setActiveWindow(bench.window.get());
  bench.Get("InfoMemo")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), c.start);
  // The key click returns before the question is up: the run already counts as busy, yet no
  // request has gone out.
  EXPECT_TRUE(bench.engine().Busy()) << "the question belongs to the run";
  EXPECT_EQ(*requests, 0);
  QCoreApplication::processEvents();  // the question
  bench.Run();
  // The timer's lambda holds references to this test's locals and would press keys in any later
  // message box.
  poll.stop();

  if (!byKey) {
    ASSERT_EQ(bench.boxes.size(), 1U);
    EXPECT_EQ(bench.boxes[0].kind, BoxKind::OkCancel);
    EXPECT_TRUE(bench.boxes[0].paused);
    asked = bench.boxes[0].text;
  } else {
    EXPECT_TRUE(cancelIsDefault);
  }
  EXPECT_TRUE(asked.contains(QString::fromLatin1(kChip))) << asked.toStdString();
  EXPECT_FALSE(bench.engine().Busy());
  if (c.answer == Answer::Ok) {
    EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Succeeded);
    EXPECT_EQ(ChipOptionByte0(bench), 0xCC);
  } else {
    EXPECT_EQ(*requests, 0) << "nothing may reach the programmer";
    EXPECT_EQ(bench.Log().back(), QString::fromUtf8(kNothingSent));
    // A cancelled run must not use up a count.
    EXPECT_EQ(bench.job().OnlineCount, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Window, ProjectWithLevel2,
                         ::testing::Values(Level2Case{"SpaceThenOk", Qt::Key_Space, Answer::Ok},
                                           Level2Case{"F5ThenCancel", Qt::Key_F5, Answer::Cancel},
                                           Level2Case{"SpaceThenEscape", Qt::Key_Space,
                                                      Answer::EscapeKey},
                                           Level2Case{"F5ThenEnter", Qt::Key_F5, Answer::EnterKey}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST(WindowPermanentLock, TheOptionPagesOkIsTheConsent) {
  WindowBench bench;
  bench.ChooseChip(QString::fromLatin1(kChip), false);
  bench.LoadObjectFile(0x1000);
  auto* protection = bench.Get<QComboBox>("ComBoxM0ROP");
  protection->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test emits
  // it by hand.
  emit protection->activated(1);  // level 2, and the page's warning: OK
  ASSERT_EQ(bench.boxes.size(), 1U);
  ASSERT_EQ(bench.job().OptionImage[0], 0xCC);

  bench.Click("AutoSpdBtn");
  QCoreApplication::processEvents();
  bench.Run();
  // Still the one box from the option page: the run asked nothing more, although the image holds
  // the same 0xCC that makes a loaded project ask.
  EXPECT_EQ(bench.boxes.size(), 1U) << bench.BoxTexts().join('\n').toStdString();
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::Succeeded);
  EXPECT_EQ(ChipOptionByte0(bench), 0xCC);
}

}  // namespace
}  // namespace tarkon
