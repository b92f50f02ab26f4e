// The main window on the in-process simulated programmer. The test owns the clock: Timer1 is
// stopped after start-up and Tick() plays its part, replies due by then reaching the window
// through its link gate, as the serial port's events do. Boxes are answered by a hook that
// records them, with the state of the timer and the gate at the moment each one opened.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/SimBench.h"
#include "gui/TTarkonSTxPrg.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tarkon::testing {

struct OpenedBox {
  BoxKind kind;
  QString text;
  bool timerActive;  // Timer1 still running under the box
  bool paused;       // the engine paused under it (its own question)
};

class WindowBench {
 public:
  ListingSimLink link;
  QTemporaryDir dir;
  std::unique_ptr<TTarkonSTxPrg> window;
  std::vector<OpenedBox> boxes;
  std::deque<bool> answers;            // answers to the boxes in order; yes/OK when none is queued
  std::function<void()> whileBoxOpen;  // runs inside the next box, once
  std::vector<QString> saveQuestions;  // texts of the Save / Discard / Cancel questions asked
  std::deque<SaveChoice> saveChoices;  // their answers in order; Discard when none is queued
  uint64_t now = 0;

  // The window in the language given; for English the test installs the translation first.
  // The station view's tiles reach their programmers through stationLinks.
  explicit WindowBench(std::vector<std::string> ports = {"SIM"}, QString settingsFile = {},
                       Language language = Language::Chinese, StationLinks stationLinks = {}) {
    link.portList = std::move(ports);
    if (settingsFile.isEmpty()) settingsFile = dir.filePath("settings.ini");
    WindowOptions options;
    options.settingsFile = settingsFile;
    options.language = language;
    options.stationLinks = std::move(stationLinks);
    window = std::make_unique<TTarkonSTxPrg>(link, std::move(options));
    window->presenter().SetBoxHook([this](BoxKind kind, const QString& text) {
      boxes.push_back({kind, text, window->timer1().isActive(), window->engine().QuestionOpen()});
      if (whileBoxOpen) std::exchange(whileBoxOpen, nullptr)();
      if (answers.empty()) return true;
      const bool answer = answers.front();
      answers.pop_front();
      return answer;
    });
    window->presenter().SetChoiceHook([this](const QString& text) {
      saveQuestions.push_back(text);
      if (saveChoices.empty()) return SaveChoice::Discard;
      const SaveChoice choice = saveChoices.front();
      saveChoices.pop_front();
      return choice;
    });
    window->show();
    window->FormShow();
    window->timer1().stop();
    Deliver();
  }

  Engine& engine() { return window->engine(); }
  JobState& job() { return engine().job(); }

  template <typename T = QWidget>
  T* Get(const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // A user's click. (Synthesised mouse clicks in quick succession at one spot read as double
  // clicks, so the button is clicked as a keyboard user would.)
  void Click(const char* name) { Get<QAbstractButton>(name)->click(); }
  void Trigger(const char* action) { Get<QAction>(action)->trigger(); }

  // Replies due by now reach the window as received chunks (and a hang-up).
  void Deliver() {
    for (;;) {
      const auto delivery = link.Collect(now);
      for (const auto& chunk : delivery.chunks) engine().SPCommReceiveData(chunk);
      if (delivery.hungUp) engine().SPCommRequestHangup();
      if (delivery.chunks.empty()) return;
    }
  }

  // One 10 ms step: replies due by then arrive, boxes the engine asked for open (from the event
  // loop, as in the window), then the timer fires.
  void Tick() {
    now += 10;
    Deliver();
    QCoreApplication::processEvents();
    engine().Timer1Timer();
  }

  // Ticks until the operation has ended and nothing more is on its way.
  void Run(uint64_t maxMs = 600000) {
    Deliver();
    const uint64_t end = now + maxMs;
    while (now < end) {
      if (!job().OperationActive && !link.NextDueMs()) {
        QCoreApplication::processEvents();  // what the gate held until a box closed
        return;
      }
      Tick();
    }
    ADD_FAILURE() << "the operation did not end";
  }

  // The chip dialog opened by DevButton, the name typed into its filter and confirmed.
  void ChooseChip(const QString& name, bool stm8) {
    Click(stm8 ? "RadioButtonSTM8x" : "RadioButtonSTM32x");
    QTimer::singleShot(0, window.get(), [this, name] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QLineEdit*>("EditFilter")->setText(name);
      EXPECT_EQ(dialog->findChild<QLineEdit*>("EditSelChip")->text(), name);
      dialog->findChild<QAbstractButton*>("BitBtnOK")->click();
    });
    Click("DevButton");
    ASSERT_EQ(Get<QLineEdit>("MCUNameEdit")->text(), name);
  }

  // A raw binary object file of the given size through "&Load Object File".
  void LoadObjectFile(uint32_t bytes, uint8_t seed = 1) {
    const QString path = dir.filePath(QStringLiteral("object%1.bin").arg(seed));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray data(static_cast<qsizetype>(bytes), '\0');
    for (uint32_t i = 0; i < bytes; ++i)
      data[i] = static_cast<char>(SimBench::PatternByte(i, seed));
    file.write(data);
    file.close();
    window->presenter().SetFileHook([path](const QString&) { return path; });
    Trigger("LoadObjectFile1");
    window->presenter().SetFileHook(nullptr);
    ASSERT_EQ(job().ObjectLoaded, 1);
  }

  // Programs 32 KB of an STM8S105C6 through SpdBtnProg with the second block left unanswered,
  // to the operation's end.
  void ProgramUntilATimeout() {
    ChooseChip("STM8S105C6", true);
    LoadObjectFile(32 * 1024);
    Faults faults;
    faults.onlyRequest = 2;  // the second program block goes unanswered
    faults.noReply = true;
    link.Programmer().SetFaults(faults);
    Click("SpdBtnProg");
    Run();
  }

  // A file of these bytes in the bench's folder; its full path.
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
  }

  // Runs a menu item or button whose file dialog picks path (empty: cancelled); the titles of
  // the dialogs that opened.
  QStringList WithFile(const QString& path, const std::function<void()>& action) {
    QStringList titles;
    window->presenter().SetFileHook([path, &titles](const QString& title) {
      titles << title;
      return path;
    });
    action();
    window->presenter().SetFileHook(nullptr);
    return titles;
  }

  // Requests the simulated programmer sees from now on.
  std::shared_ptr<int> CountRequests() {
    auto count = std::make_shared<int>(0);
    link.Programmer().SetRequestObserver([count](const RequestRecord&) { ++*count; });
    return count;
  }

  // A file dragged onto the window and dropped there; what the drop starts has run.
  void Drop(const QString& path) { Drop(QUrl::fromLocalFile(path)); }

  // A drag of that URL onto the window, entered and dropped; the load runs once it has ended.
  void Drop(const QUrl& url) {
    QMimeData data;
    data.setUrls({url});
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents();
  }

  QStringList Log() {
    window->presenter().FlushLog();
    return Get<QPlainTextEdit>("InfoMemo")->toPlainText().split(QLatin1Char('\n'));
  }
  QStringList LogSince(qsizetype mark) { return Log().mid(mark); }
  QString StatusPanel(int i) {
    return Get<QLabel>(QStringLiteral("StatusPanel%1").arg(i).toLatin1().constData())->text();
  }
  QStringList BoxTexts() const {
    QStringList texts;
    for (const OpenedBox& box : boxes) texts << box.text;
    return texts;
  }
};

inline QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* line : lines) out << QString::fromUtf8(line);
  return out;
}

}  // namespace tarkon::testing
