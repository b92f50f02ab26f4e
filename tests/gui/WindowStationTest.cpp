// The station view: one window, a tile for each of several simulated programmers. A round puts a
// chip on every programmer present; a fault stays in its tile; serial numbers never repeat; the
// job is the round's until its last chip ends; in the station view only the automatic run and
// the download reach the programmers.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>

#include "core/engine/Engine.h"
#include "core/link/ResultCodes.h"
#include "gui/WindowBench.h"
#include "journal/ProductionJournal.h"

namespace tarkon {
namespace {

using testing::ListingSimLink;
using testing::WindowBench;

// The window with count simulated programmers, sim1 to simN, in the station view. The test owns
// the clock, as WindowBench does, for the window's engine and every tile.
class StationBench {
 public:
  struct Sim {
    ListingSimLink* link = nullptr;  // owned by its tile
    Engine* engine = nullptr;
  };
  std::map<std::string, Sim> sims;  // by port label
  WindowBench bench;

  explicit StationBench(int count, bool open = true)
      : bench({"SIM"}, {}, Language::Chinese, Links()) {
    std::vector<StationPort> ports;
    for (int i = 1; i <= count; ++i) {
      ports.push_back({"sim" + std::to_string(i), "/dev/sim" + std::to_string(i)});
    }
    bench.window->SetStationPorts(ports, false);
    if (open) Open();
  }

  void Open() {
    bench.Trigger("StationView1");
    Settle();
  }

  Station& station() { return bench.window->station(); }
  StationTile& Tile(const char* label) {
    StationTile* tile = station().Tile(label);
    EXPECT_NE(tile, nullptr) << label;
    return *tile;
  }
  SimulatedProgrammer& Programmer(const char* label) { return sims.at(label).link->Programmer(); }

  void Deliver() {
    bench.Deliver();
    for (auto& [label, sim] : sims) {
      // A closed station's links went with its tiles.
      if (sim.engine == nullptr || station().Tile(label) == nullptr) continue;
      for (;;) {
        const auto delivery = sim.link->Collect(bench.now);
        for (const auto& chunk : delivery.chunks) sim.engine->SPCommReceiveData(chunk);
        if (delivery.hungUp) sim.engine->SPCommRequestHangup();
        if (delivery.chunks.empty()) break;
      }
    }
  }

  void Tick() {
    bench.now += 10;
    Deliver();
    QCoreApplication::processEvents();
    bench.engine().Timer1Timer();
    station().Tick();
  }

  // A few ticks: identifications answered, nothing under way.
  void Settle() {
    for (int i = 0; i < 5; ++i) Tick();
  }

  // Ticks until the round has ended.
  void Run(uint64_t maxMs = 600000) {
    const uint64_t end = bench.now + maxMs;
    while (bench.now < end) {
      if (!station().running()) {
        QCoreApplication::processEvents();
        return;
      }
      Tick();
    }
    ADD_FAILURE() << "the round did not end";
  }

  // An STM8S105C6 job of 32 KB, numbered from first when numbered.
  void StationJob(bool numbered, const char* first = "0x00000100") {
    bench.ChooseChip("STM8S105C6", true);
    bench.LoadObjectFile(32 * 1024);
    if (!numbered) return;
    bench.Click("CheckBoxSN");
    bench.Click("ChkBoxPCSN");
    auto* sn = bench.Get<QLineEdit>("SNEdit");
    sn->selectAll();
    QTest::keyClicks(sn, first);
  }

  // The number the chip in a sim's socket holds at 0xFFF0, most significant byte first.
  uint32_t ChipSerial(const char* label) {
    const SimulatedChip* chip = Programmer(label).Chip();
    EXPECT_NE(chip, nullptr);
    if (chip == nullptr) return 0;
    const auto flash = chip->Flash();
    return static_cast<uint32_t>(flash[0xFFF0 - 0x8000] << 24 | flash[0xFFF1 - 0x8000] << 16 |
                                 flash[0xFFF2 - 0x8000] << 8 | flash[0xFFF3 - 0x8000]);
  }

 private:
  StationLinks Links() {
    StationLinks links;
    links.make = [this](const StationPort& port) -> std::unique_ptr<Link> {
      auto link = std::make_unique<ListingSimLink>();
      link->portList = {port.path};
      sims[port.label].link = link.get();
      return link;
    };
    links.attach = [this](Link& link, Engine& engine) {
      for (auto& [label, sim] : sims) {
        if (sim.link == &link) sim.engine = &engine;
      }
    };
    return links;
  }
};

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
  Faults weak;
  weak.weakFlashBytes = 3;
  s.Programmer("sim1").SetFaults(weak);
  Faults refusing;
  refusing.resultCode = kResultWriteProtected;
  s.Programmer("sim2").SetFaults(refusing);
  Faults hangUp;
  hangUp.hangUpAfter = 2;
  s.Programmer("sim3").SetFaults(hangUp);

  s.bench.Click("AutoSpdBtn");
  s.Run();
  // No box opened: the difference failed its chip and went to its tile's log.
  EXPECT_TRUE(s.bench.boxes.empty()) << s.bench.BoxTexts().join('\n').toStdString();
  EXPECT_EQ(s.Tile("sim1").state(), TileState::Failed);
  EXPECT_EQ(s.Tile("sim1").finished()->resultCode, kResultDataDiffer);
  const QStringList sim1Log = s.Tile("sim1").logLines();
  EXPECT_EQ(sim1Log.filter(">差异：地址 0x").size(), 1) << sim1Log.join('\n').toStdString();
  EXPECT_EQ(s.Tile("sim2").state(), TileState::Failed);
  EXPECT_EQ(s.Tile("sim2").finished()->resultCode, kResultWriteProtected);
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
  const QString other = s.bench.WriteFile("other.bin", QByteArray(1024, '\x55'));
  const std::string file = s.bench.engine().controls().ObjectFilePath;
  // Replies that take their time, so that the round is still under way between the ticks.
  Faults slow;
  slow.delayMs = 20;
  for (auto& [label, sim] : s.sims) sim.link->Programmer().SetFaults(slow);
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
  Faults hangUp;
  hangUp.hangUpAfter = 2;
  s.Programmer("sim2").SetFaults(hangUp);
  s.bench.Click("AutoSpdBtn");
  s.Run();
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
  EXPECT_EQ(*numbers.begin(), 0x2000U);
  EXPECT_EQ(*numbers.rbegin(), 0x2004U);
  EXPECT_EQ(passedBy["/dev/sim1"], 2);
  EXPECT_EQ(passedBy["/dev/sim3"], 2);
  EXPECT_EQ(passedBy.count("/dev/sim2"), 0U);
  // The chip in each socket holds the number its row names; the field shows the journal's next.
  const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                 [](const auto& row) { return row.job.port == "/dev/sim3"; });
  ASSERT_NE(last, rows.rend());
  EXPECT_EQ(*last->serial, s.ChipSerial("sim3"));
  EXPECT_EQ(s.bench.Get<QLineEdit>("SNEdit")->text(), "0x00002005");
  EXPECT_EQ(s.bench.Get<QLabel>("JournalCountLabel")->text(), "日志合格数：4");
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
