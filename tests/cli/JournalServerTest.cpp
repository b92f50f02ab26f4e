// auto --journal with a PostgreSQL server, and the journal command reading one: the same rows
// and summary as an SQLite file; a password in the connection string refused and never shown;
// a journal on a full disk read.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "journal/PostgresTestServer.h"

namespace tarkon::clitest {
namespace {

QStringList AutoRun(const QString& port, const QString& object, const std::string& journal,
                    const QStringList& more) {
  return QStringList{"auto",      "--port",     port,
                     "--chip",    "STM8S105C6", "--file",
                     object,      "--journal",  QString::fromStdString(journal),
                     "--sn-addr", "0xFFF0",     "--no-wait"} +
         more;
}

// The CSV without the columns that tell when and on which port, which differ between runs.
std::vector<std::string> RowsWithoutTimesAndPort(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream lines(csv);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    std::string kept;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i < 1 || i > 4) kept += fields[i] + ",";
    }
    rows.push_back(kept);
  }
  return rows;
}

std::string WithoutYield(const std::string& summary) {
  return summary.substr(0, summary.find("Yield:"));
}

TEST(JournalServer, SameRunGivesTheSameSummaryAndCsvInSqliteAndPostgres) {
  TARKON_NEED_POSTGRES();
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec({"-generate", "0x8000", "0x10000", "-repeat-string",
                                      "journal ", "-o", "prog.hex", "-intel"}));
  pgtest::TestDatabase database;
  ASSERT_EQ(database.error(), "");
  const CliResult init = RunCli({"journal", QString::fromStdString(database.location()), "--init"});
  ASSERT_EQ(init.exitCode, 0) << init.err;

  const std::string locations[] = {files.path("line.db").toStdString(), database.location()};
  std::string summaries[2];
  std::vector<std::string> csvs[2];
  for (int i = 0; i < 2; ++i) {
    // The second of three chips fails (request 21 opens chip 2): its number is void.
    SimProgram sim({"--result", "69", "--result-on", "21"});
    const CliResult run = RunCli(AutoRun(sim.port(), files.path("prog.hex"), locations[i],
                                         {"--sn", "0x1000", "--count", "3"}));
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    const CliResult summary = RunCli({"journal", QString::fromStdString(locations[i])});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    summaries[i] = WithoutYield(summary.out);
    const CliResult csv = RunCli({"journal", QString::fromStdString(locations[i]), "--csv", "-"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    csvs[i] = RowsWithoutTimesAndPort(csv.out);
  }
  EXPECT_NE(summaries[0].find("Chips: 3 (2 passed, 1 failed)"), std::string::npos) << summaries[0];
  EXPECT_NE(summaries[0].find("Serial numbers: 0x00001000 to 0x00001002 (1 void)"),
            std::string::npos)
      << summaries[0];
  EXPECT_EQ(summaries[0], summaries[1]);
  ASSERT_EQ(csvs[0].size(), 4U);
  EXPECT_EQ(csvs[0], csvs[1]);
}

TEST(JournalServer, PasswordInTheConnectionStringIsRefusedAndNeverShown) {
  const QString location = "postgresql://station:s3cret-pw@127.0.0.1:1/line";
  SimProgram sim;
  Files files;
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({"-generate", "0x8000", "0x8100", "-constant", "1", "-o", "a.hex", "-intel"}));
  const CliResult runs[] = {
      RunCli(AutoRun(sim.port(), files.path("a.hex"), location.toStdString(), {"--sn", "1"})),
      RunCli({"journal", location}),
      RunCli({"journal", location, "--init", "--json"}),
  };
  for (const CliResult& run : runs) {
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("password file"), std::string::npos) << run.err;
    EXPECT_EQ((run.out + run.err).find("s3cret"), std::string::npos) << run.out << run.err;
  }
  EXPECT_EQ(sim.log().find('#'), std::string::npos) << "nothing was sent";
}

// A journal the disk has no room for is read (the shell's file-size limit of 0 stands in for
// a full disk; the signal it sends is ignored, as a full disk sends none).
TEST(JournalServer, JournalOnAFullDiskIsRead) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(
      files.Srec({"-generate", "0x8000", "0x8100", "-constant", "1", "-o", "a.hex", "-intel"}));
  SimProgram sim;
  ASSERT_EQ(RunCli(AutoRun(sim.port(), files.path("a.hex"), files.path("line.db").toStdString(),
                           {"--sn", "7"}))
                .exitCode,
            0);
  const CliResult summary =
      RunProgram("/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" journal \"$1\"",
                             TARKON_CLI_PROGRAM, files.path("line.db")});
  EXPECT_EQ(summary.exitCode, 0) << summary.err;
  EXPECT_NE(summary.out.find("Chips: 1 (1 passed, 0 failed)"), std::string::npos) << summary.out;
}

}  // namespace
}  // namespace tarkon::clitest
