// The station view: one window, a tile for each of several simulated programmers. A round puts a
// chip on every programmer present; a fault stays in its tile; serial numbers never repeat; the
// job is the round's until its last chip ends; in the station view only the automatic run and
// the download reach the programmers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>

#include "core/engine/Engine.h"
#include "core/link/ResultCodes.h"
#include "gui/FitChecks.h"
#include "gui/StationBench.h"
#include "journal/PostgresTestServer.h"
#include "journal/ProductionJournal.h"
#include "transport/SerialLink.h"
#include "transport/SimulatorProcess.h"

namespace tarkon {
namespace {

using testing::StationBench;

TEST(Station, ARoundProgramsAndVerifiesEveryProgrammerWithNumbersOfTheirOwn) {
  StationBench s(3);
  ASSERT_TRUE(s.bench.window->stationView());
  EXPECT_TRUE(s.bench.Get<QAction>("StationView1")->isChecked());
  EXPECT_TRUE(s.station().panel()->isVisibleTo(s.bench.window.get()));
  // The port list is the single view's; the window's engine holds no port.
  EXPECT_FALSE(s.bench.Get("ComboBoxCOM")->isEnabled());
  EXPECT_EQ(s.bench.job().DeviceConnected, 0);
  for (const char* label : {"sim1", "sim2", "sim3"}) {
    EXPECT_EQ(s.Tile(label).state(), TileState::Waiting) << label;
    EXPECT_EQ(s.Tile(label).engine().job().PortName, "/dev/" + std::string(label));
  }
  s.StationJob(true);

  s.bench.Click("AutoSpdBtn");
  EXPECT_TRUE(s.station().running());
  EXPECT_TRUE(s.bench.engine().Busy());  // the job is the round's
  s.Run();
  EXPECT_TRUE(s.bench.boxes.empty()) << s.bench.BoxTexts().join('\n').toStdString();
  std::set<uint32_t> numbers;
  for (const char* label : {"sim1", "sim2", "sim3"}) {
    StationTile& tile = s.Tile(label);
    EXPECT_EQ(tile.state(), TileState::Passed) << label;
    EXPECT_EQ(tile.stateText(), "合格");
    EXPECT_EQ(tile.passed(), 1);
    EXPECT_EQ(tile.failed(), 0);
    // The chip holds the job, its own number written in.
    const SimulatedChip* chip = s.Programmer(label).Chip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->Flash()[0x10], s.bench.job().MainImage[0x8010]) << label;
    const uint32_t number = s.ChipSerial(label);
    EXPECT_EQ(tile.serialText(), QString::asprintf("0x%08X", number));
    numbers.insert(number);
  }
  EXPECT_EQ(numbers, (std::set<uint32_t>{0x100, 0x101, 0x102}));
  // The field shows the next number to hand out, the counter the station's passed chips; the
  // window's own job keeps the file's bytes.
  EXPECT_EQ(s.bench.Get<QLineEdit>("SNEdit")->text(), "0x00000103");
  EXPECT_EQ(s.bench.StatusPanel(3), "联机计数器：3");
  EXPECT_FALSE(s.bench.engine().Busy());
  EXPECT_TRUE(s.bench.Get("AutoSpdBtn")->isEnabled());
  // Every line of a tile reaches the window's log with its port in front.
  const QStringList log = s.bench.Log();
  for (const char* label : {"sim1", "sim2", "sim3"}) {
    EXPECT_TRUE(log.contains(QStringLiteral("[%1] >芯片 ：Flash数据校验成功！").arg(label)))
        << label;
    EXPECT_TRUE(s.Tile(label).logLines().contains(">芯片 ：Flash数据校验成功！")) << label;
  }
  EXPECT_TRUE(log.contains(">工位：本轮 3 合格，0 失败"));

  // Space starts the next round, numbered on.
  QApplication::setActiveWindow(s.bench.window.get());
  s.bench.Get("InfoMemo")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  ASSERT_TRUE(s.station().running());
  s.Run();
  EXPECT_EQ(s.Tile("sim2").passed(), 2);
  EXPECT_EQ(s.bench.Get<QLineEdit>("SNEdit")->text(), "0x00000106");
}

TEST(Station, AFaultStaysInItsTileAndItsNumberGoesToTheNextChip) {
  StationBench s(4);
  s.StationJob(true);
  s.WeakFlash("sim1", 3);
  s.Refusing("sim2", kResultWriteProtected);
  s.HangUpAfter("sim3", 2);

  s.bench.Click("AutoSpdBtn");
  s.Run();
  // No box opened: the difference failed its chip and went to its tile's log.
  EXPECT_TRUE(s.bench.boxes.empty()) << s.bench.BoxTexts().join('\n').toStdString();
  EXPECT_EQ(s.Tile("sim1").state(), TileState::Failed);
  EXPECT_EQ(s.Tile("sim1").finished()->resultCode, kResultDataDiffer);
  const QStringList sim1Log = s.Tile("sim1").logLines();
  const QStringList differences = sim1Log.filter(">差异：地址 0x");
  ASSERT_EQ(differences.size(), 1) << sim1Log.join('\n').toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^>差异：地址 0x[0-9A-F]{8}，文件 0x[0-9A-F]{2}，"
                                                "芯片 0x[0-9A-F]{2}$"))
                  .match(differences[0])
                  .hasMatch())
      << differences[0].toStdString();
  EXPECT_EQ(s.Tile("sim2").state(), TileState::Failed);
  EXPECT_EQ(s.Tile("sim2").finished()->resultCode, kResultWriteProtected);
  // The line that ended it, at a glance.
  EXPECT_EQ(s.Tile("sim2").findChild<QLabel*>("TileState")->toolTip(),
            s.Tile("sim2").logLines().back());
  EXPECT_EQ(s.Tile("sim3").state(), TileState::Lost);
  EXPECT_EQ(s.Tile("sim3").stateText(), "断开");
  EXPECT_EQ(s.Tile("sim3").failed(), 1);
  EXPECT_EQ(s.Tile("sim4").state(), TileState::Passed);
  EXPECT_EQ(s.ChipSerial("sim4"), 0x103U);
  EXPECT_EQ(s.bench.StatusPanel(3), "联机计数器：1");
  // The numbers of the chips that failed go first to the next round's chips.
  EXPECT_EQ(s.bench.Get<QLineEdit>("SNEdit")->text(), "0x00000100");
  EXPECT_TRUE(s.bench.Log().contains(">工位：本轮 1 合格，3 失败"));

  // The lost programmer sits the next round out; the others take the numbers given back.
  s.Programmer("sim1").SetFaults({});
  s.Programmer("sim2").SetFaults({});
  s.bench.Click("AutoSpdBtn");
  s.Run();
  EXPECT_EQ(s.Tile("sim3").failed(), 1);
  // Its tile offers to connect again, which says why it cannot while the line is down.
  auto* reconnect = s.Tile("sim3").findChild<QToolButton*>("TileReconnect");
  ASSERT_TRUE(reconnect->isVisibleTo(&s.Tile("sim3")));
  reconnect->click();
  s.Settle();
  EXPECT_EQ(s.Tile("sim3").state(), TileState::Lost);
  EXPECT_TRUE(s.Tile("sim3").logLines().join('\n').contains("无法打开串口"));
  std::set<uint32_t> numbers;
  for (const char* label : {"sim1", "sim2", "sim4"}) {
    EXPECT_EQ(s.Tile(label).state(), TileState::Passed) << label;
    numbers.insert(s.ChipSerial(label));
  }
  EXPECT_EQ(numbers, (std::set<uint32_t>{0x100, 0x101, 0x102}));
  EXPECT_EQ(s.bench.Get<QLineEdit>("SNEdit")->text(), "0x00000104");
}

TEST(Station, NothingChangesTheJobDuringARound) {
  StationBench s(3);
  s.StationJob(false);
  const QString journal = s.bench.dir.filePath("line.db");
  ASSERT_EQ(s.bench.WithFile(journal, [&] { s.bench.Trigger("ChooseJournal1"); }).size(), 1);
  const QString other = s.bench.WriteFile("other.bin", QByteArray(1024, '\x55'));
  const std::string file = s.bench.engine().controls().ObjectFilePath;
  s.SlowReplies();
  s.bench.Click("AutoSpdBtn");
  ASSERT_TRUE(s.station().running());
  s.Tick();

  auto* message = s.bench.Get<QLabel>("StatusMessage");
  const QString refusal = QString::fromUtf8(kBusyRefusal);
  // A dropped file, the chip dialog's key and a setting: refused, the job as it was.
  s.bench.Drop(other);
  EXPECT_EQ(s.bench.engine().controls().ObjectFilePath, file);
  EXPECT_EQ(message->text(), refusal);
  message->clear();
  QApplication::setActiveWindow(s.bench.window.get());
  s.bench.Get("InfoMemo")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(message->text(), refusal);
  EXPECT_FALSE(s.bench.Get("DevButton")->isEnabled());
  EXPECT_FALSE(s.bench.Get("CheckBoxSN")->isEnabled());
  s.bench.Click("ChkBoxAuto");
  EXPECT_FALSE(s.bench.engine().controls().ChkBoxAuto);
  // The journal the round's chips are recorded in stays.
  s.bench.Trigger("StopJournal1");
  EXPECT_EQ(s.bench.window->journal().path(), QFileInfo(journal).absoluteFilePath());
  ASSERT_EQ(s.bench.boxes.size(), 1U);
  s.bench.boxes.clear();
  // The view itself is the link's: it stays.
  EXPECT_FALSE(s.bench.Get<QAction>("StationView1")->isEnabled());
  s.bench.Get<QAction>("StationView1")->trigger();
  EXPECT_TRUE(s.bench.window->stationView());

  s.Run();
  for (const char* label : {"sim1", "sim2", "sim3"}) {
    EXPECT_EQ(s.Tile(label).state(), TileState::Passed) << label;
  }
  EXPECT_TRUE(s.bench.Get("DevButton")->isEnabled());
  EXPECT_TRUE(s.bench.Get<QAction>("StationView1")->isEnabled());
  EXPECT_TRUE(s.bench.boxes.empty()) << s.bench.BoxTexts().join('\n').toStdString();
}

TEST(Station, OnlyTheAutomaticRunAndTheDownloadReachTheProgrammers) {
  struct Case {
    const char* action;
    bool everyTile;  // runs on every tile; otherwise refused with the sentence
  };
  const Case cases[] = {
      {"AutoProgram1", true},      {"Download1", true},        {"BlankCheck1", false},
      {"EraseChip1", false},       {"Programming1", false},    {"Verification1", false},
      {"ReadChipMemory1", false},  {"ReadOptionByte1", false}, {"WriteOptionByte1", false},
      {"CompareWithChip1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    StationBench s(3);
    s.StationJob(false);
    std::map<std::string, std::shared_ptr<int>> requests;
    for (auto& [label, sim] : s.sims) {
      auto count = std::make_shared<int>(0);
      sim.link->Programmer().SetRequestObserver([count](const RequestRecord&) { ++*count; });
      requests[label] = count;
    }
    auto* action = s.bench.Get<QAction>(c.action);
    action->setEnabled(true);  // blank check and erase are STM32 items: the refusal comes first
    action->trigger();
    s.Run();
    for (auto& [label, count] : requests) {
      if (c.everyTile) {
        EXPECT_GT(*count, 0) << label;
        EXPECT_EQ(s.Tile(label.c_str()).state(), TileState::Passed) << label;
      } else {
        EXPECT_EQ(*count, 0) << label;
        EXPECT_EQ(s.Tile(label.c_str()).state(), TileState::Waiting) << label;
      }
    }
    if (!c.everyTile) {
      EXPECT_TRUE(
          s.bench.Get<QLabel>("StatusMessage")->text().startsWith("工位视图只做自动编程和下载"));
    }
    if (std::string(c.action) == "Download1") {
      for (auto& [label, sim] : s.sims) {
        EXPECT_TRUE(sim.link->Programmer().Job().has_value()) << label;
      }
    }
  }
}

TEST(Station, LevelTwoIsAskedOnceBeforeTheFirstRoundSendsAnything) {
  StationBench s(2);
  s.bench.ChooseChip("STM32F051C8", false);
  s.bench.LoadObjectFile(0x1000);
  s.bench.job().OptionImage[0] = 0xCC;
  s.bench.job().OptionImage[1] = 0x33;
  int requests = 0;
  for (auto& [label, sim] : s.sims) {
    sim.link->Programmer().SetRequestObserver([&requests](const RequestRecord&) { ++requests; });
  }
  s.bench.answers = {false};
  s.bench.Click("AutoSpdBtn");
  ASSERT_EQ(s.bench.boxes.size(), 1U);
  EXPECT_EQ(s.bench.boxes[0].kind, BoxKind::OkCancel);
  EXPECT_FALSE(s.station().running());
  s.Settle();
  EXPECT_EQ(requests, 0);

  s.bench.Click("AutoSpdBtn");  // OK this time
  ASSERT_EQ(s.bench.boxes.size(), 2U);
  s.Run();
  s.bench.Click("AutoSpdBtn");  // the same option bytes: asked no more
  s.Run();
  EXPECT_EQ(s.bench.boxes.size(), 2U);
  for (const char* label : {"sim1", "sim2"}) {
    EXPECT_EQ(s.Tile(label).passed(), 2) << label;
    EXPECT_EQ(s.Programmer(label).Chip()->OptionBytes()[0], 0xCC) << label;
  }
}

TEST(Station, TheJournalNumbersEveryChipOfTheRound) {
  StationBench s(3);
  s.StationJob(true, "0x00002000");
  const QString path = s.bench.dir.filePath("station.db");
  ASSERT_EQ(s.bench.WithFile(path, [&] { s.bench.Trigger("ChooseJournal1"); }).size(), 1);
  s.HangUpAfter("sim2", 2);
  s.WeakFlash("sim1", 1);
  s.bench.Click("AutoSpdBtn");
  s.Run();
  s.Programmer("sim1").SetFaults({});
  s.bench.Click("AutoSpdBtn");
  s.Run();
  EXPECT_TRUE(s.bench.boxes.empty()) << s.bench.BoxTexts().join('\n').toStdString();

  std::string error;
  auto journal = journal::Journal::OpenForReading(path.toStdString(), error);
  ASSERT_TRUE(journal) << error;
  const auto rows = journal->Attempts(error);
  ASSERT_EQ(rows.size(), 5U);  // three chips, then two: sim2 is gone
  std::set<uint32_t> numbers;
  std::map<std::string, int> passedBy;
  for (const auto& row : rows) {
    ASSERT_TRUE(row.serial);
    EXPECT_TRUE(numbers.insert(*row.serial).second) << *row.serial;
    if (row.result == journal::ChipResult::Passed) ++passedBy[row.job.port];
  }
  // The failed verification's row says where and what it saw.
  EXPECT_EQ(rows[0].job.port, "/dev/sim1");
  EXPECT_EQ(rows[0].result, journal::ChipResult::Failed);
  EXPECT_EQ(rows[0].resultCode, kResultDataDiffer);
  EXPECT_TRUE(rows[0].verifyAddress.has_value());
  EXPECT_FALSE(rows[0].verifyDifferences.empty());
  EXPECT_EQ(rows[1].result, journal::ChipResult::LineDropped);
  EXPECT_EQ(*numbers.begin(), 0x2000U);
  EXPECT_EQ(*numbers.rbegin(), 0x2004U);
  EXPECT_EQ(passedBy["/dev/sim1"], 1);
  EXPECT_EQ(passedBy["/dev/sim3"], 2);
  EXPECT_EQ(passedBy.count("/dev/sim2"), 0U);
  // The chip in each socket holds the number its row names; the field shows the journal's next.
  const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                 [](const auto& row) { return row.job.port == "/dev/sim3"; });
  ASSERT_NE(last, rows.rend());
  EXPECT_EQ(*last->serial, s.ChipSerial("sim3"));
  EXPECT_EQ(s.bench.Get<QLineEdit>("SNEdit")->text(), "0x00002005");
  EXPECT_EQ(s.bench.Get<QLabel>("JournalCountLabel")->text(), "日志合格数：3");
}

// Closing during a round asks first; "Stop and exit" ends every tile's chip after the request
// in flight, each counted as failed, and the window closes once the last has ended.
TEST(Station, ClosingDuringARoundStopsEveryTileFirst) {
  StationBench s(3);
  s.StationJob(false);
  s.SlowReplies();
  s.bench.Click("AutoSpdBtn");
  s.Tick();
  ASSERT_TRUE(s.station().running());

  s.bench.answers = {true};  // continue
  EXPECT_FALSE(s.bench.window->close());
  ASSERT_EQ(s.bench.boxes.size(), 1U);
  EXPECT_EQ(s.bench.boxes[0].kind, BoxKind::ContinueOrStop);
  EXPECT_TRUE(s.station().running());

  s.bench.answers = {false};  // stop and exit
  EXPECT_FALSE(s.bench.window->close());
  EXPECT_TRUE(s.bench.window->isVisible());
  s.Run();
  QCoreApplication::processEvents();
  EXPECT_FALSE(s.bench.window->isVisible());
  EXPECT_TRUE(s.station().tiles().empty());  // their ports closed with the window
  EXPECT_TRUE(s.bench.Log().contains(">工位：本轮 0 合格，3 失败"));
}

// A tile's log is one click away, and holds that programmer's lines only.
TEST(Station, EachTilesLogIsOneClickAway) {
  StationBench s(2);
  s.StationJob(false);
  s.WeakFlash("sim2", 1);
  s.bench.Click("AutoSpdBtn");
  s.Run();
  StationTile& tile = s.Tile("sim2");
  EXPECT_FALSE(tile.logWindow()->isVisible());
  tile.findChild<QToolButton*>("TileLogButton")->click();
  EXPECT_TRUE(tile.logWindow()->isVisible());
  const QString shown = tile.logWindow()->findChild<QPlainTextEdit*>("TileLog")->toPlainText();
  EXPECT_TRUE(shown.contains(">差异：地址 0x")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("[sim"));
  EXPECT_FALSE(s.Tile("sim1").logLines().join('\n').contains(">差异"));
}

// Eight tiles on a small screen: every tile's control is on screen or reached by scrolling,
// and a tile's log window fits too.
TEST(Station, EightTilesFitA960By520Screen) {
  StationBench s(8);
  s.StationJob(false);
  s.bench.Click("AutoSpdBtn");
  s.Run();
  QWidget* window = s.bench.window.get();
  EXPECT_TRUE(testing::Fits(window->minimumSizeHint())) << testing::Text(window->minimumSizeHint());
  window->resize(testing::kScreen);
  QApplication::processEvents();
  const QStringList faults = testing::Unusable(window);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(' ').toStdString();
  QDialog* log = s.Tile("sim8").logWindow();
  s.Tile("sim8").ShowLog();
  EXPECT_TRUE(testing::Fits(log->size())) << testing::Text(log->size());
}

// Two stations of a line on one server journal: every chip of both gets a number of its own.
TEST(Station, TwoStationsOnAServerJournalNeverShareANumber) {
  TARKON_NEED_POSTGRES();
  pgtest::TestDatabase database;
  ASSERT_EQ(database.error(), "");
  std::string error;
  ASSERT_TRUE(journal::Journal::Initialize(database.location(), error)) << error;
  const QString location = QString::fromStdString(database.location());

  StationBench first(3);
  StationBench second(3);
  for (StationBench* station : {&first, &second}) {
    station->StationJob(true, "0x00000500");
    station->bench.window->presenter().SetTextHook(
        [&location](const QString&) { return std::optional<QString>(location); });
    station->bench.Trigger("ChooseServerJournal1");
    ASSERT_TRUE(station->bench.boxes.empty()) << station->bench.BoxTexts().join('\n').toStdString();
  }
  // Their rounds run side by side, each reserving its chips' numbers in one transaction.
  first.bench.Click("AutoSpdBtn");
  second.bench.Click("AutoSpdBtn");
  while (first.station().running() || second.station().running()) {
    first.Tick();
    second.Tick();
  }
  std::set<uint32_t> inChips;
  for (StationBench* station : {&first, &second}) {
    for (const char* label : {"sim1", "sim2", "sim3"}) {
      EXPECT_EQ(station->Tile(label).state(), TileState::Passed) << label;
      inChips.insert(station->ChipSerial(label));
    }
  }
  EXPECT_EQ(inChips, (std::set<uint32_t>{0x500, 0x501, 0x502, 0x503, 0x504, 0x505}));
  auto journal = journal::Journal::OpenForReading(database.location(), error);
  ASSERT_TRUE(journal) << error;
  EXPECT_EQ(journal->Attempts(error).size(), 6U);
  EXPECT_EQ(second.bench.Get<QLineEdit>("SNEdit")->text(), "0x00000506");
}

// The station as the program builds it: a serial port for each tile, each a simulated programmer
// of its own on a pseudo-terminal, the window's event loop and Timer1 running for real.
TEST(Station, ARoundOverRealSerialPortsToSimulatorProcesses) {
  // Found on PATH, as an installation finds it.
  const QString folder = QFileInfo(QStringLiteral(TARKON_SIM_PROGRAM)).absolutePath();
  qputenv("PATH", (folder + QLatin1Char(':') + qEnvironmentVariable("PATH")).toLocal8Bit());
  std::vector<std::unique_ptr<SimulatorProcess>> simulators;
  WindowOptions options;
  QTemporaryDir dir;
  options.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
  for (int i = 1; i <= 2; ++i) {
    std::string error;
    auto& simulator = simulators.emplace_back(std::make_unique<SimulatorProcess>());
    ASSERT_TRUE(simulator->Start({}, error)) << error;
    options.stationPorts.push_back({"sim" + std::to_string(i), simulator->portPath()});
  }
  options.stationAtStart = true;
  SerialLink link;
  link.SetDiscoveryEnabled(false);
  TTarkonSTxPrg window(link, options);
  window.presenter().SetBoxHook([](BoxKind, const QString& text) {
    ADD_FAILURE() << text.toStdString();
    return true;
  });
  window.show();
  window.FormShow();
  ASSERT_TRUE(window.stationView());
  const auto tiles = window.station().tiles();
  ASSERT_EQ(tiles.size(), 2U);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return std::all_of(tiles.begin(), tiles.end(),
                           [](StationTile* t) { return t->state() == TileState::Waiting; });
      },
      10000));

  Engine& engine = window.engine();
  engine.SelectFamily(true);
  ASSERT_TRUE(engine.ChooseChip("STM8S103F3"));
  for (uint32_t i = 0; i < 0x2000; ++i)
    engine.job().MainImage[0x8000 + i] = static_cast<uint8_t>(i * 7);
  engine.job().ObjectLoaded = 1;
  window.findChild<QAbstractButton*>(QStringLiteral("AutoSpdBtn"))->click();
  ASSERT_TRUE(window.station().running());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.station().running(); }, 30000));
  for (StationTile* tile : tiles) {
    EXPECT_EQ(tile->state(), TileState::Passed) << tile->port().label;
    EXPECT_EQ(tile->passed(), 1);
  }
  window.close();
}

TEST(Station, BackToTheSingleViewTheWindowConnectsAgain) {
  StationBench s(2);
  ASSERT_EQ(s.station().tiles().size(), 2U);
  s.bench.Trigger("StationView1");
  s.Settle();
  EXPECT_FALSE(s.bench.window->stationView());
  EXPECT_TRUE(s.station().tiles().empty());
  EXPECT_FALSE(s.station().panel()->isVisibleTo(s.bench.window.get()));
  EXPECT_TRUE(s.bench.Get("ComboBoxCOM")->isEnabled());
  EXPECT_EQ(s.bench.job().DeviceConnected, 1);
}

}  // namespace
}  // namespace tarkon
