// Projects in the window: a round trip through the menus, the relocation question for a moved
// object file, the title and its change mark, the question before unsaved changes are lost,
// "Recent Projects", files dropped on the window and files named on the command line.
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>

#include "gui/ObjectFixtures.h"
#include "gui/WindowBench.h"

namespace tarkon::testing {
namespace {

// The tests compare this with the box's text through QString::fromUtf8, so the file has to stay
// UTF-8 and the wording has to match to the last character.
const char* const kRelocate = "目标数据文件未找到，重定位文件? Y/N!";

// A file that can't be opened gives an empty array, the same as an empty file. Callers compare
// contents and don't learn of the failure here.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Selecting first makes the typed keys replace the old text instead of adding to it. Real key
// events also pass through the field's validation and edit signals, which setText would partly
// bypass.
void Type(WindowBench& bench, const char* edit, const QString& text) {
  auto* field = bench.Get<QLineEdit>(edit);
  field->selectAll();
  QTest::keyClicks(field, text);
}

// A chosen chip, a loaded object file and a project saved from them; the project's path.
QString SaveProject(WindowBench& bench, const QString& name, const char* chip = "STM8S105C6") {
  // A second project saved on the same bench skips this and the load below, so it holds the same
  // job as the first.
  if (bench.Get<QLineEdit>("MCUNameEdit")->text() != QLatin1String(chip)) {
    bench.ChooseChip(QString::fromLatin1(chip), true);
  }
  if (!bench.job().ObjectLoaded) bench.LoadObjectFile(0x200);
  const QString path = bench.dir.filePath(name);
  // WithFile answers the file dialogs opened inside the lambda with this path and returns their
  // titles, which some tests check.
  bench.WithFile(path, [&] { bench.Trigger("SavetoProjectFile1"); });
  // EXPECT and not ASSERT, because gtest's fatal checks return without a value and so do not
  // compile in a function that returns one.
  EXPECT_TRUE(QFileInfo::exists(path));
  return path;
}

// The paths come from each action's data, as encoded file name bytes in menu order, so a test can
// compare them with QFile::encodeName whatever text the menu shows.
QList<QByteArray> RecentEntries(WindowBench& bench) {
  QList<QByteArray> paths;
  for (QAction* entry : bench.Get<QMenu>("RecentProjects1")->actions()) {
    paths << entry->data().toByteArray();
  }
  return paths;
}

// Sets the controls to values that differ from their starting state, saves, moves them all away
// again and loads. A control that the project leaves out would then still show the second set of
// values.
TEST(WindowProject, ARoundTripThroughTheMenusRestoresEveryControl) {
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(0x300, 4);
  bench.Click("RadioGpVolt3V3");
  bench.Click("EnWrtEep");
  bench.Click("CheckBoxSN");
  // This click unchecks the box; the check after the load expects it unchecked, though it is
  // clicked again in between.
  bench.Click("SNOrderChk");
  Type(bench, "SNEdit", QStringLiteral("1234"));
  Type(bench, "GainEdit", QStringLiteral("3"));
  Type(bench, "AddrEdit", QStringLiteral("0x8100"));
  bench.Click("CheckBoxCtrl");
  bench.Get<QSpinBox>("SpinEditNum")->setValue(777);
  // Each byte gets a value of its own, 0x30 plus its index: 0 gives 0x30, 24 gives 0x48 and 127
  // gives 0xAF. A byte restored to the wrong place therefore shows.
  for (std::size_t i : {0u, 1u, 5u, 24u, 126u, 127u}) {
    bench.job().OptionImage[i] = static_cast<uint8_t>(0x30 + i);
  }
  // A copy, so that overwriting the job's image further down leaves the expected bytes intact.
  const auto options = bench.job().OptionImage;
  const QString object = bench.StatusPanel(2);

  const QString path = bench.dir.filePath(QStringLiteral("job.prj"));
  EXPECT_EQ(bench.WithFile(path, [&] { bench.Trigger("SavetoProjectFile1"); }),
            QStringList{"Save to Tarkonxx Project File"});
  // Fatal, since back() on an empty list is undefined.
  ASSERT_FALSE(bench.boxes.empty());
  EXPECT_EQ(bench.boxes.back().text, QStringLiteral("工程文件\" %1\" 已保存！").arg(path));
  // Qt keeps the [*] placeholder in windowTitle() and draws the change mark there when the window
  // is modified, so the expected title contains it literally.
  EXPECT_EQ(bench.window->windowTitle(),
            QStringLiteral("job.prj[*] - TarkonST8 Programmer Wizard - For Qendra Only"));
  EXPECT_FALSE(bench.window->isWindowModified());

  // Everything changed: the other family, and the settings back.
  bench.Click("SNOrderChk");
  Type(bench, "SNEdit", QStringLiteral("999"));
  Type(bench, "GainEdit", QStringLiteral("1"));
  Type(bench, "AddrEdit", QStringLiteral("0x9000"));
  bench.Get<QSpinBox>("SpinEditNum")->setValue(5);
  bench.Click("RadioGpVolt5V0");
  bench.Click("CheckBoxSN");
  bench.Click("CheckBoxCtrl");
  bench.Click("RadioButtonSTM32x");
  // Lets queued updates run before the change mark is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(bench.window->isWindowModified());
  // None of the bytes set above is 0xEE, so a match after the load proves that they came from the
  // project and were not left over.
  bench.job().OptionImage.fill(0xEE);

  // The log's length before the load; LogSince then returns the lines that the load added.
  const auto mark = bench.Log().size();
  EXPECT_EQ(bench.WithFile(path, [&] { bench.Trigger("LoadFromProjectFile1"); }),
            QStringList{"Open Tarkonxx Project File"});
  EXPECT_EQ(bench.saveQuestions.size(), 1u);  // the changes were discarded

  EXPECT_TRUE(bench.Get<QRadioButton>("RadioButtonSTM8x")->isChecked());
  EXPECT_EQ(bench.Get<QLineEdit>("MCUNameEdit")->text(), "STM8S105C6");
  EXPECT_TRUE(bench.Get<QCheckBox>("EnWrtEep")->isChecked());
  EXPECT_FALSE(bench.Get<QCheckBox>("EnWrtEep")->isHidden());
  EXPECT_TRUE(bench.Get<QRadioButton>("RadioGpVolt3V3")->isChecked());
  EXPECT_TRUE(bench.Get<QCheckBox>("CheckBoxSN")->isChecked());
  EXPECT_FALSE(bench.Get<QCheckBox>("SNOrderChk")->isChecked());  // unchecked before the save
  EXPECT_EQ(bench.Get<QLineEdit>("SNEdit")->text(), "1234");
  EXPECT_EQ(bench.Get<QLineEdit>("GainEdit")->text(), "3");
  EXPECT_EQ(bench.Get<QLineEdit>("AddrEdit")->text(), "0x8100");
  EXPECT_TRUE(bench.Get<QCheckBox>("CheckBoxCtrl")->isChecked());
  EXPECT_EQ(bench.Get<QSpinBox>("SpinEditNum")->value(), 777);
  EXPECT_EQ(bench.StatusPanel(2), object);
  EXPECT_EQ(bench.Get<QLineEdit>("ProductEdit")->text(), "object4.bin");
  EXPECT_EQ(bench.job().ObjectLoaded, 1);
  EXPECT_TRUE(bench.LogSince(mark).contains(QStringLiteral("> Load Object File:%1").arg(object)));
  // Bytes 0 to 24 are compared one by one, including those the test did not set, then 126 and 127.
  // Bytes 25 to 125 are not compared.
  for (std::size_t i = 0; i <= 24; ++i) EXPECT_EQ(bench.job().OptionImage[i], options[i]) << i;
  EXPECT_EQ(bench.job().OptionImage[126], options[126]);
  EXPECT_EQ(bench.job().OptionImage[127], options[127]);
  // The option page shows them.
  EXPECT_EQ(bench.Get<QLabel>("lbOPT0V")->text(), "0x30");
  EXPECT_EQ(bench.Get<QLabel>("lbOPT1V")->text(), "0x31");
  // The load itself changes many controls. Running the queued events first catches a change mark
  // that one of them would set late.
  QCoreApplication::processEvents();
  EXPECT_FALSE(bench.window->isWindowModified());
}

// The project stores the object file's path, so renaming the file after the save makes the load
// ask. The three cases cover No, Yes with a new file, and Yes with the file dialog cancelled.
TEST(WindowProject, TheRelocationQuestionForAMovedObjectFile) {
  const struct {
    const char* name;
    bool yes;
    bool chooseFile;
    bool loaded;
  } cases[] = {
      {"No", false, false, false},
      {"Yes, then a file", true, true, true},
      {"Yes, then cancel", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowBench bench;
    const QString project = SaveProject(bench, QStringLiteral("moved.prj"));
    const QString object = bench.StatusPanel(2);
    const QString moved = bench.dir.filePath(QStringLiteral("elsewhere.bin"));
    // Fatal, because with the file still in its place the question would not come and the checks
    // below would mean nothing.
    ASSERT_TRUE(QFile::rename(object, moved));
    // Saving the project has already shown a box; clearing the list makes the count below cover
    // the load alone.
    bench.boxes.clear();
    bench.answers = {c.yes};

    QStringList titles;
    int call = 0;
    // WithFile offers one path for every dialog, but here the two dialogs need different answers,
    // so the test sets its own hook and counts the calls.
    bench.window->presenter().SetFileHook([&](const QString& title) {
      titles << title;
      // First the project, then (after Yes) the object file.
      return ++call == 1 ? project : (c.chooseFile ? moved : QString());
    });
    bench.Trigger("LoadFromProjectFile1");
    // The hook holds references to locals of this loop pass that are destroyed before the bench,
    // so it is removed as soon as the load is done.
    bench.window->presenter().SetFileHook(nullptr);

    ASSERT_EQ(bench.boxes.size(), 1u);
    EXPECT_EQ(bench.boxes[0].kind, BoxKind::YesNo);
    EXPECT_EQ(bench.boxes[0].text, QString::fromUtf8(kRelocate));
    // The engine pauses under the question and its file dialog (a project load never runs
    // during an operation, so no run waits for it).
    EXPECT_TRUE(bench.boxes[0].paused);
    QStringList expectedTitles{"Open Tarkonxx Project File"};
    if (c.yes) expectedTitles << "Load Object File";
    EXPECT_EQ(titles, expectedTitles);
    // SaveProject had loaded an object file in this same window, so 0 also shows that the load
    // drops the earlier one when its own file is not found.
    EXPECT_EQ(bench.job().ObjectLoaded, c.loaded ? 1 : 0);
    EXPECT_EQ(bench.Get<QLineEdit>("MCUNameEdit")->text(), "STM8S105C6");  // the chip is set
    if (c.loaded) {
      EXPECT_EQ(bench.StatusPanel(2), QFileInfo(moved).absoluteFilePath());
    }
  }
}

// Another project over unsaved changes: Save writes them first, Discard drops them, Cancel
// keeps the job and its project. Without changes nothing is asked.
TEST(WindowProject, UnsavedChangesAreAskedAboutFirst) {
  const struct {
    const char* name;
    bool change;
    SaveChoice choice;
    bool asked;
    bool otherLoaded;
    bool firstRewritten;
  } cases[] = {
      {"unchanged", false, SaveChoice::Discard, false, true, false},
      {"Save", true, SaveChoice::Save, true, true, true},
      {"Discard", true, SaveChoice::Discard, true, true, false},
      {"Cancel", true, SaveChoice::Cancel, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowBench bench;
    const QString other = SaveProject(bench, QStringLiteral("other.prj"));
    // Saved last, so first.prj is the window's current project and other.prj is the one to open
    // over it.
    const QString first = SaveProject(bench, QStringLiteral("first.prj"));
    const QByteArray firstBefore = ReadAll(first);
    // The change has to be one that the project file records: with Save, the text "Number Control
    // is Enabled!" must appear in first.prj.
    if (c.change) bench.Click("CheckBoxCtrl");
    QCoreApplication::processEvents();
    EXPECT_EQ(bench.window->isWindowModified(), c.change);
    EXPECT_EQ(bench.window->windowTitle().startsWith(QStringLiteral("first.prj[*]")), true);
    bench.saveChoices = {c.choice};

    // Dialogs are answered with other.prj, so a save that asked for a name would land there. The
    // byte comparison below shows that Save writes to first.prj itself.
    bench.WithFile(other, [&] { bench.Click("SpdBtnLdPrj"); });

    EXPECT_EQ(bench.saveQuestions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_TRUE(bench.saveQuestions[0].contains(QStringLiteral("first.prj")));
    }
    EXPECT_EQ(bench.window->windowTitle().startsWith(QStringLiteral("other.prj")), c.otherLoaded);
    // Compares both ways: the bytes must differ after Save and must be identical after Discard,
    // Cancel or no change.
    EXPECT_EQ(ReadAll(first) != firstBefore, c.firstRewritten);
    if (c.firstRewritten) {
      EXPECT_TRUE(ReadAll(first).contains("Number Control is Enabled!"));
    }
    if (!c.otherLoaded) {
      EXPECT_TRUE(bench.window->isWindowModified());
    }
  }
}

// Cancel must leave the window open and Discard must close it, each after exactly one question.
TEST(WindowProject, ClosingOverUnsavedChangesAsksFirst) {
  for (const SaveChoice choice : {SaveChoice::Cancel, SaveChoice::Discard}) {
    WindowBench bench;
    SaveProject(bench, QStringLiteral("job.prj"));
    bench.Click("CheckBoxCtrl");
    bench.saveChoices = {choice};
    bench.Click("SpdBtnExit");
    EXPECT_EQ(bench.saveQuestions.size(), 1u);
    EXPECT_EQ(bench.window->isVisible(), choice == SaveChoice::Cancel);
  }
  // Without a project, closing asks nothing.
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(0x100);
  bench.Click("SpdBtnExit");
  // A chosen chip and a loaded file do not count as unsaved changes while no project is open.
  EXPECT_TRUE(bench.saveQuestions.empty());
  EXPECT_FALSE(bench.window->isVisible());
}

TEST(WindowProject, RecentProjectsKeepTheLastEightAndDropMissingFiles) {
  WindowBench bench;
  QList<QByteArray> saved;
  for (int i = 0; i < 9; ++i) {
    // Prepending puts the newest first, as in the menu: p8 at index 0 down to p0 at index 8. The
    // menu holds eight, so p0, the oldest, drops out.
    saved.prepend(QFile::encodeName(
        QFileInfo(SaveProject(bench, QStringLiteral("p%1.prj").arg(i))).absoluteFilePath()));
  }
  EXPECT_EQ(RecentEntries(bench), saved.mid(0, 8));

  // The next run lists them too; a file that has gone is removed when chosen, with a log line.
  WindowBench next({"SIM"}, bench.dir.filePath(QStringLiteral("settings.ini")));
  EXPECT_EQ(RecentEntries(next), saved.mid(0, 8));
  // Index 2 is p6.prj, and the menu was just found to list the same order, so the action at index
  // 2 is the one for the deleted file.
  ASSERT_TRUE(QFile::remove(QFile::decodeName(saved[2])));
  const auto mark = next.Log().size();
  next.Get<QMenu>("RecentProjects1")->actions()[2]->trigger();
  EXPECT_EQ(next.LogSince(mark),
            QStringList{QStringLiteral(">工程文件不存在，已从最近的工程中移除：%1")
                            .arg(QFile::decodeName(saved[2]))});
  QList<QByteArray> left = saved.mid(0, 8);
  left.removeAt(2);
  // Seven entries remain, p8, p7 and p5 down to p1. The freed place is not filled with p0.
  EXPECT_EQ(RecentEntries(next), left);

  // An entry that is there loads its project.
  next.Get<QMenu>("RecentProjects1")->actions()[1]->trigger();
  // Index 1, p7.prj, lies before the removed entry, so its position has not shifted.
  EXPECT_TRUE(
      next.window->windowTitle().startsWith(QFileInfo(QFile::decodeName(saved[1])).fileName()));
  EXPECT_EQ(next.job().ObjectLoaded, 1);
}

TEST(WindowProject, DroppedFilesLoadAsTheirMenuCommands) {
  WindowBench bench;
  const QString object =
      bench.WriteFile(QStringLiteral("drop.hex"), IntelHex(0x8000, PatternData(64, 8)));
  // An object file needs the chip first, as from the menu.
  bench.Drop(object);
  EXPECT_EQ(bench.BoxTexts(), QStringList{QStringLiteral("请先选择芯片型号！")});
  EXPECT_EQ(bench.job().ObjectLoaded, 0);

  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.Drop(object);
  EXPECT_EQ(bench.job().ObjectLoaded, 1);
  EXPECT_EQ(bench.StatusPanel(2), QFileInfo(object).absoluteFilePath());

  // The chip and drop.hex are already loaded, so SaveProject saves these and loads no file of its
  // own.
  const QString project = SaveProject(bench, QStringLiteral("dropped.prj"));
  WindowBench other;
  // The new window has no chip chosen, yet nothing has to be chosen first: the project brings both
  // the chip and the object file.
  other.Drop(project);
  EXPECT_EQ(other.Get<QLineEdit>("MCUNameEdit")->text(), "STM8S105C6");
  EXPECT_EQ(other.job().ObjectLoaded, 1);
  EXPECT_TRUE(other.window->windowTitle().startsWith(QStringLiteral("dropped.prj")));
}

TEST(WindowProject, FilesNamedOnTheCommandLine) {
  WindowBench saver;
  const QString project = SaveProject(saver, QStringLiteral("start.prj"));

  // With --project, and named alone as a desktop's file manager opens it.
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "named alone" : "--project");
    WindowBench bench;
    const QByteArray name = QFile::encodeName(project);
    // The first argument is the value of --project, the second a file named alone; the unused one
    // stays empty. Both must end in the same state.
    bench.window->files().OpenAtStart(alone ? QByteArray() : name, alone ? name : QByteArray());
    EXPECT_EQ(bench.Get<QLineEdit>("MCUNameEdit")->text(), "STM8S105C6");
    EXPECT_EQ(bench.job().ObjectLoaded, 1);
    EXPECT_TRUE(bench.window->windowTitle().startsWith(QStringLiteral("start.prj")));
  }

  // An object file waits for the chip.
  WindowBench later;
  const QString object =
      later.WriteFile(QStringLiteral("later.hex"), IntelHex(0x8000, PatternData(48, 6)));
  const auto mark = later.Log().size();
  // The same argument that took a project above now takes an object file, so the file itself
  // decides how it is opened.
  later.window->files().OpenAtStart({}, QFile::encodeName(object));
  EXPECT_EQ(later.LogSince(mark),
            QStringList{QStringLiteral(">选择芯片型号后将加载目标文件：%1").arg(object)});
  EXPECT_EQ(later.job().ObjectLoaded, 0);
  later.ChooseChip(QStringLiteral("STM8S105C6"), true);
  // Runs queued events, so the check holds even if the waiting load does not finish within the
  // chip choice itself.
  QCoreApplication::processEvents();
  EXPECT_EQ(later.job().ObjectLoaded, 1);
  EXPECT_EQ(later.StatusPanel(2), QFileInfo(object).absoluteFilePath());
  // Once only: the next chip does not load it again over what the user loaded since.
  later.LoadObjectFile(0x40, 2);
  later.ChooseChip(QStringLiteral("STM8S105K4"), true);
  QCoreApplication::processEvents();
  // If the waiting file name were kept after its first use, later.hex would be back in the panel
  // here.
  EXPECT_TRUE(later.StatusPanel(2).endsWith(QStringLiteral("object2.bin")));
}

}  // namespace
}  // namespace tarkon::testing
