// The window in English: the built-in translation installed before the window is built and the
// engine's texts in English too; captions, an automatic run's log, a timeout and a refused file
// against the simulated programmer; the language chosen at start and in the Help menu. The
// Chinese runs of the same cases are the other tests of the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "core/base/ControlNames.h"
#include "gui/WindowBench.h"
#include "gui/language/InterfaceLanguage.h"

namespace tarkon {
namespace {

using testing::WindowBench;

// Checks the window's wording by building it on a bench with the English translation installed
// first, then reading captions, status panels, log lines and message boxes back by object name.
// ReadableTexts and HasChinese form a sweep: the first gathers strings together with their owners'
// names, the second picks out those with a character in the Chinese ranges. The automatic runs
// keep a fixed order: choose a chip, load a file, mark the log, click, run, then compare the lines
// written since the mark. The language tests at the end follow the choice through the settings
// file to the next start.
bool HasChinese(const QString& text) {
  // Static, so the pattern is built once and shared by all calls. The ranges are CJK punctuation,
  // the common ideographs and the full-width forms; a lone full-width colon (U+FF1A) is therefore
  // reported even when the words around it are English.
  static const QRegularExpression kCjk(
      QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(kCjk);
}

// The English window on the simulated programmer; the translation goes with it.
struct EnglishBench {
  // Members are built in the order declared and destroyed in reverse, so the translation is in
  // place before the window takes its texts and is removed only after the window is gone. Swapping
  // these two lines would break both.
  InterfaceTranslation translation{Language::English};
  WindowBench bench{{"SIM"}, {}, Language::English};
};

// Every text a user can read in the window and the forms it owns (option pages, chip dialog,
// About box), with the object it belongs to.
QStringList ReadableTexts(QWidget* window) {
  QStringList texts;
  // Empty texts are dropped. The owner's object name goes in front so that a failure tells which
  // widget to look at; an object without a name still gives ": " and its text.
  const auto add = [&texts](const QObject* owner, const QString& text) {
    if (!text.isEmpty()) texts << owner->objectName() + QStringLiteral(": ") + text;
  };
  // findChildren returns descendants only, so the window's own title has to be added here.
  add(window, window->windowTitle());
  // The search is recursive, which is how forms owned by the window are reached without being
  // opened. Hidden widgets are included too.
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    add(widget, widget->toolTip());
    add(widget, widget->windowTitle());
    // The casts are tried one after another, not as alternatives, and go by base class:
    // QAbstractButton covers tool buttons, check boxes and radio buttons alike.
    if (auto* label = qobject_cast<QLabel*>(widget)) add(label, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button, button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(group, group->title());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) add(memo, memo->toPlainText());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      add(edit, edit->text());
      add(edit, edit->placeholderText());
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      add(combo, combo->placeholderText());
      // Items live in the combo's model and not in child widgets, so they are walked by index,
      // whichever one is selected.
      for (int i = 0; i < combo->count(); ++i) add(combo, combo->itemText(i));
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
      // The count includes tabs that are hidden at the moment, so their titles are checked as
      // well.
      for (int i = 0; i < tabs->count(); ++i) add(tabs, tabs->tabText(i));
    }
    if (auto* menu = qobject_cast<QMenu*>(widget)) add(menu, menu->title());
  }
  // Actions are not widgets and the loop above misses them. An action with no tool tip of its own
  // returns one made from its text, so a caption can appear twice in the list.
  for (QAction* action : window->findChildren<QAction*>()) {
    add(action, action->text());
    add(action, action->toolTip());
  }
  return texts;
}

TEST(EnglishWindow, ShowsItsCaptionsInEnglish) {
  EnglishBench english;
  WindowBench& bench = english.bench;
  // Stops here if the translation did not install, as every caption below would then fail for that
  // one reason.
  ASSERT_TRUE(english.translation.installed());
  struct Caption {
    const char* control;
    const char* text;
  };
  const Caption buttons[] = {{"AutoSpdBtn", "Auto"},
                             {"SpdBtnProg", "Program"},
                             {"SpdBtnBlankChk", "Blank Check"},
                             {"SpdBtnExit", "Exit"},
                             {"BitBtnFindDev", "Connect"},
                             {"CheckBoxSN", "Add a serial number"},
                             {"EnWrtEep", "Write EEPROM data."}};
  // Fetched by the common base class, so one table can hold toolbar buttons, push buttons and
  // check boxes.
  for (const Caption& c : buttons) {
    EXPECT_EQ(bench.Get<QAbstractButton>(c.control)->text(), QString::fromUtf8(c.text))
        << c.control;
  }
  // QAction::text keeps the "&" that marks the mnemonic, so the expected text needs it too.
  const Caption actions[] = {{"AutoProgram1", "&Auto Program"},
                             {"ReadOptionByte1", "Read Option Byte"},
                             {"ClearInformation1", "Clear Information"}};
  for (const Caption& c : actions) {
    EXPECT_EQ(bench.Get<QAction>(c.control)->text(), QString::fromUtf8(c.text)) << c.control;
  }
  EXPECT_EQ(bench.Get<QAbstractButton>("SpdBtnProg")->toolTip(),
            "Write the target code into the MCU's flash");
  EXPECT_EQ(bench.StatusPanel(0), "File checksum:");
  EXPECT_EQ(bench.StatusPanel(3), "Online counter: 0");
}

TEST(EnglishWindow, TheChipFieldShowsItsWholePrompt) {
  EnglishBench english;
  WindowBench& bench = english.bench;
  auto* field = bench.Get<QLineEdit>("MCUNameEdit");
  const QString prompt = QStringLiteral("Select the target MCU...");
  EXPECT_EQ(field->text(), prompt);
  // Compares the prompt's width in pixels, in the field's own font, with the room inside its
  // frame. A longer translation or a narrower field fails here, although the text check above
  // would still pass.
  EXPECT_LE(field->fontMetrics().horizontalAdvance(prompt), field->contentsRect().width());
  // A chip is chosen first so that the family switch has a choice to drop before the prompt comes
  // back.
  bench.ChooseChip("STM8S105C6", true);
  bench.Click("RadioButtonSTM32x");  // the family switch shows the prompt again
  EXPECT_EQ(field->text(), prompt);
}

TEST(EnglishWindow, ShowsNoChineseTextButTheLanguageChoice) {
  EnglishBench english;
  WindowBench& bench = english.bench;
  // Both families, so that the captions the family switch sets are seen too.
  for (const bool stm8 : {false, true}) {
    bench.ChooseChip(stm8 ? "STM8S105C6" : "STM32F103C8", stm8);
    // Collected over the whole window before the check, so one failure lists all the offending
    // texts of that family, each with its owner.
    QStringList chinese;
    // The two exceptions are matched by their end because ReadableTexts puts the owner's name and
    // ": " in front. A longer caption that merely begins with 中文 does not end that way and is
    // still reported.
    for (const QString& text : ReadableTexts(bench.window.get())) {
      // The language choice names each language in its own script.
      if (HasChinese(text) && !text.endsWith(QString::fromUtf8(": 中文")) &&
          !text.endsWith(QString::fromUtf8(": Language / 语言"))) {
        chinese << text;
      }
    }
    EXPECT_TRUE(chinese.isEmpty()) << chinese.join(QLatin1Char('\n')).toStdString();
  }
}

TEST(EnglishWindow, AnAutomaticRunLogsInEnglish) {
  // The expected logs differ by family: the STM32 run begins with a blank check and its result,
  // two lines the STM8 run does not have. From the programming line on, the steps are the same.
  const struct {
    const char* chip;
    bool stm8;
    uint32_t bytes;
    QStringList log;
  } cases[] = {
      {"STM8S105C6",
       true,
       32 * 1024,
       {">Programming...", ">Chip: Programming succeeded.", ">Chip: Verifying flash data...",
        ">Chip: Flash data verified.", ">Chip: Writing option bytes...",
        ">Chip: Option bytes written."}},
      {"STM32F103C8",
       false,
       64 * 1024,
       {">Blank checking the chip...", ">Chip: The chip is blank.", ">Chip: Programming...",
        ">Chip: Programming succeeded.", ">Chip: Verifying flash data...",
        ">Chip: Flash data verified.", ">Chip: Writing option bytes...",
        ">Chip: Option bytes written."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chip);
    EnglishBench english;
    WindowBench& bench = english.bench;
    // value() gives an empty string when the log is shorter than two lines, so a failed connection
    // shows as a failed comparison and not as an index out of range.
    EXPECT_EQ(bench.Log().value(1), ">Found programmer: TARKONST8-PRG SIM 1.0.");
    bench.ChooseChip(QString::fromLatin1(c.chip), c.stm8);
    bench.LoadObjectFile(c.bytes);
    // Taken after the chip and the file are in place, so that what those steps log stays out of
    // the exact comparison below.
    const auto mark = bench.Log().size();
    bench.Click("AutoSpdBtn");
    bench.Run();
    EXPECT_EQ(bench.LogSince(mark), c.log);
    // One successful run takes the counter from 0 to 1.
    EXPECT_EQ(bench.StatusPanel(3), "Online counter: 1");
    // Only the start is compared, as the digits depend on the file's contents.
    EXPECT_TRUE(bench.StatusPanel(0).startsWith("File checksum: 0x"))
        << bench.StatusPanel(0).toStdString();
    // A missing property would convert to an empty string, so this also fails if the gauge never
    // had its colour set.
    EXPECT_EQ(bench.Get<QProgressBar>("Gauge1")->property("gaugeColour").toString(), "blue");
    EXPECT_TRUE(bench.boxes.empty());
  }
}

TEST(EnglishWindow, ATimeoutSaysSo) {
  EnglishBench english;
  WindowBench& bench = english.bench;
  bench.ProgramUntilATimeout();
  // The timeout is checked in three places: the last log line, the gauge's colour and the outcome
  // the engine holds.
  EXPECT_EQ(bench.Log().back(), ">Chip: Operation timed out.");
  EXPECT_EQ(bench.Get<QProgressBar>("Gauge1")->property("gaugeColour").toString(), "red");
  EXPECT_EQ(bench.engine().outcome(), OperationOutcome::TimedOut);
}

// A refused file is named with its line and reason, in English; the job stays not loaded and
// the command that needs data says so in English too.
TEST(EnglishWindow, ARefusedFileIsExplainedInEnglish) {
  const struct {
    const char* file;
    QByteArray contents;
    const char* logLine;  // the whole line, or its start when it ends in ": "
  } cases[] = {
      {"bad.hex", ":048000000102030472\n:04800400050607085E\n:04800800090A0B0CFF\n:00000001FF\n",
       "Reading the file failed: bad.hex, line 3: "},
      {"prog.xyz", QByteArray(16, '\x11'),
       "Reading the file failed: the file format is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EnglishBench english;
    WindowBench& bench = english.bench;
    // Clicked before anything is chosen: the missing chip is asked for first, although the file is
    // missing too.
    bench.Click("AutoSpdBtn");
    EXPECT_EQ(bench.BoxTexts(), QStringList{"Please select and confirm the chip."});
    bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
    const QString path = bench.WriteFile(QString::fromLatin1(c.file), c.contents);
    const auto mark = bench.Log().size();
    bench.WithFile(path, [&] { bench.Trigger("LoadObjectFile1"); });
    EXPECT_EQ(bench.job().ObjectLoaded, 0);
    const QStringList log = bench.LogSince(mark);
    const QString expected = QString::fromLatin1(c.logLine);
    // The reason may be one line among others, so any line since the mark will do. An expected
    // text ending in ": " is compared as a start, since the detail after it is left open.
    const bool logged = std::any_of(log.begin(), log.end(), [&](const QString& line) {
      return expected.endsWith(QLatin1String(": ")) ? line.startsWith(expected) : line == expected;
    });
    EXPECT_TRUE(logged) << log.join('|').toStdString();
    // The box list is compared as a whole below, so the chip prompt from the first click has to go
    // first.
    bench.boxes.clear();
    bench.Click("AutoSpdBtn");
    EXPECT_EQ(bench.BoxTexts(), QStringList{"Please load an object file."});
  }
}

TEST(EnglishWindow, TheChineseWindowKeepsItsOwnCaptions) {
  {
    // The inner scope ends the translation's life before the next window is built; a translation
    // left installed would show up as English captions below.
    EnglishBench english;  // installed and removed again
  }
  WindowBench bench;
  EXPECT_EQ(bench.Get<QAbstractButton>("AutoSpdBtn")->text(), QString::fromUtf8("自动"));
  EXPECT_EQ(bench.StatusPanel(3), QString::fromUtf8("联机计数器：0"));
}

TEST(InterfaceLanguage, StartsInTheLanguageOfTheOptionElseTheStoredChoice) {
  struct Case {
    const char* option;  // nullptr: no --lang
    const char* stored;  // nullptr: no choice kept
    Language expected;
    bool refused;
  };
  // A valid option beats the stored choice, in either letter case. An unknown stored value such as
  // "fr" quietly gives Chinese, while an unknown or empty option also gives Chinese but with an
  // error, even when "en" is stored.
  const Case cases[] = {
      {nullptr, nullptr, Language::Chinese, false}, {nullptr, "en", Language::English, false},
      {nullptr, "zh", Language::Chinese, false},    {nullptr, "fr", Language::Chinese, false},
      {"en", nullptr, Language::English, false},    {"EN", "zh", Language::English, false},
      {"zh", "en", Language::Chinese, false},       {"de", "en", Language::Chinese, true},
      {"", "en", Language::Chinese, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("--lang ") + (c.option ? c.option : "(none)") + ", stored " +
                 (c.stored ? c.stored : "(none)"));
    // A new folder for each case, so that no stored choice carries over to the next.
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    if (c.stored != nullptr) {
      // The temporary QSettings is destroyed at the end of this statement and writes the file
      // then, so the value is on disk before ChooseStartLanguage reads it.
      QSettings(settings, QSettings::IniFormat).setValue("window/language", c.stored);
    }
    // No option and an empty option are different cases: nullptr becomes nullopt, while "" becomes
    // a present but empty string, which is refused.
    const std::optional<QString> option =
        c.option ? std::optional<QString>(QString::fromLatin1(c.option)) : std::nullopt;
    const StartLanguage start = ChooseStartLanguage(option, settings);
    EXPECT_EQ(start.language, c.expected);
    EXPECT_EQ(start.error.isEmpty(), !c.refused) << start.error.toStdString();
    if (c.refused) {
      EXPECT_TRUE(start.error.contains(QString::fromLatin1(c.option)));
    }
  }
}

TEST(InterfaceLanguage, TheHelpMenuKeepsTheChoiceForTheNextStartAndSaysSo) {
  WindowBench bench;
  auto* chinese = bench.Get<QAction>(control::LanguageChinese1);
  auto* english = bench.Get<QAction>(control::LanguageEnglish1);
  EXPECT_TRUE(chinese->isChecked());
  EXPECT_FALSE(english->isChecked());
  const QString settings = bench.dir.filePath("settings.ini");

  english->trigger();
  EXPECT_TRUE(english->isChecked());
  EXPECT_EQ(StoredLanguage(settings), Language::English);
  // Must hold before the next line takes the first element.
  ASSERT_EQ(bench.boxes.size(), 1U);
  EXPECT_EQ(bench.boxes[0].text, QString::fromUtf8("界面语言将在程序下次启动时切换。"));
  // The window itself stays as it was built.
  EXPECT_EQ(bench.Get<QAbstractButton>("AutoSpdBtn")->text(), QString::fromUtf8("自动"));

  // Back to the language in use: kept, and nothing to say.
  chinese->trigger();
  EXPECT_EQ(StoredLanguage(settings), Language::Chinese);
  // Still the one box from the first switch, so returning to the running language added none.
  EXPECT_EQ(bench.boxes.size(), 1U);

  // The next window starts in the kept choice.
  english->trigger();
  // No option is passed, so the answer can come only from the choice the menu stored.
  EXPECT_EQ(ChooseStartLanguage(std::nullopt, settings).language, Language::English);
}

}  // namespace
}  // namespace tarkon
