// What the production journal costs a chip: reserving its serial number and recording its
// start, then its end. A start is a durable transaction (the journal syncs it to disk before the
// chip is sent); a gang round reserves all its chips in one. The SQLite journal lives in
// /var/tmp, as on the line it would live on a local disk; the PostgreSQL one on the server
// TARKON_TEST_POSTGRES names (its postgres database), when set:
//   scripts/with-postgres.sh -o fsync=on -o synchronous_commit=on bench_journal
// The server's fsync and synchronous_commit settings are printed in the context above the
// figures. Each figure is the time per chip (a round's time divided by its chips).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  // range(0): the chips of a round (1: one programmer).
  const std::vector<tarkon::journal::ChipStart> round(static_cast<std::size_t>(state.range(0)),
                                                      job);
  tarkon::journal::ChipEnd end;
  end.result = tarkon::journal::ChipResult::Passed;
  end.imageSha256 = std::string(64, 'a');
  for (auto _ : state) {
    const auto started = journal->BeginChips(round, true, error);
    if (!started) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (const auto& chip : *started) {
      if (!journal->FinishChip(chip.id, end, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
  }
  // Seconds per chip, printed with an SI prefix (7.3m: 7.3 ms).
  state.counters["s_per_chip"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
BENCHMARK(JournalPerChipSqlite)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void JournalPerChipPostgres(benchmark::State& state) {
  const char* server = std::getenv("TARKON_TEST_POSTGRES");
  if (server == nullptr || *server == 0) {
    state.SkipWithError("TARKON_TEST_POSTGRES unset: no server");
    return;
  }
  ChipsInto(state, std::string(server) + "/postgres");
}
BENCHMARK(JournalPerChipPostgres)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The server's durability settings, for the context printed above the figures.
void DescribeServer() {
  const char* server = std::getenv("TARKON_TEST_POSTGRES");
  if (server == nullptr || *server == 0) return;
  const std::string location = std::string(server) + "/postgres";
  PGconn* connection = PQconnectdb(location.c_str());
  for (const char* setting : {"fsync", "synchronous_commit", "server_version"}) {
    std::string value = "?";
    if (PQstatus(connection) == CONNECTION_OK) {
      PGresult* result = PQexec(connection, ("SHOW " + std::string(setting)).c_str());
      if (PQresultStatus(result) == PGRES_TUPLES_OK) value = PQgetvalue(result, 0, 0);
      PQclear(result);
    }
    benchmark::AddCustomContext(std::string("postgres_") + setting, value);
  }
  PQfinish(connection);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  DescribeServer();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
