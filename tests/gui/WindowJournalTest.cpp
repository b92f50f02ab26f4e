// The production journal in the window: chosen in the File menu and kept in the settings, every
// automatic run recorded with the number the journal reserved for it, the count of passed
// chips beside the online counter, and a journal that cannot be written stopping the next run
// with a box before anything is sent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "gui/EngineSignals.h"
#include "gui/WindowBench.h"
#include "journal/JournalText.h"
#include "journal/PostgresTestServer.h"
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

// What a listener of the engine's events saw, as short texts.
class EventLog {
 public:
  std::vector<std::string> seen;
  explicit EventLog(EngineSignals& events) {
    QObject::connect(&events, &EngineSignals::operationStarted, [this](const OperationStarted& e) {
      seen.push_back(Name("started", e.operation, e.automatic));
    });
    QObject::connect(&events, &EngineSignals::operationFinished,
                     [this](const OperationFinished& e) {
                       seen.push_back(Name("finished", e.operation, e.automatic));
                     });
    QObject::connect(&events, &EngineSignals::chipImageReady,
                     [this](const ChipImageReady&) { seen.emplace_back("image"); });
    QObject::connect(&events, &EngineSignals::serialNumberChanged,
                     [this](const SerialNumberChanged& e) { seen.push_back("serial " + e.text); });
    QObject::connect(&events, &EngineSignals::busyChanged,
                     [this](bool busy) { seen.emplace_back(busy ? "busy" : "idle"); });
    QObject::connect(&events, &EngineSignals::operationProgress,
                     [this](const OperationProgress&) { ++progress; });
  }
  int progress = 0;

 private:
  static std::string Name(const char* what, Operation operation, bool automatic) {
    return std::string(what) + " " + std::to_string(static_cast<int>(operation)) +
           (automatic ? " auto" : "");
  }
};

// A second listener hears every event the first does, and when an automatic run's finished
// event comes, the chip's number has moved on, the online counter counts it and its journal row
// is written, with the checksum of the image that chip was sent.
TEST(WindowJournal, ListenersHearTheWholeRunAndFinishedComesLast) {
  WindowBench bench;
  const QString path = bench.dir.filePath("line.db");
  ASSERT_NO_FATAL_FAILURE(SetUpNumberedJob(bench, path));
  EventLog first(bench.window->events());
  struct AtFinish {
    QString serial;
    QString counter;
    std::size_t rows = 0;
    journal::ChipResult lastResult = journal::ChipResult::Running;
  };
  std::vector<AtFinish> atFinish;
  QObject::connect(&bench.window->events(), &EngineSignals::operationFinished, [&] {
    const auto rows = Rows(path);
    atFinish.push_back({bench.Get<QLineEdit>("SNEdit")->text(), bench.StatusPanel(3), rows.size(),
                        rows.empty() ? journal::ChipResult::Running : rows.back().result});
  });
  EventLog second(bench.window->events());

  const auto mark = bench.Log().size();
  for (int chip = 0; chip < 2; ++chip) {
    bench.Click("AutoSpdBtn");
    bench.Run();
  }
  EXPECT_EQ(first.seen, second.seen);
  EXPECT_EQ(first.progress, second.progress);
  EXPECT_GT(first.progress, 0);
  // Each chip: its number reserved, its image, its three steps, the next number, its end.
  const auto chip = [](const std::string& number, const std::string& next) {
    return std::vector<std::string>{"serial " + number,
                                    "image",
                                    "busy",
                                    "started 7 auto",
                                    "started 9 auto",
                                    "started 19 auto",
                                    "serial " + next,
                                    "finished 19 auto",
                                    "idle"};
  };
  std::vector<std::string> expected = chip("0x00001000", "0x00001001");
  const auto secondChip = chip("0x00001001", "0x00001002");
  expected.insert(expected.end(), secondChip.begin(), secondChip.end());
  EXPECT_EQ(first.seen, expected);

  ASSERT_EQ(atFinish.size(), 2U);
  EXPECT_EQ(atFinish[0].serial, "0x00001001");
  EXPECT_EQ(atFinish[0].counter, "联机计数器：1");
  EXPECT_EQ(atFinish[0].rows, 1U);
  EXPECT_EQ(atFinish[0].lastResult, journal::ChipResult::Passed);
  EXPECT_EQ(atFinish[1].counter, "联机计数器：2");
  EXPECT_EQ(atFinish[1].lastResult, journal::ChipResult::Passed);

  // Each row's checksum is the one the log showed for its chip, its number written in.
  QStringList sums;
  for (const QString& line : bench.LogSince(mark)) {
    if (line.startsWith(">主 Flash CheckSum")) sums.append(line.section('=', 1).trimmed());
  }
  const auto rows = Rows(path);
  ASSERT_EQ(rows.size(), 2U);
  ASSERT_EQ(sums.size(), 2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(QString::fromStdString(journal::Hex32(rows[i].job.flashChecksum)),
              sums[static_cast<qsizetype>(i)]);
    EXPECT_EQ(rows[i].imageSha256.size(), 64U);
  }
  EXPECT_NE(rows[0].job.flashChecksum, rows[1].job.flashChecksum);
  EXPECT_NE(rows[0].imageSha256, rows[1].imageSha256);
}

// Each row's hash is of every byte its chip received: what the simulated chip holds afterwards,
// its flash, then its EEPROM (the job writes it), then its option bytes.
TEST(WindowJournal, EachRowsHashIsOfWhatItsChipHolds) {
  WindowBench bench;
  const QString path = bench.dir.filePath("line.db");
  ASSERT_NO_FATAL_FAILURE(SetUpNumberedJob(bench, path));
  // The EEPROM is written too, so that the hash covers it.
  if (!bench.window->engine().controls().EnWrtEep) bench.Click("EnWrtEep");
  ASSERT_TRUE(bench.window->engine().controls().EnWrtEep);
  const std::size_t eepromBytes = bench.window->engine().job().EepSize;
  ASSERT_GT(eepromBytes, 0U);
  std::vector<QByteArray> held;
  for (int chip = 0; chip < 3; ++chip) {
    bench.Click("AutoSpdBtn");
    bench.Run();
    const SimulatedChip* socket = bench.link.Programmer().Chip();
    ASSERT_NE(socket, nullptr);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](std::span<const uint8_t> bytes) {
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qsizetype>(bytes.size())));
    };
    add(socket->Flash());
    add(socket->Eeprom().first(eepromBytes));
    add(socket->OptionBytes());
    held.push_back(hash.result().toHex());
  }
  EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  const auto rows = Rows(path);
  ASSERT_EQ(rows.size(), 3U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(QByteArray::fromStdString(rows[i].imageSha256), held[i]) << "chip " << i;
  }
  EXPECT_TRUE(held[0] != held[1] && held[1] != held[2] && held[0] != held[2]);
}

// "Record the Chip ID" is kept in the settings and greyed for STM8; with it an STM32 chip's row
// holds the unique ID the chip gave.
TEST(WindowJournal, RecordTheChipIdItemIsKeptAndPutsTheChipsIdInItsRow) {
  QTemporaryDir settings;
  const QString settingsFile = settings.filePath("settings.ini");
  {
    WindowBench bench({"SIM"}, settingsFile);
    auto* item = bench.Get<QAction>("RecordChipId1");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    bench.ChooseChip("STM8S105C6", true);
    EXPECT_FALSE(item->isEnabled());
    bench.ChooseChip("STM32F103C8", false);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }
  WindowBench bench({"SIM"}, settingsFile);
  EXPECT_TRUE(bench.Get<QAction>("RecordChipId1")->isChecked());
  const QString path = bench.dir.filePath("line.db");
  bench.ChooseChip("STM32F103C8", false);
  bench.LoadObjectFile(16 * 1024);
  ASSERT_EQ(bench.WithFile(path, [&] { bench.Trigger("ChooseJournal1"); }).size(), 1);
  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  const SimulatedChip* socket = bench.link.Programmer().Chip();
  ASSERT_NE(socket, nullptr);
  const auto rows = Rows(path);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].result, journal::ChipResult::Passed);
  EXPECT_EQ(rows[0].chipUid, journal::ChipUidText(socket->UniqueId()));
  EXPECT_EQ(rows[0].chipUid.size(), 24U);
}

// The journal on a PostgreSQL server: chosen by its connection string, which never holds a
// password. A server that stops stops the next chip before its data with a box and a log line;
// once it is back the next run goes on with the next number.
TEST(WindowJournal, AServerJournalStopsTheRunWhileTheServerIsDownAndGoesOnAfter) {
  TARKON_NEED_POSTGRES();
  pgtest::TestDatabase database(pgtest::ServerUse::Alone);  // it stops the server
  ASSERT_EQ(database.error(), "");
  std::string error;
  ASSERT_TRUE(journal::Journal::Initialize(database.location(), error)) << error;
  const QString location = QString::fromStdString(database.location());

  WindowBench bench;
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  bench.Click("CheckBoxSN");
  bench.Click("ChkBoxPCSN");
  std::optional<QString> typed;
  bench.window->presenter().SetTextHook([&](const QString&) { return typed; });

  // A password in the string is refused and kept nowhere.
  QString withPassword = location;
  withPassword.replace(QStringLiteral("://"), QStringLiteral("://station:secret@"));
  withPassword.replace(QRegularExpression(QStringLiteral("@[^@/]*@")), QStringLiteral("@"));
  typed = withPassword;
  bench.Trigger("ChooseServerJournal1");
  ASSERT_EQ(bench.boxes.size(), 1U);
  EXPECT_FALSE(bench.Log().join('\n').contains(QStringLiteral("secret")));
  EXPECT_FALSE(bench.Get<QLabel>("JournalCountLabel")->isVisibleTo(bench.window.get()));
  bench.boxes.clear();

  typed = location;
  bench.Trigger("ChooseServerJournal1");
  ASSERT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：1");

  ASSERT_TRUE(pgtest::ControlServer("stop"));
  const auto requests = bench.CountRequests();
  bench.Click("AutoSpdBtn");
  bench.Run();
  ASSERT_TRUE(pgtest::ControlServer("start"));
  ASSERT_EQ(bench.boxes.size(), 1U);
  EXPECT_TRUE(bench.boxes[0].text.contains("The automatic run stops before this chip."));
  EXPECT_TRUE(bench.Log().last().contains("The automatic run stops before this chip."));
  EXPECT_EQ(*requests, 0) << "nothing was sent";

  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_EQ(bench.StatusPanel(3), "联机计数器：2");
  auto journal = journal::Journal::OpenForReading(database.location(), error);
  ASSERT_TRUE(journal) << error;
  const auto rows = journal->Attempts(error);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].result, journal::ChipResult::Passed);
  EXPECT_EQ(rows[1].result, journal::ChipResult::Passed);
  EXPECT_EQ(rows[1].serial, *rows[0].serial + 1);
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
  EXPECT_FALSE(bench.boxes[0].paused);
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
