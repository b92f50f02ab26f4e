// Names that are not valid UTF-8 (a Latin-1 byte on a UTF-8 system): files named on the command
// line, by a project and in Recent Projects open by their bytes; a file dialog's choice or a drop
// that Qt could not carry (U+FFFD in place of the byte) is refused with a sentence naming it.
#include <QCheckBox>
#include <QCommandLineParser>
#include <QMenu>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gui/ObjectFixtures.h"
#include "gui/WindowBench.h"
#include "gui/files/FileNames.h"
#include "support/ByteNamedFiles.h"

namespace tarkon::testing {
namespace {

using testfiles::ByteNamedFiles;

// A file of these bytes in the folder, named by bytes; its path.
QByteArray WriteNamed(ByteNamedFiles& files, const char* name, const QByteArray& bytes) {
  return QByteArray::fromStdString(files.Write(name, bytes.toStdString()));
}

QByteArray ReadNamed(const QByteArray& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

QString Refusal(const QString& shown) {
  return QStringLiteral(
             ">文件名不是有效的 "
             "UTF-8，文件对话框和拖放无法传递它：%1。请将文件改名，或在命令行中指定它。")
      .arg(shown);
}

// The window's command line goes through Qt's parser: the bytes typed come back whole, as an
// option's value, after "=", and as the object file.
TEST(WindowFileNames, TheCommandLineGivesBackTheBytesTyped) {
  const QByteArray project = "/tmp/caf\xE9.prj";
  const QByteArray object = "prog\xE9.hex";
  const QList<QList<QByteArray>> lines = {
      {"tarkonst8", "--project", project, object},
      {"tarkonst8", "--project=" + project, object},
  };
  for (const QList<QByteArray>& line : lines) {
    std::vector<const char*> argv;
    for (const QByteArray& argument : line) argv.push_back(argument.constData());
    QCommandLineParser parser;
    const QCommandLineOption option(QStringLiteral("project"), QString(), QStringLiteral("FILE"));
    parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    ASSERT_TRUE(parser.parse(ByteArguments(static_cast<int>(argv.size()), argv.data())));
    EXPECT_EQ(ArgumentBytes(parser.value(option)), project);
    EXPECT_EQ(ArgumentBytes(parser.positionalArguments().value(0)), object);
  }
}

// One job through every path that keeps the bytes: the object file named on the command line, the
// project saved from it, that project named on the command line, saved over on the way out, and
// opened again from Recent Projects in the next run.
TEST(WindowFileNames, NamesThatAreNotUtf8OpenByTheirBytes) {
  WindowBench bench;
  ByteNamedFiles files(bench.dir.path().toStdString());
  const QByteArray object = WriteNamed(files, "caf\xE9.hex", IntelHex(0x8000, PatternData(64, 3)));
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.window->files().OpenAtStart({}, object);
  ASSERT_EQ(bench.job().ObjectLoaded, 1);
  EXPECT_EQ(bench.engine().controls().ObjectFilePath, object.toStdString());
  // Shown as far as it can be.
  EXPECT_EQ(bench.StatusPanel(2), QFile::decodeName(object));
  EXPECT_EQ(bench.Get<QLineEdit>("ProductEdit")->text(), QStringLiteral("caf\uFFFD.hex"));

  const QString saved = bench.dir.filePath(QStringLiteral("job.prj"));
  bench.WithFile(saved, [&] { bench.Trigger("SavetoProjectFile1"); });
  EXPECT_TRUE(
      ReadNamed(QFile::encodeName(saved)).contains("\r\n" + object + "\r\nOption Setting:"));
  const QByteArray project = QByteArray::fromStdString(files.Path("caf\xE9.prj"));
  ASSERT_EQ(std::rename(QFile::encodeName(saved).constData(), project.constData()), 0);

  const QString settings = bench.dir.filePath(QStringLiteral("names.ini"));
  {
    WindowBench started({"SIM"}, settings);
    started.window->files().OpenAtStart(project, {});
    EXPECT_EQ(started.job().ObjectLoaded, 1);
    EXPECT_EQ(started.engine().controls().ObjectFilePath, object.toStdString());
    EXPECT_TRUE(started.window->windowTitle().startsWith(QStringLiteral("caf\uFFFD.prj[*]")));
    started.Click("CheckBoxCtrl");
    started.saveChoices = {SaveChoice::Save};
    started.Click("SpdBtnExit");
    EXPECT_EQ(started.saveQuestions.size(), 1u);
    EXPECT_TRUE(ReadNamed(project).contains("Number Control is Enabled!"));
  }

  WindowBench next({"SIM"}, settings);
  const QList<QAction*> recent = next.Get<QMenu>("RecentProjects1")->actions();
  ASSERT_EQ(recent.size(), 1);
  EXPECT_EQ(recent[0]->data().toByteArray(), project);
  EXPECT_EQ(recent[0]->text(), QStringLiteral("&1 %1").arg(QFile::decodeName(project)));
  recent[0]->trigger();
  EXPECT_EQ(next.job().ObjectLoaded, 1);
  EXPECT_EQ(next.engine().controls().ObjectFilePath, object.toStdString());
  EXPECT_TRUE(next.Get<QCheckBox>("CheckBoxCtrl")->isChecked());
}

// Qt's file dialog, and a drop whose URL was made from the decoded name, carry U+FFFD in place of
// the byte: refused with the sentence, the job as it was. A drop whose URL keeps the byte (%E9,
// as a file manager sends it) opens.
TEST(WindowFileNames, ADialogChoiceOrDropThatLostTheBytesIsRefused) {
  WindowBench bench;
  ByteNamedFiles files(bench.dir.path().toStdString());
  const QByteArray object = WriteNamed(files, "caf\xE9.hex", IntelHex(0x8000, PatternData(64, 5)));
  const QByteArray project = WriteNamed(files, "caf\xE9.prj", ";TarkonSTx Project File V1!\r\n");
  const QByteArray folder = QByteArray::fromStdString(files.Path("dir\xE9"));
  ASSERT_TRUE(std::filesystem::create_directory(PathOf(folder)));
  const QString lostObject = QFile::decodeName(object);
  const QString lostProject = QFile::decodeName(project);
  const QString lostSave = QFile::decodeName(folder) + QStringLiteral("/memory.bin");
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(0x100);
  const QString loaded = bench.StatusPanel(2);

  const struct {
    const char* name;
    std::function<void()> act;
    QString shown;
  } cases[] = {
      {"object file dialog",
       [&] { bench.WithFile(lostObject, [&] { bench.Trigger("LoadObjectFile1"); }); }, lostObject},
      {"project dialog",
       [&] { bench.WithFile(lostProject, [&] { bench.Trigger("LoadFromProjectFile1"); }); },
       lostProject},
      {"save dialog in a folder so named",
       [&] { bench.WithFile(lostSave, [&] { bench.Trigger("SaveMemorytoFile1"); }); }, lostSave},
      {"dropped object file", [&] { bench.Drop(QUrl::fromLocalFile(lostObject)); }, lostObject},
      {"dropped project", [&] { bench.Drop(QUrl::fromLocalFile(lostProject)); }, lostProject},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mark = bench.Log().size();
    c.act();
    EXPECT_EQ(bench.LogSince(mark), QStringList{Refusal(c.shown)})
        << bench.LogSince(mark).join('\n').toStdString();
    EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
    EXPECT_EQ(bench.StatusPanel(2), loaded);
    EXPECT_EQ(bench.Get<QLineEdit>("MCUNameEdit")->text(), "STM8S105C6");
  }
  EXPECT_TRUE(std::filesystem::is_empty(PathOf(folder)));

  bench.Drop(QUrl::fromEncoded("file://" + object.toPercentEncoding("/")));
  EXPECT_EQ(bench.engine().controls().ObjectFilePath, object.toStdString());
  EXPECT_EQ(bench.StatusPanel(2), lostObject);
}

}  // namespace
}  // namespace tarkon::testing
