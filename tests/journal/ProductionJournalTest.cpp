// The production journal: the serial-number sequence across processes, crashes and full
// disks, the rows, and what the summary and the CSV make of them.
#include "journal/ProductionJournal.h"

#include <gtest/gtest.h>
#include <signal.h>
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

namespace tarkon::journal {
namespace {

namespace fs = std::filesystem;

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarkon-journal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string Path() const { return (m_dir / "line.db").string(); }
  std::unique_ptr<Journal> OpenOk() {
    std::string error;
    auto journal = Journal::Open(Path(), error);
    EXPECT_TRUE(journal) << error;
    return journal;
  }
  static ChipStart Job() {
    return {"/dev/ttyACM0", "TARKONST8-PRG", "STM8S105C6", "fw.hex", 0x1234, 0};
  }

  fs::path m_dir;
};

// Runs body in a child process and returns its exit status (or -signal).
template <typename Body>
int InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(JournalTest, SequenceIsSeededOnceAndNeverGoesBack) {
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
  EXPECT_NE(error.find("0x00001003 is below the production journal's next number, 0x00001004"),
            std::string::npos)
      << error;
  ASSERT_TRUE(journal->SetSequence(std::nullopt, 1, error)) << error;
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0x1004U);
  ASSERT_TRUE(journal->SetSequence(0x2000, 1, error)) << error;
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0x2000U);
  EXPECT_FALSE(journal->SetSequence(std::nullopt, 0, error));
}

TEST_F(JournalTest, LastNumberIsHandedOutOnceThenTheSequenceIsExhausted) {
  auto journal = OpenOk();
  std::string error;
  ASSERT_TRUE(journal->SetSequence(0xFFFFFFFE, 1, error));
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0xFFFFFFFEU);
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 0xFFFFFFFFU);
  EXPECT_FALSE(journal->BeginChip(Job(), true, error));
  EXPECT_NE(error.find("every serial number"), std::string::npos) << error;
}

TEST_F(JournalTest, TwoProcessesNeverHandOutTheSameNumber) {
  {
    auto journal = OpenOk();
    std::string error;
    ASSERT_TRUE(journal->SetSequence(1, 1, error)) << error;
  }
  constexpr int kEach = 150;
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      auto journal = Journal::Open(Path(), error);
      if (!journal) _exit(10);
      for (int i = 0; i < kEach; ++i) {
        const auto started = journal->BeginChip(Job(), true, error);
        if (!started || !journal->FinishChip(started->id, ChipResult::Passed, 0, error)) _exit(11);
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
  for (const auto& attempt : attempts) serials.insert(*attempt.serial);
  EXPECT_EQ(attempts.size(), 2U * kEach);
  EXPECT_EQ(serials.size(), 2U * kEach) << "a number went to two chips";
  EXPECT_EQ(*serials.begin(), 1U);
  EXPECT_EQ(*serials.rbegin(), 2U * kEach) << "no number was skipped";
}

TEST_F(JournalTest, ChipOfAKilledProcessIsVoidAndItsNumberIsNotReused) {
  {
    auto journal = OpenOk();
    std::string error;
    ASSERT_TRUE(journal->SetSequence(500, 1, error));
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    std::string error;
    auto journal = Journal::Open(Path(), error);
    if (!journal || !journal->BeginChip(Job(), true, error)) _exit(1);
    (void)!write(ready[1], "x", 1);
    pause();  // in the middle of the chip
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  auto journal = OpenOk();
  std::string error;
  const auto attempts = journal->Attempts(error);
  ASSERT_EQ(attempts.size(), 1U) << error;
  EXPECT_EQ(attempts[0].result, ChipResult::Abandoned);
  EXPECT_EQ(attempts[0].serial, 500U);
  EXPECT_TRUE(attempts[0].SerialVoid());
  EXPECT_EQ(journal->BeginChip(Job(), true, error)->serial, 501U);
}

TEST_F(JournalTest, JournalThatCannotBeWrittenRefusesTheNextChip) {
  {
    auto journal = OpenOk();
    std::string error;
    ASSERT_TRUE(journal->SetSequence(1, 1, error));
  }
  // The journal cannot grow (as on a full disk): no chip may start, and the message says why.
  const int full = InChild([this] {
    std::string error;
    auto journal = Journal::Open(Path(), error);
    if (!journal) return 10;
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    int refused = 0;
    for (int i = 0; i < 200 && !refused; ++i) {
      if (!journal->BeginChip(Job(), true, error)) refused = 1;
    }
    return refused && error.find(Path() + " cannot be written") != std::string::npos ? 0 : 12;
  });
  EXPECT_EQ(full, 0);

  // Read-only: for a user without write access (root has it everywhere, so as nobody).
  const int readOnly = InChild([this] {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
    if (getuid() != 0) chmod(Path().c_str(), 0444);
    std::string error;
    auto journal = Journal::Open(Path(), error);
    if (journal && journal->BeginChip(Job(), true, error)) return 21;
    return error.find(Path()) != std::string::npos ? 0 : 22;
  });
  EXPECT_EQ(readOnly, 0);
  std::string error;
  EXPECT_TRUE(OpenOk()->Attempts(error).empty()) << "a refused chip leaves no row";
}

TEST_F(JournalTest, FilesThatAreNotJournalsAreRefusedUntouched) {
  std::ofstream(Path()) << "serial,chip\n1,STM8S105C6\n";
  std::string error;
  EXPECT_FALSE(Journal::Open(Path(), error));
  EXPECT_NE(error.find(Path()), std::string::npos);
  std::ifstream text(Path());
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(text)), {}), "serial,chip\n1,STM8S105C6\n");
}

TEST_F(JournalTest, SummaryAndCsvTellEveryChip) {
  auto journal = OpenOk();
  std::string error;
  ASSERT_TRUE(journal->SetSequence(0x10, 1, error));
  const std::pair<ChipResult, int> outcomes[] = {
      {ChipResult::Passed, 0},   {ChipResult::Failed, 0x2C},   {ChipResult::Passed, 0},
      {ChipResult::TimedOut, 0}, {ChipResult::LineDropped, 0}, {ChipResult::Passed, 0}};
  for (const auto& [result, code] : outcomes) {
    ChipStart job = Job();
    job.objectFile = "fw, \"final\".hex";
    const auto started = journal->BeginChip(job, true, error);
    ASSERT_TRUE(started && journal->FinishChip(started->id, result, code, error)) << error;
  }
  const auto attempts = journal->Attempts(error);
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

  std::ostringstream csv;
  WriteCsv(attempts, csv);
  std::istringstream lines(csv.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("id,started,ended,duration_ms,port,", 0), 0U);
  std::getline(lines, line);
  EXPECT_NE(line.find(",\"fw, \"\"final\"\".hex\",0x00001234,0x00000000,0x00000010,used,passed,0"),
            std::string::npos)
      << line;
  std::getline(lines, line);
  EXPECT_NE(line.find(",0x00000011,void,failed,44"), std::string::npos) << line;
}

}  // namespace
}  // namespace tarkon::journal
