// What the production journal costs a chip: reserving its serial number and recording its
// start, then its end, each a durable transaction (the journal syncs every commit to disk).
// The journal lives in the temporary directory, as on the line it would live on a local disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "journal/ProductionJournal.h"

namespace {

void JournalPerChip(benchmark::State& state) {
  char pattern[] = "/var/tmp/tarkon-bench-journal-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path dir = pattern;
  std::string error;
  auto journal = tarkon::journal::Journal::Open((dir / "line.db").string(), error);
  if (!journal || !journal->SetSequence(1, 1, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  tarkon::journal::ChipStart job;
  job.port = "/dev/ttyACM0";
  job.programmer = "TARKONST8-PRG";
  job.chip = "STM32F103ZG";
  job.objectFile = "firmware.hex";
  job.flashChecksum = 0x12345678;
  for (auto _ : state) {
    const auto started = journal->BeginChip(job, true, error);
    if (!started ||
        !journal->FinishChip(started->id, tarkon::journal::ChipResult::Passed, 0, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  journal.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(JournalPerChip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
