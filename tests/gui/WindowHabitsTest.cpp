// What a Linux desktop user expects of the programs around the job: --version everywhere, Ctrl+Q,
// an icon, the window back where it was, a word when a typed chip is of the other family or when
// there is no serial port, a named programmer on the device button, and a desktop entry that
// opens project files.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <functional>

#include "gui/WindowBench.h"

namespace tarkon {
namespace {

using testing::WindowBench;

// The window of a bench closed as the user closes it (its settings written), for another to open.
void CloseWindow(WindowBench& bench) {
  // A fatal assertion returns only from this helper, so after a refused close the calling case
  // still runs on and its later checks fail as well.
  ASSERT_TRUE(bench.window->close());
}

// The chip dialog's filter typed with the family's radio button checked: what the hint says.
QString OtherFamilyHint(WindowBench& bench, bool stm8, const QString& typed) {
  bench.Click(stm8 ? "RadioButtonSTM8x" : "RadioButtonSTM32x");
  // A start value that is not empty tells a dialog that never appeared from one that gave no hint.
  // The cases expecting an empty string would otherwise pass without any dialog.
  QString hint = QStringLiteral("(dialog not opened)");
  // Queued before the click below, because that click returns only once the modal dialog is
  // closed: the timer fires inside the dialog's own event loop. For the same reason the reference
  // to the local hint is still valid when the lambda runs.
  QTimer::singleShot(0, bench.window.get(), [&hint, typed] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->findChild<QLineEdit*>("EditFilter")->setText(typed);
    auto* label = dialog->findChild<QLabel*>("LabelOtherFamily");
    // isVisibleTo asks whether the label itself is hidden within the dialog, whatever the state of
    // the dialog on screen. Text left in a hidden label counts as no hint.
    hint = label != nullptr && label->isVisibleTo(dialog) ? label->text() : QString();
    // Ends the modal loop so that the click can return; without it the test would hang here.
    // Rejecting also leaves without accepting a chip.
    dialog->reject();
  });
  bench.Click("DevButton");
  return hint;
}

// One row of the table below. The name is also the suffix of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct HabitCase {
  const char* what;
  std::function<void(WindowBench&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const HabitCase& c, std::ostream* out) {
  *out << c.what;
}

class WindowHabits : public ::testing::TestWithParam<HabitCase> {};

// Each case gets a bench of its own, so a case may close its window without disturbing the next.
// An ASSERT inside a case returns from its lambda only, which is why the lambdas return void.
TEST_P(WindowHabits, AsExpected) {
  WindowBench bench;
  GetParam().check(bench);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, WindowHabits,
    ::testing::Values(
        HabitCase{"VersionOfEachProgram",
                  [](WindowBench&) {
                    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                    // Lets the GUI program start where there is no display; the rest of the
                    // environment is passed on unchanged.
                    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                                       QStringLiteral("offscreen"));
                    for (const char* program : {TARKON_GUI_PROGRAM, TARKON_CLI_PROGRAM,
                                                TARKON_LINK_PROGRAM, TARKON_SIM_PROGRAM}) {
                      QProcess process;
                      process.setProcessEnvironment(environment);
                      process.start(QString::fromLocal8Bit(program), {"--version"});
                      ASSERT_TRUE(process.waitForFinished(30000)) << program;
                      // Checked apart from the exit code, which means nothing after a crash.
                      EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program;
                      EXPECT_EQ(process.exitCode(), 0) << program;
                      EXPECT_TRUE(process.readAllStandardOutput().contains(TARKON_VERSION))
                          << program;
                    }
                  }},
        HabitCase{"CtrlQExitsBesideCtrlX",
                  [](WindowBench& bench) {
                    const auto shortcuts = bench.Get<QAction>("Exit1")->shortcuts();
                    EXPECT_TRUE(shortcuts.contains(QKeySequence(QStringLiteral("Ctrl+X"))));
                    EXPECT_TRUE(shortcuts.contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
                    QApplication::setActiveWindow(bench.window.get());
                    bench.Get("InfoMemo")->setFocus();
                    // Sent to the widget that has the focus, here the log, so the shortcut has to
                    // work from inside a child and not just on the window itself. The window is
                    // made active first because focus and shortcuts depend on it.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
                    EXPECT_FALSE(bench.window->isVisible());
                  }},
        HabitCase{"WindowIconInSeveralSizes",
                  [](WindowBench& bench) {
                    const QIcon icon = bench.window->windowIcon();
                    ASSERT_FALSE(icon.isNull());
                    for (const int size : {16, 48, 256}) {
                      EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
                    }
                  }},
        HabitCase{"PlaceSizeAndMaximisedStateComeBack",
                  [](WindowBench& bench) {
                    const QString settings = bench.dir.filePath("settings.ini");
                    bench.window->setGeometry(60, 50, 700, 480);
                    // Read back instead of reusing the numbers asked for, since the window may be
                    // held to other limits, such as its minimum size.
                    const QRect placed = bench.window->geometry();
                    CloseWindow(bench);
                    {
                      // The inner scope destroys this window before the third one opens on the
                      // same settings.
                      WindowBench again({"SIM"}, settings);
                      EXPECT_EQ(again.window->geometry(), placed);
                      EXPECT_FALSE(again.window->isMaximized());
                      // Closed while maximised, the window must still keep its normal size: the
                      // last check below gets it back through showNormal.
                      again.window->showMaximized();
                      CloseWindow(again);
                    }
                    WindowBench maximised({"SIM"}, settings);
                    EXPECT_TRUE(maximised.window->isMaximized());
                    maximised.window->showNormal();
                    EXPECT_EQ(maximised.window->geometry().size(), placed.size());
                  }},
        HabitCase{"APlaceOnNoScreenOpensCentred",
                  [](WindowBench& bench) {
                    const QString settings = bench.dir.filePath("settings.ini");
                    bench.window->setGeometry(60, 50, 700, 480);
                    CloseWindow(bench);
                    // The monitor it stood on is gone.
                    {
                      // The scope matters: QSettings writes its changes out at the latest when
                      // destroyed, so the file is complete before the next window reads it.
                      QSettings file(settings, QSettings::IniFormat);
                      file.setValue("window/place", QRect(5000, 4000, 700, 480));
                    }
                    WindowBench again({"SIM"}, settings);
                    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                    const QPoint off = again.window->frameGeometry().center() - screen.center();
                    // Placed before it is shown: the frame added then may shift it a little.
                    EXPECT_LE(off.manhattanLength(), 8) << off.x() << "," << off.y();
                  }},
        HabitCase{"AFirstStartFitsTheScreen",
                  [](WindowBench& bench) {
                    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                    // The variable marks the child process, so it never starts another. At scale 2
                    // a screen 1080 high becomes 540 and is low enough; a screen already under 640
                    // is tested directly.
                    if (screen.height() >= 640 && qEnvironmentVariableIsEmpty("TARKON_AT_200")) {
                      // A screen lower than the form's own size: this case again at 200 %.
                      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                      environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
                      environment.insert(QStringLiteral("TARKON_AT_200"), QStringLiteral("1"));
                      QProcess child;
                      child.setProcessEnvironment(environment);
                      child.setProcessChannelMode(QProcess::MergedChannels);
                      child.start(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--gtest_filter=*AFirstStartFitsTheScreen")});
                      ASSERT_TRUE(child.waitForFinished(60000));
                      EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
                      return;
                    }
                    // Reached in the child too: a screen still 640 or higher after scaling fails
                    // here, so the size check can't pass without having tested anything.
                    ASSERT_LT(screen.height(), 640) << "no screen lower than the form";
                    // Its status bar on the screen (the screen here is narrower than the
                    // window can be: only its height is held to it).
                    const QSize size = bench.window->frameGeometry().size();
                    EXPECT_LE(size.height(), screen.height()) << size.height();
                  }},
        HabitCase{"TheChipDialogNamesTheOtherFamily",
                  [](WindowBench& bench) {
                    const QString stm32 = OtherFamilyHint(bench, true, "STM32F103");
                    EXPECT_TRUE(stm32.contains("STM32F103")) << stm32.toStdString();
                    EXPECT_TRUE(stm32.contains("STM32xx")) << stm32.toStdString();
                    // Typed in lower case, so the family must be recognised whatever the case of
                    // the letters.
                    const QString stm8 = OtherFamilyHint(bench, false, "stm8s105");
                    EXPECT_TRUE(stm8.contains("STM8xx")) << stm8.toStdString();
                    // A name of the family shown, or of none, gets no such word.
                    EXPECT_EQ(OtherFamilyHint(bench, true, "STM8S105"), QString());
                    EXPECT_EQ(OtherFamilyHint(bench, true, "XYZ123"), QString());
                  }},
        HabitCase{"NoSerialPortSaysHowToGetOne",
                  [](WindowBench&) {
                    // A bench with an empty port list takes the place of the one the fixture
                    // passes in, which this case ignores.
                    WindowBench bench(std::vector<std::string>{});
                    const QString log = bench.Log().join('\n');
                    EXPECT_TRUE(log.contains("dialout")) << log.toStdString();
                    EXPECT_TRUE(log.contains("--simulate")) << log.toStdString();
                  }},
        HabitCase{"TheDeviceButtonNamesTheProgrammer",
                  [](WindowBench& bench) {
                    ASSERT_EQ(bench.job().DeviceConnected, 1);
                    const QString model = bench.Get<QLabel>("InfoPanel")->text();
                    const QString tip = bench.Get("SpdBtnDev1")->toolTip();
                    EXPECT_TRUE(tip.contains(model)) << tip.toStdString();
                    EXPECT_TRUE(tip.contains("SIM")) << tip.toStdString();
                    // The model was read before the hang-up, so the last check looks for the name
                    // shown while connected. An empty name would fail there, as every string
                    // contains the empty one.
                    bench.engine().SPCommRequestHangup();
                    EXPECT_FALSE(bench.Get("SpdBtnDev1")->toolTip().contains(model));
                  }},
        HabitCase{
            "TheDesktopEntryOpensProjects",
            [](WindowBench&) {
              QFile file(QStringLiteral(TARKON_PACKAGING "/tarkonst8.desktop"));
              ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
              const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
              const auto value = [&lines](const QString& key) {
                for (const QString& line : lines) {
                  // The equals sign belongs to the match, so that "Name" would not pick up
                  // "Name[zh_CN]=". The first matching line wins, and a missing key gives an empty
                  // string, which fails the checks below.
                  if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
                }
                return QString();
              };
              // Split at spaces, so the placeholder must stand as a word of its own.
              EXPECT_TRUE(value("Exec").split(' ').contains("%f")) << value("Exec").toStdString();
              EXPECT_TRUE(value("MimeType").split(';').contains("application/x-tarkonst8-project"));
              EXPECT_TRUE(value("Name[zh_CN]").contains("编程器"));
            }}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace tarkon
