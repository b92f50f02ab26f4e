// The desktop window under load: how long a process takes to show it, how fast a 2 MB
// hexadecimal view fills and scrolls and marks 10,000 differences, how fast the log takes 10,000
// lines, and how much host time an automatic run of a 1 MB STM32 chip costs through the window,
// against the time its bytes take on the line.
//
// The window runs on the platform the environment names (offscreen when there is no display).
// The start-up is measured on a child process (this program again, with --window-child) that
// builds the window as tarkonst8 does and reports once the window has been painted. The
// automatic run is timed like bench_program_verify: the window's own work (the click, every
// received chunk handed through its link gate, the timer ticks and the repaints they cause)
// is on the clock, the simulated programmer's work is not; the line time counts every request
// and reply byte at 1,000,000 baud with 11 bits a byte.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Format.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "gui/TTarkonSTxPrg.h"
#include "gui/views/DifferenceMarks.h"
#include "sim/SimulatedProgrammer.h"
#include "transport/SerialLink.h"

namespace tarkon {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBitsPerByte = 11.0;  // start bit, 8 data bits, 2 stop bits
constexpr double kBaud = 1'000'000.0;
constexpr double kTickSeconds = 0.010;
constexpr const char* kShown = "shown";

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Holds what the window's engine writes until the bench hands it to the programmer, so that
// the programmer's work stays off the clock.
class DeferredLink : public Link {
 public:
  void Write(std::span<const uint8_t> bytes) override {
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
  }
  bool IsOpen() const override { return m_open; }
  bool Open(std::string_view, std::string&) override { return m_open = true; }
  void Close() override { m_open = false; }
  std::vector<std::string> ListPorts() override { return {"SIM"}; }
  std::vector<uint8_t>& pending() { return m_pending; }

 private:
  std::vector<uint8_t> m_pending;
  bool m_open = false;
};

// A window on the deferred link, connected to the simulated programmer, with its settings in
// a scratch file.
class WindowRig {
 public:
  WindowRig() {
    WindowOptions options;
    options.settingsFile = m_settings.filePath(QStringLiteral("tarkonst8.ini"));
    m_window = std::make_unique<TTarkonSTxPrg>(m_link, options);
    m_window->resize(1024, 720);
    m_window->show();
    m_window->FormShow();
    // Time moves with the line, not with the wall clock.
    m_window->timer1().stop();
    (void)QTest::qWaitForWindowExposed(m_window.get());
    Exchange(false);  // identification
  }

  TTarkonSTxPrg& window() { return *m_window; }
  Engine& engine() { return m_window->engine(); }

  template <typename T>
  T* Find(const char* name) {
    return m_window->findChild<T*>(QString::fromLatin1(name));
  }

  void ShowTab(const char* page) {
    auto* tabs = Find<QTabWidget>("ViewPageCtrl");
    tabs->setCurrentWidget(Find<QWidget>(page));
    QApplication::processEvents();
  }

  // Object data over the chip's flash, as a file load leaves it.
  void LoadPattern(uint32_t bytes) {
    JobState& job = engine().job();
    for (uint32_t i = 0; i < bytes; ++i) {
      job.MainImage[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + 3 * (i >> 16));
    }
    job.ObjectLoaded = 1;
    job.FileStartAddr = static_cast<int32_t>(job.ChipFlashStart);
    job.FileEndAddr = static_cast<int32_t>(job.ChipFlashStart + bytes - 1);
  }

  // A 2048 KB STM32 chip with object data over all of its flash, the flash page shown.
  QTableView* ShowFlashOf2MB() {
    engine().SelectFamily(false);
    engine().ChooseChip("STM32F429ZI");
    LoadPattern(0x200000);
    ShowTab("TabSheetFlash");
    return Find<QTableView>("HexViewer");
  }

  // Passes requests to the programmer and its replies back until nothing more moves. Timed:
  // the window's handling of each chunk and tick, with the events they post, is on the clock,
  // and the timer ticks as the line time passes.
  void Exchange(bool timed) {
    for (;;) {
      std::vector<uint8_t>& out = m_link.pending();
      if (out.empty()) return;
      const std::size_t requestBytes = out.size();
      m_programmer.Receive(out, 0);
      out.clear();
      const auto replies = m_programmer.TakeDue(0);
      if (!timed) {
        for (const auto& chunk : replies) m_window->engine().SPCommReceiveData(chunk);
        QApplication::processEvents();
        continue;
      }
      std::size_t replyBytes = 0;
      for (const auto& chunk : replies) replyBytes += chunk.size();
      lineBytes += requestBytes + replyBytes;
      m_lineSeconds += static_cast<double>(requestBytes + replyBytes) * kBitsPerByte / kBaud;
      Timed([&] {
        for (const auto& chunk : replies) m_window->engine().SPCommReceiveData(chunk);
        while (m_ticks * kTickSeconds < m_lineSeconds) {
          ++m_ticks;
          m_window->engine().Timer1Timer();
        }
        QApplication::processEvents();
      });
    }
  }

  template <typename F>
  void Timed(F&& work) {
    const auto start = Clock::now();
    work();
    host += Clock::now() - start;
  }

  Clock::duration host{};
  std::size_t lineBytes = 0;

 private:
  QTemporaryDir m_settings;
  DeferredLink m_link;
  SimulatedProgrammer m_programmer;
  std::unique_ptr<TTarkonSTxPrg> m_window;
  double m_lineSeconds = 0;
  uint64_t m_ticks = 0;
};

// ---- Process start to window shown ----

// The child: what tarkonst8 does at start-up, then "shown" once the window has been painted.
int RunWindowChild(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir settings;
  SerialLink link;
  WindowOptions options;
  options.settingsFile = settings.filePath(QStringLiteral("tarkonst8.ini"));
  TTarkonSTxPrg window(link, options);
  window.AttachSerialLink(link);
  window.show();
  window.FormShow();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.repaint();
  std::printf("%s\n", kShown);
  std::fflush(stdout);
  link.Close();
  return 0;
}

void BM_WindowShown(benchmark::State& state) {
  for (auto _ : state) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window-child")});
    QByteArray out;
    while (!out.contains(kShown) && child.waitForReadyRead(10000))
      out += child.readAllStandardOutput();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
    child.waitForFinished(10000);
    if (!out.contains(kShown)) {
      state.SkipWithError("the window did not show");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_WindowShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- A 2 MB view filled, then scrolled page by page to its end ----

void BM_HexViewFill2MB(benchmark::State& state) {
  WindowRig rig;
  auto* view = rig.ShowFlashOf2MB();
  const HexViewLayout layout = RangeViewLayout(0x08000000, 0x081FFFFF, true);
  for (auto _ : state) {
    rig.window().presenter().ShowHexView(HexViewId::Flash, HexViewLayout{});
    QApplication::processEvents();
    const auto start = Clock::now();
    rig.window().presenter().ShowHexView(HexViewId::Flash, layout);
    QApplication::processEvents();  // the view lays itself out again after the reset
    view->viewport()->repaint();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["rows"] = view->model()->rowCount();
}
BENCHMARK(BM_HexViewFill2MB)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_HexViewScroll2MB(benchmark::State& state) {
  WindowRig rig;
  auto* view = rig.ShowFlashOf2MB();
  rig.window().presenter().ShowHexView(HexViewId::Flash,
                                       RangeViewLayout(0x08000000, 0x081FFFFF, true));
  QApplication::processEvents();
  QScrollBar* bar = view->verticalScrollBar();
  if (bar->maximum() == 0) {
    state.SkipWithError("the view does not scroll");
    return;
  }
  double slowestPage = 0;
  int pages = 0;
  for (auto _ : state) {
    bar->setValue(0);
    const auto start = Clock::now();
    pages = 0;
    for (int value = 0;; value += bar->pageStep()) {
      const auto pageStart = Clock::now();
      bar->setValue(std::min(value, bar->maximum()));
      view->viewport()->repaint();
      slowestPage = std::max(slowestPage, Seconds(Clock::now() - pageStart));
      ++pages;
      if (value >= bar->maximum()) break;
    }
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["pages"] = pages;
  state.counters["slowest_page_ms"] = slowestPage * 1e3;
  state.counters["last_row_shown"] =
      view->rowAt(view->viewport()->height() - 1) == view->model()->rowCount() - 1;
}
BENCHMARK(BM_HexViewScroll2MB)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- 10,000 differences a compare saw, marked in a 2 MB view ----

void BM_MarkDifferences10000In2MB(benchmark::State& state) {
  WindowRig rig;
  auto* view = rig.ShowFlashOf2MB();
  rig.window().presenter().ShowHexView(HexViewId::Flash,
                                       RangeViewLayout(0x08000000, 0x081FFFFF, true));
  QApplication::processEvents();
  // Spread over the whole view, so that the page shown holds marks too.
  constexpr uint32_t kDifferences = 10000;
  std::vector<DataDifference> differences;
  for (uint32_t i = 0; i < kDifferences; ++i) {
    const uint32_t address = 0x08000000 + i * (0x200000 / kDifferences) + (i % 16);
    differences.push_back({address, 0x5A, 0xA5, MemoryArea::Flash});
  }
  const DifferencesSeen seen{Operation::Compare, differences, true};
  for (auto _ : state) {
    rig.window().events().OnOperationStarted({Operation::Compare, false});  // clears the marks
    QApplication::processEvents();
    view->viewport()->repaint();
    const auto start = Clock::now();
    rig.window().events().OnDifferencesSeen(seen);
    QApplication::processEvents();
    view->viewport()->repaint();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["marked"] = static_cast<double>(rig.window().differenceMarks().count());
  state.counters["rows"] = view->model()->rowCount();
}
BENCHMARK(BM_MarkDifferences10000In2MB)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// ---- 10,000 log lines ----

void BM_LogLines10000(benchmark::State& state) {
  WindowRig rig;
  auto* memo = rig.Find<QPlainTextEdit>("InfoMemo");
  int line = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < 10000; ++i, ++line) {
      rig.window().presenter().AppendLog(Format(">芯片 ：第 %d 行 Main Flash编程成功！", line));
    }
    QApplication::processEvents();
    memo->viewport()->repaint();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["lines_kept"] = memo->document()->blockCount();
}
BENCHMARK(BM_LogLines10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- A 1 MB STM32 automatic run through the window ----

void BM_AutoRunStm32_1MB(benchmark::State& state) {
  WindowRig rig;
  if (rig.engine().job().DeviceConnected == 0) {
    state.SkipWithError("the simulated programmer was not identified");
    return;
  }
  rig.engine().SelectFamily(false);
  rig.engine().ChooseChip("STM32F103ZG");  // 1024 KB
  rig.LoadPattern(rig.engine().job().FlashSizeKB * 1024U);
  rig.window().presenter().ShowHexView(
      HexViewId::Flash,
      RangeViewLayout(rig.engine().job().RangeStart, rig.engine().job().RangeEnd, true));
  auto* start = rig.Find<QAbstractButton>("AutoSpdBtn");
  double host = 0, line = 0;
  int runs = 0;
  for (auto _ : state) {
    rig.host = {};
    rig.lineBytes = 0;
    rig.Timed([&] {
      start->click();
      QApplication::processEvents();
    });
    rig.Exchange(true);
    if (rig.engine().outcome() != OperationOutcome::Succeeded) {
      state.SkipWithError("the automatic run did not succeed");
      return;
    }
    state.SetIterationTime(Seconds(rig.host));
    host += Seconds(rig.host);
    line += static_cast<double>(rig.lineBytes) * kBitsPerByte / kBaud;
    ++runs;
  }
  if (runs == 0) return;
  state.counters["host_ms"] = host / runs * 1e3;
  state.counters["line_ms"] = line / runs * 1e3;
  state.counters["host_share_pct"] = 100.0 * host / line;
}
BENCHMARK(BM_AutoRunStm32_1MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarkon

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (argc > 1 && std::strcmp(argv[1], "--window-child") == 0) {
    return tarkon::RunWindowChild(argc, argv);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
