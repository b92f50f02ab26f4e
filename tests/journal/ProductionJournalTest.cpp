// The production journal: the serial-number sequence across processes, crashes and full
// disks, the rows, and what the summary and the CSV make of them. The journal's rules are
// tested on both stores, an SQLite file and a database on the PostgreSQL server of ./test.
#include "journal/ProductionJournal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "journal/PostgresTestServer.h"

namespace tarkon::journal {
namespace {

namespace fs = std::filesystem;

enum class Store { Sqlite, Postgres };

ChipStart Job() {
  ChipStart job;
  job.port = "/dev/ttyACM0";
  job.programmer = "TARKONST8-PRG";
  job.chip = "STM8S105C6";
  job.objectFile = "fw.hex";
  job.flashChecksum = 0x1234;
  return job;
}

// Runs body in a child process and returns its exit status (or -signal).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// A child that opens the journal, begins a chip and waits in the middle of it until killed.
class StationInMidChip {
 public:
  explicit StationInMidChip(const std::string& location) {
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      std::string error;
      auto journal = Journal::Open(location, error);
      if (!journal || !journal->BeginChip(Job(), true, error)) _exit(1);
      (void)!write(ready[1], "x", 1);
      pause();
      _exit(0);
    }
    char byte = 0;
    m_ready = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
  }
  ~StationInMidChip() { Kill(); }
  bool ready() const { return m_ready; }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
  }

 private:
  pid_t m_pid = 0;
  bool m_ready = false;
};

class JournalTest : public ::testing::TestWithParam<Store> {
 protected:
  void SetUp() override {
    if (GetParam() == Store::Postgres) {
      TARKON_NEED_POSTGRES();
      m_database = std::make_unique<pgtest::TestDatabase>();
      ASSERT_EQ(m_database->error(), "");
      std::string error;
      ASSERT_TRUE(Journal::Initialize(m_database->location(), error)) << error;
      return;
    }
    char pattern[] = "/tmp/tarkon-journal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }

  std::string Location() const {
    return m_database ? m_database->location() : (m_dir / "line.db").string();
  }
  std::unique_ptr<Journal> OpenOk() {
    std::string error;
    auto journal = Journal::Open(Location(), error);
    EXPECT_TRUE(journal) << error;
    return journal;
  }
  void Seed(uint32_t first) {
    std::string error;
    ASSERT_TRUE(OpenOk()->SetSequence(first, 1, error)) << error;
  }

  fs::path m_dir;
  std::unique_ptr<pgtest::TestDatabase> m_database;
};

std::string StoreName(const ::testing::TestParamInfo<Store>& store) {
  return store.param == Store::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(Stores, JournalTest, ::testing::Values(Store::Sqlite, Store::Postgres),
                         StoreName);

TEST_P(JournalTest, SequenceIsSeededOnceAndNeverGoesBack) {
  auto journal = OpenOk();
  std::string error;
  EXPECT_FALSE(journal->BeginChip(Job(), true, error));
  EXPECT_NE(error.find("--sn"), std::string::npos) << error;
  EXPECT_FALSE(journal->SetSequence(std::nullopt, 1, error)) << "nothing to continue from";

  ASSERT_TRUE(journal->SetSequence(0x1000, 2, error)) << error;
  const auto a = journal->BeginChip(Job(), true, error);
  const auto b = journal->BeginChip(Job(), true, error);
  const auto unnumbered = journal->BeginChip(Job(), false, error);
  ASSERT_TRUE(a && b && unnumbered) << error;
  EXPECT_EQ(a->serial, 0x1000U);
  EXPECT_EQ(b->serial, 0x1002U);
  EXPECT_FALSE(unnumbered->serial);

  // A later run continues; a first number below the journal's next is refused and changes
  // nothing, one at or above it is taken.
  journal.reset();
  journal = OpenOk();
  EXPECT_FALSE(journal->SetSequence(0x1003, 1, error));
  EXPECT_EQ(journal->failureKind(), FailureKind::Usage);
  EXPECT_NE(error.find("0x00001003 is below the production journal's next number, 0x00001004"),
            std::string::npos)
      << error;
  ASSERT_TRUE(journal->SetSequence(std::nullopt, 1, error)) << error;
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0x1004U);
  ASSERT_TRUE(journal->SetSequence(0x2000, 1, error)) << error;
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0x2000U);
  EXPECT_FALSE(journal->SetSequence(std::nullopt, 0, error));
}

TEST_P(JournalTest, LastNumberIsHandedOutOnceThenTheSequenceIsExhausted) {
  auto journal = OpenOk();
  std::string error;
  ASSERT_TRUE(journal->SetSequence(0xFFFFFFFE, 1, error));
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0xFFFFFFFEU);
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0xFFFFFFFFU);
  EXPECT_FALSE(journal->BeginChip(Job(), true, error));
  EXPECT_NE(error.find("every serial number"), std::string::npos) << error;
}

// A gang round's chips take the next numbers in one go, or none when the sequence cannot give
// them all.
TEST_P(JournalTest, RoundTakesConsecutiveNumbersOrNone) {
  auto journal = OpenOk();
  std::string error;
  ASSERT_TRUE(journal->SetSequence(0xFFFFFFF0, 4, error)) << error;
  const std::vector<ChipStart> three(3, Job());
  const auto round = journal->BeginChips(three, true, error);
  ASSERT_TRUE(round) << error;
  ASSERT_EQ(round->size(), 3U);
  EXPECT_EQ((*round)[0].serial, 0xFFFFFFF0U);
  EXPECT_EQ((*round)[1].serial, 0xFFFFFFF4U);
  EXPECT_EQ((*round)[2].serial, 0xFFFFFFF8U);
  EXPECT_TRUE((*round)[0].id != (*round)[1].id && (*round)[1].id != (*round)[2].id);

  EXPECT_FALSE(journal->BeginChips(std::vector<ChipStart>(2, Job()), true, error));
  EXPECT_EQ(journal->failureKind(), FailureKind::Usage);
  EXPECT_NE(error.find("fewer serial numbers left"), std::string::npos) << error;
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0xFFFFFFFCU) << "none was taken";
  EXPECT_EQ(journal->Attempts(error).size(), 4U);
}

// Stations reserving a round of five at a time race with stations reserving one at a time.
TEST_P(JournalTest, RacingRoundsAndSingleChipsNeverShareANumber) {
  ASSERT_NO_FATAL_FAILURE(Seed(1));
  constexpr int kStations = 4;
  constexpr int kEach = 40;
  std::vector<pid_t> children;
  for (int c = 0; c < kStations; ++c) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      auto journal = Journal::Open(Location(), error);
      if (!journal) _exit(10);
      const std::size_t round = c % 2 == 0 ? 5 : 1;
      for (int i = 0; i < kEach; i += static_cast<int>(round)) {
        const auto started = journal->BeginChips(std::vector<ChipStart>(round, Job()), true, error);
        if (!started || started->size() != round) _exit(11);
        for (const auto& chip : *started) {
          if (!journal->FinishChip(chip.id, ChipResult::Passed, 0, error)) _exit(12);
        }
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::string error;
  std::set<uint32_t> serials;
  const auto attempts = OpenOk()->Attempts(error);
  for (const auto& attempt : attempts) serials.insert(*attempt.serial);
  constexpr unsigned kAll = kStations * kEach;
  EXPECT_EQ(attempts.size(), kAll);
  EXPECT_EQ(serials.size(), kAll) << "a number went to two chips";
  EXPECT_EQ(*serials.rbegin(), kAll) << "a number was skipped";
}

// Four stations reserve at the same instants; every seventh chip of each fails.
TEST_P(JournalTest, FourRacingStationsNeverHandOutTheSameNumber) {
  ASSERT_NO_FATAL_FAILURE(Seed(1));
  constexpr int kStations = 4;
  constexpr int kEach = 50;
  std::vector<pid_t> children;
  for (int c = 0; c < kStations; ++c) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      auto journal = Journal::Open(Location(), error);
      if (!journal) _exit(10);
      for (int i = 0; i < kEach; ++i) {
        const auto started = journal->BeginChip(Job(), true, error);
        const ChipResult result = i % 7 == 3 ? ChipResult::Failed : ChipResult::Passed;
        if (!started || !journal->FinishChip(started->id, result, 0, error)) _exit(11);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::string error;
  const auto attempts = OpenOk()->Attempts(error);
  std::set<uint32_t> serials;
  int used = 0;
  int voided = 0;
  for (const auto& attempt : attempts) {
    serials.insert(*attempt.serial);
    used += attempt.result == ChipResult::Passed;
    voided += attempt.SerialVoid();
  }
  constexpr unsigned kAll = kStations * kEach;
  EXPECT_EQ(attempts.size(), kAll);
  EXPECT_EQ(serials.size(), kAll) << "a number went to two chips";
  EXPECT_EQ(*serials.begin(), 1U);
  EXPECT_EQ(*serials.rbegin(), kAll) << "a number was skipped";
  EXPECT_EQ(used + voided, static_cast<int>(kAll));
  EXPECT_EQ(voided, kStations * 7) << "chips 3, 10, ..., 45 of each station failed";
}

TEST_P(JournalTest, KilledStationsChipIsVoidedALiveStationsIsLeftOpen) {
  ASSERT_NO_FATAL_FAILURE(Seed(500));
  StationInMidChip killed(Location());
  ASSERT_TRUE(killed.ready());
  StationInMidChip live(Location());
  ASSERT_TRUE(live.ready());
  killed.Kill();

  auto journal = OpenOk();
  std::string error;
  const auto attempts = journal->Attempts(error);
  ASSERT_EQ(attempts.size(), 2U) << error;
  EXPECT_EQ(attempts[0].serial, 500U);
  EXPECT_EQ(attempts[0].result, ChipResult::Abandoned);
  EXPECT_TRUE(attempts[0].SerialVoid());
  EXPECT_EQ(attempts[1].serial, 501U);
  EXPECT_EQ(attempts[1].result, ChipResult::Running) << "the live station's chip is its own";
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 502U);
}

TEST_P(JournalTest, SummaryAndCsvTellEveryChip) {
  auto journal = OpenOk();
  std::string error;
  ASSERT_TRUE(journal->SetSequence(0x10, 1, error));
  const std::pair<ChipResult, int> outcomes[] = {
      {ChipResult::Passed, 0},   {ChipResult::Failed, 0x2C},   {ChipResult::Passed, 0},
      {ChipResult::TimedOut, 0}, {ChipResult::LineDropped, 0}, {ChipResult::Passed, 0}};
  for (const auto& [result, code] : outcomes) {
    ChipStart job = Job();
    job.objectFile = "fw, \"final\".hex";
    job.programmerSerial = "TK0042";
    const auto started = journal->BeginChip(job, true, error);
    ChipEnd end;
    end.result = result;
    end.resultCode = code;
    if (code != 0) end.verifyAddress = 0x8123;
    ASSERT_TRUE(started && journal->FinishChip(started->id, end, error)) << error;
  }
  const auto attempts = Journal::OpenForReading(Location(), error)->Attempts(error);
  const Summary summary = Summarize(attempts);
  EXPECT_EQ(summary.chips, 6);
  EXPECT_EQ(summary.passed, 3);
  EXPECT_EQ(summary.voidSerials, 3);
  EXPECT_EQ(summary.firstSerial, 0x10U);
  EXPECT_EQ(summary.lastSerial, 0x15U);
  const std::string text = DescribeSummary(summary);
  EXPECT_NE(text.find("Chips: 6 (3 passed, 3 failed)"), std::string::npos) << text;
  EXPECT_NE(text.find("failed (result code 0x2C) 1"), std::string::npos) << text;
  EXPECT_NE(text.find("line dropped 1"), std::string::npos) << text;
  EXPECT_NE(text.find("timed out 1"), std::string::npos) << text;
  EXPECT_NE(text.find("0x00000010 to 0x00000015 (3 void)"), std::string::npos) << text;
  EXPECT_NE(text.find("Yield: 50.0% (3 of 6 chips passed)"), std::string::npos) << text;

  std::ostringstream csv;
  WriteCsv(attempts, csv);
  std::istringstream lines(csv.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("id,started,ended,duration_ms,port,", 0), 0U);
  std::getline(lines, line);
  EXPECT_NE(line.find(",\"fw, \"\"final\"\".hex\",0x00001234,0x00000000,0x00000010,used,passed,0,"),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(",TK0042,"), std::string::npos) << line;
  std::getline(lines, line);
  EXPECT_NE(line.find(",0x00000011,void,failed,44,"), std::string::npos) << line;
  EXPECT_NE(line.find(",0x00008123,"), std::string::npos) << line;
}

// The embedded store's own cases: files on a disk.
class SqliteJournalTest : public JournalTest {};
INSTANTIATE_TEST_SUITE_P(File, SqliteJournalTest, ::testing::Values(Store::Sqlite), StoreName);

TEST_P(SqliteJournalTest, JournalThatCannotBeWrittenRefusesTheNextChipAndIsStillRead) {
  ASSERT_NO_FATAL_FAILURE(Seed(1));
  {
    auto journal = OpenOk();
    std::string error;
    const auto started = journal->BeginChip(Job(), true, error);
    ASSERT_TRUE(started && journal->FinishChip(started->id, ChipResult::Passed, 0, error));
  }
  // The journal cannot grow (as on a full disk): no chip may start, and the message says why;
  // the rows are read all the same.
  const int full = InChild([this] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    auto reader = Journal::OpenForReading(Location(), error);
    if (!reader || reader->Attempts(error).size() != 1 || !error.empty()) return 13;
    // The station fails at its open or at a chip, never with a chip started.
    auto journal = Journal::Open(Location(), error);
    int refused = journal ? 0 : 1;
    for (int i = 0; i < 200 && !refused; ++i) {
      if (!journal->BeginChip(Job(), true, error)) refused = 1;
    }
    return refused && error.find("The production journal " + Location() + " cannot be") == 0 ? 0
                                                                                             : 12;
  });
  EXPECT_EQ(full, 0);

  // A read-only copy in a read-only folder: for a user without write access (root has it
  // everywhere, so as nobody). It is read, and refuses a chip.
  const fs::path copyDir = m_dir / "copy";
  fs::create_directory(copyDir);
  fs::copy_file(Location(), copyDir / "line.db");
  chmod((copyDir / "line.db").c_str(), 0444);
  chmod(copyDir.c_str(), 0555);
  const std::string copy = (copyDir / "line.db").string();
  const int readOnly = InChild([&copy] {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
    std::string error;
    auto reader = Journal::OpenForReading(copy, error);
    if (!reader || reader->Attempts(error).size() != 1 || !error.empty()) return 23;
    auto journal = Journal::Open(copy, error);
    if (journal && journal->BeginChip(Job(), true, error)) return 21;
    return error.find(copy) != std::string::npos ? 0 : 22;
  });
  EXPECT_EQ(readOnly, 0);
  EXPECT_EQ(fs::directory_iterator(copyDir)->path(), copyDir / "line.db") << "nothing written";
  std::string error;
  EXPECT_EQ(OpenOk()->Attempts(error).size(), 1U) << "a refused chip leaves no row";
}

TEST_P(SqliteJournalTest, FilesThatAreNotJournalsAreRefusedUntouched) {
  std::ofstream(Location()) << "serial,chip\n1,STM8S105C6\n";
  std::string error;
  EXPECT_FALSE(Journal::Open(Location(), error));
  EXPECT_NE(error.find(Location()), std::string::npos);
  EXPECT_FALSE(Journal::OpenForReading(Location(), error));
  EXPECT_FALSE(Journal::OpenForReading((m_dir / "none.db").string(), error));
  EXPECT_FALSE(fs::exists(m_dir / "none.db"));
  std::ifstream text(Location());
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(text)), {}), "serial,chip\n1,STM8S105C6\n");
}

// A file written before the traced fields: read as it is, migrated when a station opens it.
TEST_P(SqliteJournalTest, VersionOneFileIsReadAsItIsAndMigratedWhenWritten) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Location().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(
          db,
          "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
          "INSERT INTO meta VALUES ('application', 'tarkonst8-production-journal'), ('format', "
          "'1');"
          "CREATE TABLE sequence (id INTEGER PRIMARY KEY CHECK (id = 1), next INTEGER NOT NULL,"
          " step INTEGER NOT NULL);"
          "INSERT INTO sequence VALUES (1, 8, 1);"
          "CREATE TABLE chips (id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL,"
          " ended_ms INTEGER, host TEXT, pid INTEGER, port TEXT, programmer TEXT, chip TEXT,"
          " object_file TEXT, flash_checksum INTEGER, eeprom_checksum INTEGER,"
          " serial INTEGER UNIQUE, result TEXT NOT NULL, result_code INTEGER NOT NULL DEFAULT 0);"
          "INSERT INTO chips VALUES (1, 1000, 2000, 'old', 1, 'ttyACM0', 'PRG', 'STM8S105C6',"
          " 'fw.hex', 4660, 0, 7, 'passed', 0);",
          nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  const auto before = fs::last_write_time(Location());
  std::string error;
  const auto old = Journal::OpenForReading(Location(), error)->Attempts(error);
  ASSERT_EQ(old.size(), 1U) << error;
  EXPECT_EQ(old[0].serial, 7U);
  EXPECT_EQ(old[0].job.flashChecksum, 0x1234U);
  EXPECT_EQ(fs::last_write_time(Location()), before);

  auto journal = OpenOk();
  ASSERT_TRUE(journal);
  const auto started = journal->BeginChip(Job(), true, error);
  ASSERT_TRUE(started) << error;
  EXPECT_EQ(started->serial, 8U);
  ChipEnd end;
  end.result = ChipResult::Passed;
  end.imageSha256 = std::string(64, 'a');
  end.flashChecksum = 0xBEEF;
  ASSERT_TRUE(journal->FinishChip(started->id, end, error)) << error;
  const auto rows = journal->Attempts(error);
  ASSERT_EQ(rows.size(), 2U) << error;
  EXPECT_EQ(rows[0].host, "old");
  EXPECT_EQ(rows[1].imageSha256, end.imageSha256);
  EXPECT_EQ(rows[1].job.flashChecksum, 0xBEEFU) << "the image's, as the chip got it";
}

}  // namespace
}  // namespace tarkon::journal
