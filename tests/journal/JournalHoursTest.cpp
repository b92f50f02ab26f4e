// A production overview of a journal: figures per clock hour, failures by reason, the newest
// rows a page at a time and a station's rows alone, on both stores, from rows whose times the
// test chooses (written through the store itself).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "journal/JournalQueries.h"
#include "journal/PostgresStore.h"
#include "journal/PostgresTestServer.h"
#include "journal/ProductionJournal.h"
#include "journal/SqliteStore.h"

namespace tarkon::journal {
namespace {

namespace fs = std::filesystem;

// Lies exactly on an hour, so the offsets below show the hour directly: 50 minutes falls in 06:00,
// 125 in 08:00 and 181 in 09:00. No row falls in 07:00, which tests the gap.
constexpr int64_t kH0 = 1773468000000;  // 2026-03-14 06:00 UTC
constexpr int64_t kMinute = 60'000;

// One row to write. The code matters for the failed row, whose figures name it, and the host
// decides which process the row claims to belong to.
struct GivenRow {
  int64_t startedMs;
  const char* host;  // nullptr: this machine, in a process that is gone
  ChipResult result;
  int code;
};

// In the order the rows are written: ids follow it.
const GivenRow kRows[] = {
    {kH0 - 30 * kMinute, "A", ChipResult::Passed, 0},  // before the shift
    {kH0 + 10 * kMinute, "A", ChipResult::Passed, 0},
    {kH0 + 20 * kMinute, "A", ChipResult::Failed, 0x45},
    {kH0 + 50 * kMinute, "B", ChipResult::Passed, 0},
    {kH0 + 125 * kMinute, "A", ChipResult::Passed, 0},
    {kH0 + 126 * kMinute, "A", ChipResult::TimedOut, 0},
    {kH0 + 127 * kMinute, "B", ChipResult::Passed, 0},
    {kH0 + 181 * kMinute, nullptr, ChipResult::Running, 0},  // its station died mid-chip
};

// The buffer starts zeroed and gethostname gets one byte less than its size, so the name ends in a
// zero even if it is cut short.
std::string ThisHost() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// Starts a child that exits at once and waits for it, so the returned id belongs to a process that
// has ended and been reaped. _exit keeps the child from running the test program's exit handlers
// or flushing its buffers a second time.
int64_t GonePid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

enum class Store { Sqlite, Postgres };

// Runs each test on both stores with the same rows. Whether m_database is set tells the other
// methods which store is in use.
class JournalHours : public ::testing::TestWithParam<Store> {
 protected:
  void SetUp() override {
    if (GetParam() == Store::Postgres) {
      TARKON_NEED_POSTGRES();
      m_database = std::make_unique<pgtest::TestDatabase>();
      ASSERT_EQ(m_database->error(), "");
      std::string error;
      // A server database is initialized before a station opens it. The SQLite branch has no such
      // step, as opening the store creates line.db in the new directory.
      ASSERT_TRUE(Journal::Initialize(m_database->location(), error)) << error;
    } else {
      // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
      char pattern[] = "/tmp/tarkon-hours-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      m_dir = pattern;
    }
    // A failed ASSERT inside WriteRows returns from WriteRows alone; this wrapper also ends SetUp,
    // so the test body does not run on half the rows.
    ASSERT_NO_FATAL_FAILURE(WriteRows());
  }
  void TearDown() override {
    // Empty for Postgres or when mkdtemp failed, as gtest calls TearDown even after a fatal
    // failure in SetUp.
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }
  std::string Location() const {
    return m_database ? m_database->location() : (m_dir / "line.db").string();
  }
  // Written by a station that then closes: on a server its lock goes with it.
  void WriteRows() {
    std::string error;
    FailureKind kind = FailureKind::None;
    auto store = m_database ? OpenPostgresStore(Location(), StoreUse::Station, error, kind)
                            : OpenSqliteStore(Location(), StoreUse::Station, error, kind);
    ASSERT_TRUE(store) << error;
    const int64_t gone = GonePid();
    for (const GivenRow& given : kRows) {
      NewRow row;
      row.startedMs = given.startedMs;
      row.host = given.host ? given.host : ThisHost();
      // Every row with a named host is ended below, so its process id has no effect. The row on
      // this machine stays open, and its dead process is what marks it as abandoned.
      row.pid = given.host ? 1 : gone;
      row.job.chip = "STM8S105C6";
      const auto id = store->InsertRow(row);
      ASSERT_TRUE(id) << store->FailureReason();
      // Without EndRow the row stays open, as a station that died in the middle of a chip leaves
      // it.
      if (given.result == ChipResult::Running) continue;
      ChipEnd end;
      end.result = given.result;
      end.resultCode = given.code;
      ASSERT_TRUE(store->EndRow(*id, end, given.startedMs + 5000)) << store->FailureReason();
    }
  }
  // Returns null on failure after recording it, so each caller has to check the pointer before
  // use.
  std::unique_ptr<Journal> Reader() {
    std::string error;
    auto journal = Journal::OpenForReading(Location(), error);
    EXPECT_TRUE(journal) << error;
    return journal;
  }

  fs::path m_dir;
  std::unique_ptr<pgtest::TestDatabase> m_database;
};

std::string StoreName(const ::testing::TestParamInfo<Store>& store) {
  return store.param == Store::Sqlite ? "Sqlite" : "Postgres";
}
INSTANTIATE_TEST_SUITE_P(Stores, JournalHours, ::testing::Values(Store::Sqlite, Store::Postgres),
                         StoreName);

TEST_P(JournalHours, FiguresCountEachHoursChipsAndAGoneStationsChipAsAbandoned) {
  auto journal = Reader();
  ASSERT_TRUE(journal);
  std::string error;
  const auto figures = journal->ReadFigures({kH0, ""}, error);
  ASSERT_TRUE(figures) << error;
  // Eight rows less the one 30 minutes before kH0. Passed are those at 10, 50, 125 and 127
  // minutes; the other three appear below by reason.
  EXPECT_EQ(figures->chips, 7);
  EXPECT_EQ(figures->passed, 4);
  EXPECT_EQ(figures->failedBy,
            (std::map<std::string, int>{
                {"abandoned", 1}, {"failed (result code 0x45)", 1}, {"timed out", 1}}));
  ASSERT_EQ(figures->hours.size(), 3U) << "the hour without chips is not one of them";
  const int64_t starts[] = {kH0, kH0 + 2 * kHourMs, kH0 + 3 * kHourMs};
  // The rows at 10, 20 and 50 minutes, then 125, 126 and 127, then the open one at 181, which
  // counts as a chip but not as passed.
  const int chips[] = {3, 3, 1};
  const int passed[] = {2, 2, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(figures->hours[i].hourMs, starts[i]) << i;
    EXPECT_EQ(figures->hours[i].chips, chips[i]) << i;
    EXPECT_EQ(figures->hours[i].passed, passed[i]) << i;
  }
  EXPECT_NEAR(*figures->YieldPercent(), 100.0 * 4 / 7, 1e-9);
  // Divides by the three hours that have chips, not by the four clock hours from 06:00 to 09:00.
  EXPECT_NEAR(*figures->ChipsPerHour(), 7.0 / 3, 1e-9);

  const std::string table = DescribeHours(*figures);
  EXPECT_NE(table.find("Hour (UTC)"), std::string::npos) << table;
  EXPECT_NE(table.find("2026-03-14 06:00         3       2       1   66.7%"), std::string::npos)
      << table;
  // The table fills in the hour that the figures leave out, with a dash for the yield since there
  // is nothing to divide by.
  EXPECT_NE(table.find("2026-03-14 07:00         0       0       0       -"), std::string::npos)
      << table;
  // The failed column counts the timed out and the abandoned chip too: 1 + 1 + 1 = 3, and 4 of 7
  // is 57.1%.
  EXPECT_NE(table.find("Total                    7       4       3   57.1%"), std::string::npos)
      << table;

  // One station's rows alone; a shift with nothing in it.
  const auto stationB = journal->ReadFigures({kH0, "B"}, error);
  ASSERT_TRUE(stationB) << error;
  EXPECT_EQ(stationB->chips, 2);
  EXPECT_EQ(stationB->passed, 2);
  EXPECT_TRUE(stationB->failedBy.empty());
  const auto later = journal->ReadFigures({kH0 + 10 * kHourMs, ""}, error);
  ASSERT_TRUE(later) << error;
  EXPECT_EQ(later->chips, 0);
  // Without chips both figures have no value, which keeps an empty shift apart from a yield of 0%.
  EXPECT_FALSE(later->YieldPercent());
  EXPECT_FALSE(later->ChipsPerHour());
}

TEST_P(JournalHours, NewestRowsComeAPageAtATime) {
  auto journal = Reader();
  ASSERT_TRUE(journal);
  std::string error;
  EXPECT_EQ(journal->CountRows({kH0, ""}, error), 7) << error;
  // From time 0 the row before the shift counts as well: four rows of A in the shift and that one
  // make five.
  EXPECT_EQ(journal->CountRows({0, "A"}, error), 5) << error;

  const auto first = journal->NewestRows({kH0, ""}, 0, 3, error);
  ASSERT_EQ(first.size(), 3U) << error;
  EXPECT_EQ(first[0].startedMs, kRows[7].startedMs);
  EXPECT_EQ(first[0].result, ChipResult::Abandoned) << "its station is gone";
  EXPECT_EQ(first[1].startedMs, kRows[6].startedMs);
  EXPECT_EQ(first[2].result, ChipResult::TimedOut);
  // Skips five of the seven rows, newest first, and asks for three; kRows[2] and kRows[1] are
  // left.
  const auto last = journal->NewestRows({kH0, ""}, 5, 3, error);
  ASSERT_EQ(last.size(), 2U) << "what is left of the shift";
  EXPECT_EQ(last[0].resultCode, 0x45);
  EXPECT_EQ(last[1].startedMs, kRows[1].startedMs);
  EXPECT_EQ(journal->NewestRows({kH0, "B"}, 0, 10, error).size(), 2U);

  const auto one = journal->Attempt(first[1].id, error);
  ASSERT_TRUE(one) << error;
  EXPECT_EQ(one->host, "B");
  EXPECT_FALSE(journal->Attempt(first[0].id + 100, error)) << "no such row";
  // An id without a row gives no result and leaves the error empty, so a caller can tell it from a
  // failed read.
  EXPECT_EQ(error, "");

  EXPECT_EQ(journal->Stations(error), (std::vector<std::string>{"A", "B", ThisHost()}));
}

TEST_P(JournalHours, SummaryYieldIsThePassedShareAndItsRateCountsOnlyHoursWithChips) {
  std::string error;
  auto journal = Journal::Open(Location(), error);  // closes the gone station's row
  ASSERT_TRUE(journal) << error;
  const Summary summary = Summarize(journal->Attempts(error));
  EXPECT_EQ(summary.chips, 8);
  // All eight rows count here, with no start time, so 05:00 joins 06:00, 08:00 and 09:00. That
  // gives 5 of 8 passed, 62.5%, and 8 / 4 = 2.0 chips per hour.
  EXPECT_EQ(summary.hoursWithChips, 4);
  const std::string text = DescribeSummary(summary);
  EXPECT_NE(text.find("Yield: 62.5% (5 of 8 chips passed)"), std::string::npos) << text;
  EXPECT_NE(text.find("Chips per hour: 2.0 (over 4 hours with chips)"), std::string::npos) << text;
  EXPECT_NE(DescribeSummary(Summary{}).find("Yield: no chips yet"), std::string::npos);
}

}  // namespace
}  // namespace tarkon::journal
