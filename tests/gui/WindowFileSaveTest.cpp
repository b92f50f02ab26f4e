// The File menu's saves and the window's file dialogs themselves: titles, filters, the filter
// shown first, and a file chosen in Qt's own dialog reaching the command.
#include <sys/resource.h>
#include <QFileDialog>
#include <QFileInfo>
#include <csignal>

#include "gui/ObjectFixtures.h"
#include "gui/WindowBench.h"

namespace tarkon::testing {
namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so callers compare
// size or contents and need no separate check.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WindowFileSave, TheFourSavesWriteTheirRangesAsBinary) {
  const struct {
    const char* chip;
    bool stm8;
    const char* item;
    const char* title;
    // Size of the whole range, whatever was loaded: the memory save must write 0x8000 = 32768
    // bytes although only 0x200 = 512 came from the object file.
    qsizetype size;
  } cases[] = {
      {"STM8S105C6", true, "SaveMemorytoFile1", "Save Memory to File", 0x8000},
      {"STM8S105C6", true, "SaveEEPData1", "Save EEP Data to File", 1024},
      {"STM8S105C6", true, "SaveOptionByte1", "Save Option Byte to File", 128},
      {"STM32F407VG", false, "SaveOTPDatatoFile1", "Save OTP Data to File", 528},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // Each row gets a new window, so a chip or an image left from one row can't make the next one
    // pass.
    WindowBench bench;
    bench.ChooseChip(QString::fromLatin1(c.chip), c.stm8);
    bench.LoadObjectFile(0x200, 3);
    const QString path = bench.dir.filePath(QStringLiteral("saved.bin"));
    // Comparing with a list of one title also fails when no dialog was asked for, or more than
    // one.
    EXPECT_EQ(bench.WithFile(path, [&] { bench.Trigger(c.item); }), QStringList{c.title});
    const QByteArray written = ReadAll(path);
    // Fatal, because the loop below indexes the array and a short file would be read past its end.
    ASSERT_EQ(written.size(), c.size);
    // Only the memory save is compared byte by byte; the other three rows are checked by size
    // alone. The names are wrapped because == on two char pointers would compare addresses.
    if (QLatin1String(c.item) == QLatin1String("SaveMemorytoFile1")) {
      for (int i = 0; i < 0x200; ++i) {
        // The 3 is the one given to LoadObjectFile. The cast is needed because char may be signed:
        // a byte of 0x80 would otherwise compare as -128.
        ASSERT_EQ(static_cast<uint8_t>(written[i]), SimBench::PatternByte(i, 3)) << i;
      }
    }
  }
}

// A save that cannot be written whole (here: past the process's file-size limit) keeps the
// file that was there and says why in the log.
TEST(WindowFileSave, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  WindowBench bench;
  bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
  bench.LoadObjectFile(0x400);
  const QString path = bench.WriteFile(QStringLiteral("old.bin"), QByteArray("old contents"));
  // Taken after the chip and the object file are set up, so that only lines logged from the save
  // onwards are counted.
  const auto mark = bench.Log().size();

  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that the save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process can
  // raise the soft one again afterwards.
  rlimit small = before;
  // The memory save of this chip is 32768 bytes, so it passes 4096 part of the way through, while
  // the 12 bytes of the old file lie well below the limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bench.WithFile(path, [&] { bench.Trigger("SaveMemorytoFile1"); });
  // Put back before any check: a fatal one would leave the test and keep the limit for the rest of
  // the process. The limit goes first and the handler second, so no write meets the small limit
  // with the signal active again.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadAll(path), QByteArray("old contents"));
  const QStringList log = bench.LogSince(mark);
  // Exactly one line, and fatal, since log[0] is read next.
  ASSERT_EQ(log.size(), 1) << log.join('|').toStdString();
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("保存文件失败："))) << log[0].toStdString();
  EXPECT_TRUE(log[0].contains(QStringLiteral("old.bin"))) << log[0].toStdString();
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(bench.dir.path()).entryList({QStringLiteral("*old*")}, QDir::Files),
            QStringList{"old.bin"});
}

// Each command opens Qt's own dialog with its name, title and filters; the test answers it as a
// user would.
TEST(WindowFileDialogs, TitlesFiltersAndTheFilterShownFirst) {
  const QStringList openFilters = {"All Files (*)", "All Binary Files (*.Bin)",
                                   "All Intel Hex Files (*.Hex)", "All Motorola Hex Files(*.S19)",
                                   "All Hex/Binary Files (*.Hex *.S1* *.Bin)"};
  const QStringList otpFilters = {"All Files (*)", "All Intel Hex Files (*.Hex)",
                                  "All Motorola Hex Files(*.S19 *.Sx)",
                                  "All Hex/Binary Files (*.Hex *.S1* *.Bin)"};
  const QStringList saveFilters = {"All Binary Files(*.BIN)"};
  const struct {
    const char* chip;
    bool stm8;
    const char* item;
    const char* dialog;
    const char* title;
    QStringList filters;
    // Zero-based index into filters: 4 in openFilters is "All Hex/Binary Files", 2 in otpFilters
    // is the Motorola entry, and 0 is the only entry of a save or project list.
    int selected;
    bool save;
  } cases[] = {
      {"STM8S105C6", true, "LoadObjectFile1", "OpenDialog1", "Load Object File", openFilters, 4,
       false},
      {"STM8S105C6", true, "SpdBtnOpen", "OpenDialog1", "Load Object File", openFilters, 4, false},
      {"STM8S105C6", true, "LoadEEPDataFile1", "OpenDialog1", "Load EEP Data File", openFilters, 4,
       false},
      {"STM8S105C6", true, "LoadOptionByteFile1", "OpenDialog1", "Load Option Byte File",
       openFilters, 4, false},
      {"STM32F407VG", false, "LoadFileOTP", "OpenDialogOTP", "Load OTP data", otpFilters, 2, false},
      {"STM32F407VG", false, "EEPLoadFile1", "OpenDialogOTP", "Load OTP data", otpFilters, 2,
       false},
      {"STM8S105C6", true, "SaveMemorytoFile1", "SaveDialog1", "Save Memory to File", saveFilters,
       0, true},
      {"STM8S105C6", true, "SaveEEPData1", "SaveDialog1", "Save EEP Data to File", saveFilters, 0,
       true},
      {"STM8S105C6", true, "SaveOptionByte1", "SaveDialog1", "Save Option Byte to File",
       saveFilters, 0, true},
      {"STM32F407VG", false, "SaveOTPDatatoFile1", "SaveDialog1", "Save OTP Data to File",
       saveFilters, 0, true},
      {"STM8S105C6",
       true,
       "SavetoProjectFile1",
       "SaveDialogPrj",
       "Save to Tarkonxx Project File",
       {"Velmoxx Project File(*.prj)"},
       0,
       true},
      {"STM8S105C6",
       true,
       "LoadFromProjectFile1",
       "OpenDialogPrj",
       "Open Tarkonxx Project File",
       {"Velmoxx Project Files(*.prj)"},
       0,
       false},
      {"STM8S105C6",
       true,
       "SpdBtnLdPrj",
       "OpenDialogPrj",
       "Open Tarkonxx Project File",
       {"Velmoxx Project Files(*.prj)"},
       0,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    WindowBench bench;
    bench.ChooseChip(QString::fromLatin1(c.chip), c.stm8);
    bench.LoadObjectFile(0x100);
    bool opened = false;
    // Queued before the command is given, because the command returns only when its dialog closes;
    // the timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, bench.window.get(), [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // Leaves only this lambda, not the test. opened then stays false and is checked once the
      // command has returned.
      ASSERT_NE(dialog, nullptr);
      opened = true;
      EXPECT_EQ(dialog->objectName(), c.dialog);
      EXPECT_EQ(dialog->windowTitle(), c.title);
      EXPECT_EQ(dialog->nameFilters(), c.filters);
      // value() gives an empty string for an index out of range, where operator[] would be
      // undefined.
      EXPECT_EQ(dialog->selectedNameFilter(), c.filters.value(c.selected));
      EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      // A file dialog leaves the link and the timer running.
      EXPECT_FALSE(bench.engine().QuestionOpen());
      // Ends the dialog's event loop; without it the command below would never return.
      dialog->reject();
    });
    // Names starting with SpdBtn are buttons and are clicked; the rest are menu actions and are
    // triggered.
    if (QLatin1String(c.item).startsWith(QLatin1String("SpdBtn"))) {
      bench.Click(c.item);
    } else {
      bench.Trigger(c.item);
    }
    // Without this a command that opens no dialog would pass, as the expectations in the lambda
    // would never run.
    EXPECT_TRUE(opened);
    EXPECT_FALSE(bench.engine().QuestionOpen());
  }
}

// A file picked in Qt's own dialog reaches the loader as it is named: also one without an
// extension, which loads as binary.
TEST(WindowFileDialogs, AFileChosenInTheDialogIsLoaded) {
  for (const char* name : {"chosen.hex", "chosen"}) {
    SCOPED_TRACE(name);
    WindowBench bench;
    bench.ChooseChip(QStringLiteral("STM8S105C6"), true);
    const QByteArray data = PatternData(32, 2);
    // The contents follow the name: "chosen.hex" has a suffix and gets the 32 bytes as Intel Hex
    // from address 0x8000, "chosen" has none and gets them raw.
    const QString path =
        bench.WriteFile(QString::fromLatin1(name),
                        QFileInfo(name).suffix().isEmpty() ? data : IntelHex(0x8000, data));
    QTimer::singleShot(0, bench.window.get(), [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(path);
      // accept() is protected in QFileDialog, so it is called by name through the meta-object, as
      // a slot.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    bench.Trigger("LoadObjectFile1");
    EXPECT_EQ(bench.job().ObjectLoaded, 1);
    EXPECT_EQ(bench.StatusPanel(2), QFileInfo(path).absoluteFilePath());
  }
}

}  // namespace
}  // namespace tarkon::testing
