// The server's own cases: who may connect and do what, and a server that is not there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "journal/PostgresTestServer.h"
#include "journal/ProductionJournal.h"

namespace tarkon::journal {
namespace {

// The station role's SQL, as docs/journal-server.md gives it to the owner.
std::string StationRoleSql() {
  std::ifstream file(TARKON_DOCS_DIR "/journal-server.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string doc = text.str();
  const auto begin = doc.find("```sql\n", doc.find("<!-- station-role -->"));
  const auto end = doc.find("```", begin + 7);
  if (begin == std::string::npos || end == std::string::npos) return {};
  return doc.substr(begin + 7, end - begin - 7);
}

TEST(JournalServer, StationRoleRecordsChipsButCannotDeleteOrDrop) {
  TARKON_NEED_POSTGRES();
  pgtest::TestDatabase database;
  ASSERT_EQ(database.error(), "");
  std::string error;
  ASSERT_TRUE(Journal::Initialize(database.location(), error)) << error;
  const std::string sql = StationRoleSql();
  ASSERT_NE(sql.find("CREATE ROLE tarkon_station"), std::string::npos) << sql;
  pgtest::Execute(database.name(), "DROP ROLE IF EXISTS tarkon_station");
  ASSERT_EQ(pgtest::Execute(database.name(), sql), "");
  ASSERT_EQ(pgtest::Execute(database.name(), "ALTER ROLE tarkon_station PASSWORD 'from-the-file'"),
            "");

  // The station's password comes from its password file, as the document says.
  char passFile[] = "/tmp/tarkon-pgpass-XXXXXX";
  const int fd = mkstemp(passFile);
  ASSERT_GE(fd, 0);
  const std::string line = "*:*:*:tarkon_station:from-the-file\n";
  ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  close(fd);
  std::string station = database.location();
  station.replace(station.find("://") + 3, station.find('@') - station.find("://") - 3,
                  "tarkon_station");

  const pid_t pid = fork();
  if (pid == 0) {
    unsetenv("PGPASSWORD");
    setenv("PGPASSFILE", passFile, 1);
    std::string childError;
    auto journal = Journal::Open(station, childError);
    if (!journal) {
      std::fprintf(stderr, "%s\n", childError.c_str());
      _exit(10);
    }
    if (!journal->SetSequence(1, 1, childError)) _exit(11);
    const auto started = journal->BeginChip(ChipStart{}, true, childError);
    if (!started || !journal->FinishChip(started->id, ChipResult::Passed, 0, childError)) _exit(12);
    // What a station may not do, straight through libpq as that role.
    const std::string location = station;
    setenv("TARKON_TEST_POSTGRES", location.substr(0, location.rfind('/')).c_str(), 1);
    const char* refused[] = {
        "DELETE FROM journal_chips",       "DROP TABLE journal_chips",
        "TRUNCATE journal_sequence",       "DELETE FROM journal_sequence",
        "CREATE TABLE other (id integer)", "ALTER TABLE journal_chips DROP COLUMN serial"};
    for (const char* statement : refused) {
      const std::string refusal =
          pgtest::Execute(location.substr(location.rfind('/') + 1), statement);
      if (refusal.find("permission denied") == std::string::npos &&
          refusal.find("must be owner") == std::string::npos) {
        std::fprintf(stderr, "%s: %s\n", statement, refusal.c_str());
        _exit(13);
      }
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  unlink(passFile);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(pgtest::Execute(database.name(), "DROP OWNED BY tarkon_station"), "");
  EXPECT_EQ(pgtest::Execute(database.name(), "DROP ROLE tarkon_station"), "");
  auto reader = Journal::OpenForReading(database.location(), error);
  ASSERT_TRUE(reader) << error;
  EXPECT_EQ(reader->Attempts(error).size(), 1U) << "the station's chip is recorded";
}

// Refused before anything is sent, and the password appears in no sentence.
TEST(JournalServer, ConnectionStringWithAPasswordIsRefused) {
  const char* locations[] = {
      "postgresql://station:s3cret-pw@127.0.0.1:1/line",
      "postgres://station:s3cret-pw@127.0.0.1:1/line",
      "postgresql://station@127.0.0.1:1/line?password=s3cret-pw",
      "postgresql://127.0.0.1:1/line?sslmode=require&password=s3cret-pw",
  };
  for (const char* location : locations) {
    std::string error;
    FailureKind kind = FailureKind::None;
    EXPECT_FALSE(Journal::Open(location, error, &kind)) << location;
    EXPECT_EQ(kind, FailureKind::Usage) << location;
    EXPECT_NE(error.find("password file"), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_FALSE(Journal::OpenForReading(location, error)) << location;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
}

TEST(JournalServer, ServerThatIsNotThereOrHasNoSchemaSaysWhatToDo) {
  std::string error;
  FailureKind kind = FailureKind::None;
  // Port 1 on this machine: nothing listens there.
  EXPECT_FALSE(Journal::Open("postgresql://station@127.0.0.1:1/line", error, &kind));
  EXPECT_EQ(kind, FailureKind::Server);
  EXPECT_EQ(error.rfind("The production journal postgresql://station@127.0.0.1:1/line cannot be "
                        "opened: its server cannot be reached (",
                        0),
            0U)
      << error;

  TARKON_NEED_POSTGRES();
  pgtest::TestDatabase database;
  ASSERT_EQ(database.error(), "");
  EXPECT_FALSE(Journal::Open(database.location(), error, &kind));
  EXPECT_EQ(kind, FailureKind::Journal);
  EXPECT_NE(error.find("has no schema yet: its owner creates or migrates it with tarkonst8-cli "
                       "journal"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("--init"), std::string::npos) << error;
  EXPECT_FALSE(Journal::OpenForReading(database.location(), error));
  // Divides by zero if a journal table was made.
  EXPECT_EQ(pgtest::Execute(database.name(),
                            "SELECT 1 / (to_regclass('journal_chips') IS NULL)::integer"),
            "")
      << "neither created anything";
}

}  // namespace
}  // namespace tarkon::journal
