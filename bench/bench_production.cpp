// The window's production page over a journal of 100,000 chips, every one in the shift shown
// (the worst case: all of them read by the figures' query): the page opened and painted with
// its first rows, and one chip's end taken in and painted. An SQLite journal in the temporary
// directory, as on a station's local disk. Run with QT_QPA_PLATFORM=offscreen where there is
// no display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "gui/journal/ProductionPage.h"
#include "journal/ProductionJournal.h"
#include "journal/SqliteStore.h"

namespace {

using namespace tarkon;

constexpr int kRows = 100'000;

// A journal of kRows chips over the last 11 hours, one in ten failed.
struct BigJournal {
  QTemporaryDir dir;
  std::string path = dir.filePath(QStringLiteral("line.db")).toStdString();
  std::unique_ptr<journal::JournalStore> store;
  std::unique_ptr<journal::Journal> reader;
  int64_t now = QDateTime::currentMSecsSinceEpoch();

  BigJournal() {
    std::string error;
    journal::FailureKind kind = journal::FailureKind::None;
    store = journal::OpenSqliteStore(path, journal::StoreUse::Station, error, kind);
    if (!store) return;
    store->Begin();
    const int64_t span = 11 * journal::kHourMs;
    for (int i = 0; i < kRows; ++i) AddChip(now - span + span * i / kRows, i % 10 == 0);
    store->Commit();
    reader = journal::Journal::Open(path, error);
  }
  int64_t AddChip(int64_t startedMs, bool failed) {
    journal::NewRow row;
    row.startedMs = startedMs;
    row.host = "line-1";
    row.pid = 1;
    row.job.chip = "STM8S105C6";
    const auto id = store->InsertRow(row);
    journal::ChipEnd end;
    end.result = failed ? journal::ChipResult::Failed : journal::ChipResult::Passed;
    end.resultCode = failed ? 0x45 : 0;
    store->EndRow(*id, end, startedMs + 2500);
    return *id;
  }
};

BigJournal& Journal() {
  static BigJournal journal;
  return journal;
}

void BM_ProductionPageOpen(benchmark::State& state) {
  BigJournal& big = Journal();
  if (!big.reader) {
    state.SkipWithError("no journal");
    return;
  }
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    ProductionPage page([&big] { return big.reader.get(); });
    page.resize(900, 400);
    page.show();  // reads it all
    QApplication::processEvents();
    page.repaint();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
    if (page.rows().rowCount() < kRows) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_ProductionPageOpen)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ProductionChipEnds(benchmark::State& state) {
  BigJournal& big = Journal();
  if (!big.reader) {
    state.SkipWithError("no journal");
    return;
  }
  ProductionPage page([&big] { return big.reader.get(); });
  page.resize(900, 400);
  page.show();
  QApplication::processEvents();
  for (auto _ : state) {
    const int64_t id = big.AddChip(QDateTime::currentMSecsSinceEpoch(), false);
    QElapsedTimer clock;
    clock.start();
    page.ChipEnded(id);
    page.repaint();
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) * 1e-9);
  }
}
BENCHMARK(BM_ProductionChipEnds)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
