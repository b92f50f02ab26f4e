// What the production journal costs a chip: reserving its serial number and recording its
// start, then its end, each a durable transaction (the journal syncs every commit to disk).
// The SQLite journal lives in the temporary directory, as on the line it would live on a local
// disk; the PostgreSQL one on the server TARKON_TEST_POSTGRES names (its postgres database),
// when set: scripts/with-postgres.sh -o fsync=on -o synchronous_commit=on bench_journal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "journal/ProductionJournal.h"

namespace {

void ChipsInto(benchmark::State& state, const std::string& location) {
  std::string error;
  if (!tarkon::journal::Journal::Initialize(location, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto journal = tarkon::journal::Journal::Open(location, error);
  std::optional<tarkon::journal::Sequence> sequence;
  if (journal) sequence = journal->CurrentSequence(error);
  if (!journal || !journal->SetSequence(sequence ? sequence->next : 1, 1, error)) {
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
}

void JournalPerChipSqlite(benchmark::State& state) {
  char pattern[] = "/var/tmp/tarkon-bench-journal-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path dir = pattern;
  ChipsInto(state, (dir / "line.db").string());
  std::filesystem::remove_all(dir);
}
BENCHMARK(JournalPerChipSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void JournalPerChipPostgres(benchmark::State& state) {
  const char* server = std::getenv("TARKON_TEST_POSTGRES");
  if (server == nullptr || *server == 0) {
    state.SkipWithError("TARKON_TEST_POSTGRES unset: no server");
    return;
  }
  ChipsInto(state, std::string(server) + "/postgres");
}
BENCHMARK(JournalPerChipPostgres)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
