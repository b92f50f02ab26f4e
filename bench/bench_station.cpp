// The station view under load: how much longer a round of eight programmers takes than a round
// of one, and whether the window keeps painting its tiles while the rounds run.
//
// Each programmer is a tarkonst8-sim child process, paced at the line's rate (1,000,000 baud,
// 11 bits a byte each way), on a pseudo-terminal of its own. The window is built as tarkonst8
// builds it, on real serial links, and opens in the station view on those ports; its own engine
// connects to nothing. Its job is an STM8S207R8 (64 KB of flash at 0x8000) with a 64 KB object
// file; each round is the automatic run on every tile, timed on the wall clock from
// Station::StartRound() to roundFinished. On a line each programmer is its own hardware, so a
// round of N should take as long as a round of one: what is over it is the host, one event loop
// driving N engines and their tiles, and the simulators, which share the host's cores with it.
//
// While the rounds run a timer asks every tile to repaint every 10 ms, and a filter on each tile
// timestamps the paint events it receives; the longest gap between two of them (the round's
// start and end counting as edges) is how long the window stood still for a user. The same
// repaint load runs for one programmer and for N, so that the round times compare. Only tiles in
// the panel's sight count, as a tile scrolled away gets no paint event; in the 1024x720 window
// all of 8 are in sight (of 24, 9).
//
//   bench_station [--ports N] [--rounds R]   (default: 1 against 8 programmers, 5 rounds)
//
// Targets: a round of 8 at most +10 % over a round of 1; the longest paint gap under 50 ms.
//
// Measured on this machine (2027-01, release build, 15 cores shared with other sessions, 5
// rounds a run), see the end of this file.
#include <sys/resource.h>

#include <sched.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/DataFiles.h"
#include "core/engine/Engine.h"
#include "gui/TTarkonSTxPrg.h"
#include "gui/station/Station.h"
#include "gui/station/StationTile.h"
#include "transport/SerialLink.h"

namespace tarkon {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kChip = "STM8S207R8";
constexpr uint32_t kImageBytes = 64 * 1024;
constexpr int kRepaintMs = 10;
constexpr int kIdentifyLimitMs = 10000;
constexpr int kRoundLimitMs = 300000;
constexpr int kSimStartMs = 5000;
constexpr double kRoundTargetPercent = 10.0;
constexpr double kGapTargetMs = 50.0;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
  return CPU_COUNT(&set);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop until done() holds or the time is up; true when it held.
template <typename Done>
bool WaitFor(Done done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// A paced simulated programmer as a child process: the port it serves, and on exit the time its
// bytes took on the line.
class Simulator {
 public:
  Simulator() = default;
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator() { Stop(); }

  bool Start(std::string& error) {
    m_process.start(QStringLiteral(TARKON_SIM_PROGRAM),
                    {QStringLiteral("--pace"), QStringLiteral("--exit-on-close"),
                     QStringLiteral("--timeout-s"), QStringLiteral("3600")});
    if (!m_process.waitForStarted(kSimStartMs)) {
      error = "could not start " TARKON_SIM_PROGRAM ": " + m_process.errorString().toStdString();
      return false;
    }
    while (!m_process.canReadLine()) {
      if (!m_process.waitForReadyRead(kSimStartMs)) {
        error = "the simulator reported no port";
        return false;
      }
    }
    m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed().toStdString();
    return !m_port.empty();
  }

  const std::string& port() const { return m_port; }

  // Waits for it to end (it does once its port is closed), stopping it if it does not; returns
  // what it said on stderr.
  std::string Stop() {
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(3000)) {
      m_process.terminate();
      if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
      }
    }
    m_said += m_process.readAllStandardError().toStdString();
    return m_said;
  }

 private:
  QProcess m_process;
  std::string m_port;
  std::string m_said;
};

// Timestamps every paint event of the tiles it watches, from Begin() to End().
class PaintClock : public QObject {
 public:
  void Watch(QWidget* tile) {
    m_stamps[tile];
    tile->installEventFilter(this);
  }
  void Begin() {
    m_inSight.clear();
    for (auto& [tile, stamps] : m_stamps) {
      stamps.clear();
      // A tile scrolled out of the panel's sight gets no paint event, however often asked.
      if (!tile->visibleRegion().isEmpty()) m_inSight.push_back(tile);
    }
    m_start = Clock::now();
    m_on = true;
  }
  // The longest time any tile in sight went without a paint event, the round's edges counting.
  double End() {
    m_on = false;
    const Clock::time_point end = Clock::now();
    double longest = 0;
    for (QWidget* tile : m_inSight) {
      const std::vector<Clock::time_point>& stamps = m_stamps[tile];
      Clock::time_point last = m_start;
      for (const Clock::time_point at : stamps) {
        longest = std::max(longest, Ms(at - last));
        last = at;
      }
      longest = std::max(longest, Ms(end - last));
      m_paints += stamps.size();
    }
    return longest;
  }
  std::size_t paints() const { return m_paints; }
  std::size_t inSight() const { return m_inSight.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_on && event->type() == QEvent::Paint) {
      m_stamps[static_cast<QWidget*>(watched)].push_back(Clock::now());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::map<QWidget*, std::vector<Clock::time_point>> m_stamps;
  std::vector<QWidget*> m_inSight;
  Clock::time_point m_start;
  std::size_t m_paints = 0;
  bool m_on = false;
};

struct RunFigures {
  int ports = 0;
  std::vector<double> roundMs;
  std::vector<double> gapMs;
  std::size_t paints = 0;
  std::size_t inSight = 0;  // tiles the panel showed (the fewest of any round)
  double cpuSeconds = 0;    // this process (the window) during the rounds
  double wallSeconds = 0;   // the rounds
  double lineMsPerRound = 0;
  int passed = 0;
  int failed = 0;
  std::vector<std::string> notes;
};

std::optional<double> LineMs(const std::string& said) {
  const auto at = said.find("line time ");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(said.c_str() + at + 10, nullptr);
}

// N simulators, the window in the station view on them, R rounds.
std::optional<RunFigures> Run(int ports, int rounds, const QString& image, std::string& error) {
  RunFigures figures;
  figures.ports = ports;
  std::vector<std::unique_ptr<Simulator>> sims;
  std::vector<StationPort> stationPorts;
  for (int i = 1; i <= ports; ++i) {
    auto& sim = sims.emplace_back(std::make_unique<Simulator>());
    if (!sim->Start(error)) return std::nullopt;
    stationPorts.push_back({"sim" + std::to_string(i), sim->port()});
  }

  QTemporaryDir settings;
  {
    // The window's own engine lists no port and so connects to nothing.
    SerialLink link;
    link.SetDiscoveryEnabled(false);
    WindowOptions options;
    options.settingsFile = settings.filePath(QStringLiteral("tarkonst8.ini"));
    TTarkonSTxPrg window(link, options);
    window.SetStationPorts(stationPorts, true);
    window.AttachSerialLink(link);
    window.resize(1024, 720);
    window.show();
    window.FormShow();
    Engine& engine = window.engine();
    engine.SelectFamily(true);
    if (!engine.ChooseChip(kChip)) {
      error = std::string("the chip ") + kChip + " was not chosen";
      return std::nullopt;
    }
    const FileReport loaded = LoadObjectFile(engine, image.toStdString());
    if (!loaded || engine.job().ObjectLoaded == 0 || loaded.outsideBytes != 0) {
      error = "the object file did not load whole: " + loaded.reason;
      return std::nullopt;
    }

    Station& station = window.station();
    if (station.tiles().size() != static_cast<std::size_t>(ports)) {
      error = "the station view did not open on every port";
      return std::nullopt;
    }
    const auto allWaiting = [&station] {
      return std::all_of(station.tiles().begin(), station.tiles().end(),
                         [](StationTile* tile) { return tile->state() == TileState::Waiting; });
    };
    if (!WaitFor(allWaiting, kIdentifyLimitMs)) {
      error = "not every programmer identified itself:";
      for (StationTile* tile : station.tiles()) {
        error += " " + tile->port().label + "=" + tile->stateText().toStdString();
      }
      return std::nullopt;
    }

    PaintClock paints;
    for (StationTile* tile : station.tiles()) paints.Watch(tile);
    QTimer repaint;
    repaint.setTimerType(Qt::PreciseTimer);
    repaint.setInterval(kRepaintMs);
    QObject::connect(&repaint, &QTimer::timeout, &station, [&station] {
      for (StationTile* tile : station.tiles()) tile->update();
    });
    repaint.start();

    const double cpuStart = CpuSeconds();
    const Clock::time_point wallStart = Clock::now();
    for (int round = 0; round < rounds; ++round) {
      QEventLoop loop;
      QObject::connect(&station, &Station::roundFinished, &loop, &QEventLoop::quit);
      QTimer limit;
      limit.setSingleShot(true);
      QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
      paints.Begin();
      const Clock::time_point start = Clock::now();
      station.StartRound();
      if (station.running()) {
        limit.start(kRoundLimitMs);
        loop.exec();
      }
      const Clock::time_point end = Clock::now();
      figures.gapMs.push_back(paints.End());
      figures.inSight = round == 0 ? paints.inSight() : std::min(figures.inSight, paints.inSight());
      if (station.running()) {
        error = "a round did not end within " + std::to_string(kRoundLimitMs / 1000) + " s";
        return std::nullopt;
      }
      figures.roundMs.push_back(Ms(end - start));
      for (StationTile* tile : station.tiles()) {
        if (tile->state() != TileState::Passed) {
          figures.notes.push_back("round " + std::to_string(round + 1) + ": " + tile->port().label +
                                  " " + tile->stateText().toStdString());
        }
      }
    }
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    figures.cpuSeconds = CpuSeconds() - cpuStart;
    repaint.stop();
    figures.paints = paints.paints();
    for (StationTile* tile : station.tiles()) {
      figures.passed += tile->passed();
      figures.failed += tile->failed();
    }
    // The window goes first: closing its tiles' ports ends the simulators.
  }
  double longestLine = 0;
  for (auto& sim : sims) {
    const std::string said = sim->Stop();
    if (const auto line = LineMs(said)) longestLine = std::max(longestLine, *line);
  }
  figures.lineMsPerRound = longestLine / rounds;
  return figures;
}

void Print(const RunFigures& f, int rounds) {
  std::printf("%d programmer%s, %d rounds: rounds", f.ports, f.ports == 1 ? "" : "s", rounds);
  for (const double ms : f.roundMs) std::printf(" %.0f", ms);
  std::printf(" ms; median %.1f ms (paced line ~%.0f ms a round)\n", Median(f.roundMs),
              f.lineMsPerRound);
  std::printf("  longest paint gap a round:");
  for (const double ms : f.gapMs) std::printf(" %.1f", ms);
  const double maxGap = f.gapMs.empty() ? 0 : *std::max_element(f.gapMs.begin(), f.gapMs.end());
  std::printf(" ms; max %.1f, median %.1f ms (%zu paint events, %zu of %d tiles in sight)\n",
              maxGap, Median(f.gapMs), f.paints, f.inSight, f.ports);
  std::printf(
      "  chips passed %d, failed %d; window process CPU %.2f s in %.2f s (%.0f %% of a "
      "core)\n",
      f.passed, f.failed, f.cpuSeconds, f.wallSeconds,
      f.wallSeconds > 0 ? 100.0 * f.cpuSeconds / f.wallSeconds : 0.0);
  for (const std::string& note : f.notes) std::printf("  note: %s\n", note.c_str());
}

int Main(int argc, char** argv) {
  int many = 8;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--ports" || arg == "--rounds") && i + 1 < argc) {
      (arg == "--ports" ? many : rounds) = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_station [--ports N] [--rounds R]\n");
      return 2;
    }
  }
  if (many < 1 || many > 64 || rounds < 1) {
    std::fprintf(stderr, "bench_station: --ports takes 1 to 64, --rounds at least 1\n");
    return 2;
  }
  QTemporaryDir work;
  const QString image = work.filePath(QStringLiteral("image.bin"));
  {
    // A raw binary loads at the chip's flash start.
    QByteArray bytes(kImageBytes, '\0');
    for (uint32_t i = 0; i < kImageBytes; ++i) {
      bytes[static_cast<int>(i)] = static_cast<char>(i * 7 + (i >> 8) + 3 * (i >> 16));
    }
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "bench_station: cannot write %s\n", qPrintable(image));
      return 1;
    }
  }

  const std::string loadBefore = LoadAverage();
  std::printf("platform %s; cores: %ld online, %d available to this process\n",
              qPrintable(QGuiApplication::platformName()), sysconf(_SC_NPROCESSORS_ONLN),
              CoresAvailable());
  std::printf("load average before: %s\n", loadBefore.c_str());
  std::fflush(stdout);

  std::vector<int> counts{1};
  if (many != 1) counts.push_back(many);
  std::vector<RunFigures> runs;
  for (const int n : counts) {
    std::string error;
    const auto figures = Run(n, rounds, image, error);
    if (!figures) {
      std::fprintf(stderr, "bench_station: %d programmer(s): %s\n", n, error.c_str());
      return 1;
    }
    Print(*figures, rounds);
    std::fflush(stdout);
    runs.push_back(*figures);
  }
  std::printf("load average after: %s\n", LoadAverage().c_str());
  if (runs.size() == 2) {
    const double one = Median(runs[0].roundMs);
    const double gang = Median(runs[1].roundMs);
    const double percent = (gang / one - 1) * 100;
    const double maxGap = *std::max_element(runs[1].gapMs.begin(), runs[1].gapMs.end());
    std::printf("round of %d against a round of 1: %+.1f %% (target: at most +%.0f %%) %s\n", many,
                percent, kRoundTargetPercent, percent <= kRoundTargetPercent ? "met" : "MISSED");
    std::printf(
        "longest paint gap with %d programmers: max %.1f ms, median %.1f ms (target: "
        "under %.0f ms) %s\n",
        many, maxGap, Median(runs[1].gapMs), kGapTargetMs,
        maxGap < kGapTargetMs ? "met" : "MISSED");
  }
  return 0;
}

}  // namespace
}  // namespace tarkon

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  return tarkon::Main(argc, argv);
}

// Measured on this machine, 2027-01, release build, offscreen platform, 15 cores (shared: load
// averages 4.0 to 6.6 over the three runs), 5 rounds a run, 64 KB STM8 chip (paced line about
// 1583 ms a round):
//   round of 1: median 1607.6 / 1603.0 / 1602.8 ms; round of 8: 1609.6 / 1607.2 / 1607.9 ms;
//   8 against 1: +0.1 % / +0.3 % / +0.3 % (target: at most +10 %);
//   longest paint gap with 8 tiles: max 15.9 / 12.4 / 13.1 ms, median 13.2 / 12.2 / 11.9 ms
//   over the rounds (target: under 50 ms); every chip passed. The window's process used 27 %
//   to 31 % of a core during the rounds of 8 (8 % to 10 % for one), most of it in the kernel's
//   poll and pseudo-terminal paths and Qt's software painting.
// Pinned to 2 cores (taskset -c 0,1): +1.0 %, longest paint gap 13.1 ms.
