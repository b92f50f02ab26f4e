// Takes the README's screenshots: the main window for an STM8 and an STM32 chip after an
// automatic run against the in-process simulated programmer, the chip dialog, and the two
// hexadecimal views (the flash view also with the bytes a compare found to differ); with
// --lang en, the main window and an option page in English; with --scaled, the main window
// filling a 1920x1080 screen at 150 % (run with QT_SCALE_FACTOR=1.5); with --dark, an option
// page with every mark under a dark palette; with --production, the production page over a
// shift's journal; with --station, the station view after a round on six programmers, one of
// which failed its chip. Run it through scripts/take-screenshots.sh (under Xvfb, with the fonts a
// Debian desktop has); it writes PNG files into the folder given.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QSize>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/Engine.h"
#include "gui/DarkPalette.h"
#include "gui/TTarkonSTxPrg.h"
#include "gui/chipdialog/TCHipSelectForm.h"
#include "gui/language/InterfaceLanguage.h"
#include "journal/SqliteStore.h"
#include "sim/SimulatedLink.h"

namespace {

using tarkon::TTarkonSTxPrg;

constexpr QSize kWindowSize(1080, 760);

class Shooter {
 public:
  // journal: a production journal the window records into from its start; stationPorts: the
  // station view from the start, on that many simulated programmers.
  explicit Shooter(QString folder, tarkon::Language language = tarkon::Language::Chinese,
                   QSize size = kWindowSize, const QString& journal = {}, int stationPorts = 0)
      : m_folder(std::move(folder)) {
    tarkon::WindowOptions options;
    for (int i = 1; i <= stationPorts; ++i) {
      options.stationPorts.push_back({"sim" + std::to_string(i), "/dev/sim" + std::to_string(i)});
    }
    options.stationAtStart = stationPorts > 0;
    options.stationLinks.make = [this](const tarkon::StationPort& port) {
      auto link = std::make_unique<tarkon::SimulatedLink>();
      link->SetPorts({port.path});
      m_sims.push_back({link.get(), nullptr});
      return std::unique_ptr<tarkon::Link>(std::move(link));
    };
    options.stationLinks.attach = [this](tarkon::Link& link, tarkon::Engine& engine) {
      for (StationSim& sim : m_sims) {
        if (sim.link == &link) sim.engine = &engine;
      }
    };
    options.settingsFile = m_settings.filePath(QStringLiteral("tarkonst8.ini"));
    if (!journal.isEmpty()) {
      QSettings(options.settingsFile, QSettings::IniFormat)
          .setValue(QStringLiteral("journal/path"), journal);
    }
    options.language = language;
    m_window = std::make_unique<TTarkonSTxPrg>(m_link, options);
    m_window->resize(size);
    m_window->show();
    m_window->FormShow();
    m_window->timer1().stop();  // time moves with the simulated line below
    (void)QTest::qWaitForWindowExposed(m_window.get());
    Pump();
  }

  tarkon::Engine& engine() { return m_window->engine(); }

  // Hands the programmer's replies to the window and ticks its timer until all is quiet.
  void Pump() {
    for (int idle = 0; idle < 3;) {
      m_now += 10;
      const auto delivery = m_link.Collect(m_now);
      for (const auto& chunk : delivery.chunks) m_window->engine().SPCommReceiveData(chunk);
      bool simsBusy = false;
      for (StationSim& sim : m_sims) {
        if (sim.engine == nullptr) continue;
        for (const auto& chunk : sim.link->Collect(m_now).chunks)
          sim.engine->SPCommReceiveData(chunk);
        simsBusy = simsBusy || sim.link->NextDueMs().has_value();
      }
      m_window->engine().Timer1Timer();
      m_window->station().Tick();
      QApplication::processEvents();
      const bool busy = engine().job().OperationActive != 0 || m_link.NextDueMs().has_value() ||
                        m_window->station().running() || simsBusy;
      idle = busy ? 0 : idle + 1;
    }
  }

  // The simulated programmer of the station's nth tile (from 0).
  tarkon::SimulatedProgrammer& StationProgrammer(std::size_t n) {
    return m_sims.at(n).link->Programmer();
  }

  void Click(const char* name) {
    m_window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    QApplication::processEvents();
  }

  // Readable object data: a text repeated over the flash, and a counting EEPROM.
  void LoadDemoData(uint32_t bytes, uint32_t base) {
    tarkon::JobState& job = engine().job();
    static const char kText[] = "TarkonST8 demo image. ";
    for (uint32_t i = 0; i < bytes; ++i) job.MainImage[base + i] = kText[i % (sizeof kText - 1)];
    job.ObjectLoaded = 1;
  }

  void ChooseWithData(bool stm8, const char* chip, uint32_t bytes) {
    engine().SelectFamily(stm8);
    const uint32_t base = stm8 ? 0x8000 : 0;
    LoadDemoData(bytes, base);
    tarkon::JobState& job = engine().job();
    job.FileStartAddr = static_cast<int32_t>(stm8 ? 0x8000 : 0x08000000);
    job.FileEndAddr = job.FileStartAddr + static_cast<int32_t>(bytes) - 1;
    if (stm8) {
      for (uint32_t i = 0; i < 0x400; ++i) job.MainImage[0x4000 + i] = static_cast<uint8_t>(i);
    }
    engine().ChooseChip(chip);
    QApplication::processEvents();
  }

  void AutoRun() {
    m_window->findChild<QAbstractButton*>(QStringLiteral("AutoSpdBtn"))->click();
    Pump();
  }

  // An automatic run stopped in the middle of its blocks (the line waits), with F3 pressed: the
  // controls that would change the job are greyed and the status bar says why the key did
  // nothing. The run then goes on to its end.
  void ShootRunning(const char* name) {
    m_window->findChild<QAbstractButton*>(QStringLiteral("AutoSpdBtn"))->click();
    for (int i = 0; i < 6; ++i) {
      m_now += 10;
      for (const auto& chunk : m_link.Collect(m_now).chunks)
        m_window->engine().SPCommReceiveData(chunk);
      QApplication::processEvents();
    }
    QTest::keyClick(m_window.get(), Qt::Key_F3);
    Save(m_window.get(), name);
    Pump();
  }

  // The job changed in a few bytes since the chip was programmed, then "Compare with Chip":
  // the bytes that differ are marked, the second of them selected with F6.
  void CompareAfterChanges(std::initializer_list<uint32_t> offsets) {
    tarkon::JobState& job = engine().job();
    for (const uint32_t offset : offsets) job.MainImage[offset] ^= 0x20;
    m_window->findChild<QAbstractButton*>(QStringLiteral("SpdBtnCompare"))->click();
    Pump();
    QApplication::setActiveWindow(m_window.get());
    QTest::keyClick(m_window.get(), Qt::Key_F6);
    QTest::keyClick(m_window.get(), Qt::Key_F6);
    QApplication::processEvents();
  }

  void ShowPage(const char* page) {
    auto* tabs = m_window->findChild<QTabWidget*>(QStringLiteral("ViewPageCtrl"));
    tabs->setCurrentWidget(m_window->findChild<QWidget*>(QString::fromLatin1(page)));
    QApplication::processEvents();
  }

  void ShootWindow(const char* name) { Save(m_window.get(), name); }

  // An option page in its tab, with room for all its rows.
  void ShootOptionPage(const char* page, const char* name) {
    m_window->resize(1180, 960);
    ShowPage(page);
    Save(m_window->findChild<QWidget*>(QStringLiteral("ViewPageCtrl")), name);
    m_window->resize(kWindowSize);
  }

  // Reads the chip's option bytes, then clears one write-protection bit: the page marks what a
  // write would change.
  void ReadOptionsAndEdit(const char* panel, const char* action) {
    m_window->findChild<QAction*>(QStringLiteral("ReadOptionByte1"))->trigger();
    Pump();
    QTest::mousePress(m_window->findChild<QWidget*>(QString::fromLatin1(panel)), Qt::LeftButton);
    m_window->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QApplication::processEvents();
  }

  // Changes a value byte but not its complement (a pair as a file or a chip may hold it): the
  // page outlines both in red.
  void BreakComplement(std::size_t byte) {
    engine().job().OptionImage[byte] ^= 0x5A;
    engine().RefreshStm32OptionPage();
    QApplication::processEvents();
  }

  void ShootDialog(bool stm8, const char* filter, const char* name) {
    engine().job().ChipDialogFamily = stm8 ? 0 : 1;
    tarkon::TCHipSelectForm dialog(engine(), m_window.get());
    dialog.show();
    (void)QTest::qWaitForWindowExposed(&dialog);
    if (filter != nullptr) {
      QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("EditFilter")), filter);
    }
    Save(&dialog, name);
    dialog.reject();
  }

 private:
  void Save(QWidget* widget, const char* name) {
    QApplication::processEvents();
    const QString path = QDir(m_folder).filePath(QString::fromLatin1(name));
    if (!widget->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::printf("%s\n", qPrintable(path));
  }

  struct StationSim {
    tarkon::SimulatedLink* link = nullptr;  // owned by its tile
    tarkon::Engine* engine = nullptr;
  };

  QString m_folder;
  std::vector<StationSim> m_sims;
  QTemporaryDir m_settings;
  tarkon::SimulatedLink m_link;
  std::unique_ptr<TTarkonSTxPrg> m_window;
  uint64_t m_now = 0;
};

// A shift of a line's chips over the last nine hours: a steady rate with a break, a few
// failures of each kind, more of them in one hour.
bool WriteShift(const std::string& path) {
  std::string error;
  tarkon::journal::FailureKind kind = tarkon::journal::FailureKind::None;
  auto store =
      tarkon::journal::OpenSqliteStore(path, tarkon::journal::StoreUse::Station, error, kind);
  if (!store || !store->Begin()) return false;
  constexpr int64_t kHour = tarkon::journal::kHourMs;
  const int64_t now = QDateTime::currentMSecsSinceEpoch() / kHour * kHour;
  const int perHour[] = {95, 110, 118, 60, 0, 104, 121, 117, 40};
  uint32_t serial = 0x1000;
  for (int h = 0; h < 9; ++h) {
    for (int i = 0; i < perHour[h]; ++i) {
      tarkon::journal::NewRow row;
      row.startedMs = now - (8 - h) * kHour + i * (kHour / 125);
      row.host = "line-1";
      row.pid = 1;
      row.job.chip = "STM8S105C6";
      row.serial = serial++;
      const auto id = store->InsertRow(row);
      if (!id) return false;
      tarkon::journal::ChipEnd end;
      end.result = tarkon::journal::ChipResult::Passed;
      const int every = h == 6 ? 9 : 37;
      if ((i + h) % every == 5) {
        end.result = tarkon::journal::ChipResult::Failed;
        end.resultCode = 0x45;
      } else if ((i * 7 + h) % 211 == 3) {
        end.result = tarkon::journal::ChipResult::TimedOut;
      }
      if (!store->EndRow(*id, end, row.startedMs + 21000)) return false;
    }
  }
  return store->Commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
    return 1;
  }
  const char* const option = argc > 2 ? argv[2] : "";
  if (std::strcmp(option, "--scaled") == 0) {
    // 1280x720 logical pixels, less a title bar and a desktop's panel.
    Shooter shooter(folder, tarkon::Language::Chinese, QSize(1280, 660));
    shooter.ChooseWithData(true, "STM8S105C6", 0x8000);
    shooter.AutoRun();
    shooter.ShowPage("ChipSett");
    shooter.ShootWindow("main-window-150-percent.png");
    return 0;
  }
  if (std::strcmp(option, "--dark") == 0) {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(tarkon::testing::DarkPalette());
    Shooter shooter(folder);
    shooter.ChooseWithData(false, "STM32F103C8", 0x10000);
    shooter.ReadOptionsAndEdit("PnlP1B3", "N03");
    shooter.BreakComplement(2);
    shooter.ShootOptionPage("TabShtOptSTM32", "options-stm32f1-dark.png");
    return 0;
  }
  if (std::strcmp(option, "--station") == 0) {
    Shooter shooter(folder, tarkon::Language::Chinese, kWindowSize, {}, 6);
    shooter.ChooseWithData(true, "STM8S105C6", 0x8000);
    shooter.Click("CheckBoxSN");
    shooter.Click("ChkBoxPCSN");
    // The third programmer's chip keeps three bytes wrong: its verification fails.
    tarkon::Faults weak;
    weak.weakFlashBytes = 3;
    shooter.StationProgrammer(2).SetFaults(weak);
    shooter.AutoRun();
    shooter.ShowPage("ChipSett");
    shooter.ShootWindow("station-view.png");
    return 0;
  }
  if (std::strcmp(option, "--production") == 0) {
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("line.db"));
    if (!WriteShift(journal.toStdString())) {
      std::fprintf(stderr, "cannot write the journal\n");
      return 1;
    }
    Shooter shooter(folder, tarkon::Language::Chinese, kWindowSize, journal);
    shooter.ChooseWithData(true, "STM8S105C6", 0x8000);
    shooter.AutoRun();
    shooter.ShowPage("TabSheetProduction");
    shooter.ShootWindow("production.png");
    return 0;
  }
  if (argc > 3 && std::strcmp(option, "--lang") == 0 && std::strcmp(argv[3], "en") == 0) {
    const tarkon::InterfaceTranslation english(tarkon::Language::English);
    if (!english.installed()) {
      std::fprintf(stderr, "the English texts could not be loaded\n");
      return 1;
    }
    Shooter shooter(folder, tarkon::Language::English);
    shooter.ChooseWithData(true, "STM8S105C6", 0x8000);
    shooter.AutoRun();
    shooter.ShowPage("ChipSett");
    shooter.ShootWindow("main-window-stm8-en.png");
    shooter.ShootOptionPage("TabSheetOpt", "options-stm8s-en.png");
    return 0;
  }
  Shooter shooter(folder);

  shooter.ChooseWithData(true, "STM8S105C6", 0x8000);
  shooter.AutoRun();
  shooter.ShowPage("ChipSett");
  shooter.ShootWindow("main-window-stm8.png");
  shooter.ShowPage("TabSheetFlash");
  shooter.ShootWindow("flash-view.png");
  shooter.ShowPage("TabSheetEEP");
  shooter.ShootWindow("eeprom-view.png");
  shooter.ShootDialog(true, nullptr, "chip-dialog.png");
  shooter.ShootDialog(false, "F103C8", "chip-dialog-filter.png");

  shooter.ChooseWithData(false, "STM32F103C8", 0x10000);
  shooter.AutoRun();
  shooter.ShowPage("ChipSett");
  shooter.ShootWindow("main-window-stm32.png");
  shooter.ShootRunning("main-window-running.png");

  // The five option-byte pages.
  shooter.ReadOptionsAndEdit("PnlP1B3", "N03");
  shooter.ShootOptionPage("TabShtOptSTM32", "options-stm32f1.png");
  shooter.ChooseWithData(true, "STM8S105C6", 0x8000);
  shooter.ShootOptionPage("TabSheetOpt", "options-stm8s.png");
  shooter.ChooseWithData(true, "STM8L152C6", 0x8000);
  shooter.ShootOptionPage("TabSheetOptL", "options-stm8l.png");
  shooter.ChooseWithData(false, "STM32F407VG", 0x10000);
  shooter.ShootOptionPage("TabSheetOpt32F2xx", "options-stm32f2.png");
  shooter.ChooseWithData(false, "STM32L152RB", 0x10000);
  shooter.ShootOptionPage("TabSheetOpt32L15xx", "options-stm32l1.png");

  // A window of its own, so that the other shots' logs show no compare.
  Shooter compare(folder);
  compare.ChooseWithData(true, "STM8S105C6", 0x8000);
  compare.AutoRun();
  compare.CompareAfterChanges({0x8003, 0x8011, 0x8012, 0x8047, 0x80A5});
  compare.ShowPage("TabSheetFlash");
  compare.ShootWindow("flash-view-differences.png");
  return 0;
}
