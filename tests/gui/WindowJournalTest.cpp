// The production journal in the window: chosen in the File menu and kept in the settings, every
// automatic run recorded with the number the journal reserved for it, the count of passed
// chips beside the online counter, and a journal that cannot be written stopping the next run
// with a box before anything is sent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <memory>

#include "gui/WindowBench.h"
#include "journal/ProductionJournal.h"

namespace tarkon {
namespace {

using testing::WindowBench;

// An STM8 job with online serial numbers from 0x1000 and the journal at path chosen.
void SetUpNumberedJob(WindowBench& bench, const QString& journal) {
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  bench.Click("CheckBoxSN");
  bench.Click("ChkBoxPCSN");
  auto* sn = bench.Get<QLineEdit>("SNEdit");
  sn->selectAll();
  QTest::keyClicks(sn, "0x00001000");
  const QStringList titles = bench.WithFile(journal, [&] { bench.Trigger("ChooseJournal1"); });
  ASSERT_EQ(titles.size(), 1);
}

std::vector<journal::ChipAttempt> Rows(const QString& path) {
  std::string error;
  auto journal = journal::Journal::Open(path.toStdString(), error);
  EXPECT_TRUE(journal) << error;
  if (!journal) return {};
  auto rows = journal->Attempts(error);
  EXPECT_TRUE(error.empty()) << error;
  return rows;
}

TEST(WindowJournal, EveryAutomaticChipIsRecordedWithTheNumberTheJournalReserved) {
  WindowBench bench;
  const QString path = bench.dir.filePath("line.db");
  ASSERT_NO_FATAL_FAILURE(SetUpNumberedJob(bench, path));
  auto* count = bench.Get<QLabel>("JournalCountLabel");
  EXPECT_TRUE(count->isVisibleTo(bench.window.get()));
  EXPECT_EQ(count->text(), "日志合格数：0");

  for (int chip = 0; chip < 2; ++chip) {
    bench.Click("AutoSpdBtn");
    bench.Run();
  }
  EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  const auto rows = Rows(path);
  ASSERT_EQ(rows.size(), 2U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].result, journal::ChipResult::Passed);
    EXPECT_EQ(rows[i].serial, 0x1000U + i);
    EXPECT_EQ(rows[i].job.port, "SIM");
    EXPECT_EQ(rows[i].job.chip, "STM8S105C6");
    EXPECT_EQ(rows[i].job.objectFile, "object1.bin");
  }
  EXPECT_EQ(count->text(), "日志合格数：2");
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：2");
  // The last chip holds its number, most significant byte first.
  const SimulatedChip* chip = bench.link.Programmer().Chip();
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->Flash()[0x7FF3], 0x01);
  EXPECT_EQ(chip->Flash()[0x7FF2], 0x10);

  // Kept for the next start of the window, which goes on with the journal's sequence.
  QSettings settings(bench.dir.filePath("settings.ini"), QSettings::IniFormat);
  EXPECT_EQ(settings.value("journal/path").toString(), QFileInfo(path).absoluteFilePath());
  bench.window.reset();
  WindowBench again({"SIM"}, bench.dir.filePath("settings.ini"));
  again.ChooseChip("STM8S105C6", true);
  again.LoadObjectFile(32 * 1024);
  again.Click("CheckBoxSN");
  again.Click("ChkBoxPCSN");  // the field shows 0 again: below the journal's next, not used
  EXPECT_EQ(again.Get<QLabel>("JournalCountLabel")->text(), "日志合格数：2");
  again.Click("AutoSpdBtn");
  again.Run();
  EXPECT_EQ(Rows(path).back().serial, 0x1002U);
  EXPECT_EQ(again.Get<QLineEdit>("SNEdit")->text(), "0x00001003");

  // Recording stops: the label goes and nothing more is written.
  again.Trigger("StopJournal1");
  EXPECT_FALSE(again.Get<QLabel>("JournalCountLabel")->isVisibleTo(again.window.get()));
  again.Click("AutoSpdBtn");
  again.Run();
  EXPECT_EQ(Rows(path).size(), 3U);
}

// A programmer unplugged in the middle of a chip: the run ends at once and the chip's row says
// the line dropped, not that the chip failed.
TEST(WindowJournal, AChipWhoseLineDroppedIsRecordedSo) {
  WindowBench bench;
  const QString path = bench.dir.filePath("line.db");
  ASSERT_NO_FATAL_FAILURE(SetUpNumberedJob(bench, path));
  Faults faults;
  faults.hangUpAfter = 3;
  bench.link.Programmer().SetFaults(faults);
  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_FALSE(bench.engine().Busy());
  const auto rows = Rows(path);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].result, journal::ChipResult::LineDropped);
}

// The box that stopped the run (no question of a run: the link is not held under it), and
// nothing sent.
void ExpectStoppedBeforeTheChip(WindowBench& bench, const int& requests, const char* reason) {
  ASSERT_EQ(bench.boxes.size(), 1U) << bench.BoxTexts().join('\n').toStdString();
  const QString text = bench.boxes[0].text;
  EXPECT_TRUE(text.contains(reason)) << text.toStdString();
  EXPECT_TRUE(text.contains("The automatic run stops before this chip.")) << text.toStdString();
  EXPECT_FALSE(bench.boxes[0].gateHeld);
  EXPECT_EQ(bench.job().OperationActive, 0);
  EXPECT_EQ(requests, 0) << "nothing was sent";
}

TEST(WindowJournal, FullDiskStopsTheNextRunBeforeTheChip) {
  WindowBench bench;
  const QString path = bench.dir.filePath("line.db");
  ASSERT_NO_FATAL_FAILURE(SetUpNumberedJob(bench, path));
  bench.Click("AutoSpdBtn");
  bench.Run();
  ASSERT_TRUE(bench.boxes.empty());

  // The journal can no longer grow, as on a full disk.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  const rlimit none{0, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  const auto requests = bench.CountRequests();
  bench.window->timer1().start();  // it must stand still under the box
  bench.Click("AutoSpdBtn");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  bench.window->timer1().stop();
  ExpectStoppedBeforeTheChip(bench, *requests, "cannot be written");

  // With room again the line goes on, and the refused chip's number is not handed out.
  bench.Click("AutoSpdBtn");
  bench.Run();
  const auto rows = Rows(path);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[1].result, journal::ChipResult::Passed);
  EXPECT_GE(rows[1].serial.value_or(0), 0x1001U);
}

TEST(WindowJournal, RememberedJournalThatCannotBeOpenedStopsTheRun) {
  QTemporaryDir dir;
  const QString settingsFile = dir.filePath("settings.ini");
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // Under a plain file: not even root can create it.
  const QString path = dir.filePath("plain/line.db");
  QSettings(settingsFile, QSettings::IniFormat).setValue("journal/path", path);

  WindowBench bench({"SIM"}, settingsFile);
  EXPECT_EQ(bench.Get<QLabel>("JournalCountLabel")->text(), "日志合格数：?");
  EXPECT_EQ(bench.Get<QLabel>("JournalCountLabel")->toolTip(), path);
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  const auto requests = bench.CountRequests();
  bench.Click("AutoSpdBtn");
  ExpectStoppedBeforeTheChip(bench, *requests, "cannot be opened");
  EXPECT_TRUE(bench.boxes[0].text.contains(path));
}

}  // namespace
}  // namespace tarkon
