// The journal's server stopped in the middle of a batch: the station stops before it sends the
// next chip's data, says so with exit status 7, and goes on with the next number once the
// server is back. It stops the server that every other test uses, so it runs alone.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "CliTestSupport.h"
#include "journal/PostgresTestServer.h"

namespace tarkon::clitest {
namespace {

TEST(JournalOutage, StationStopsBeforeTheNextChipAndGoesOnWhenTheServerIsBack) {
  TARKON_NEED_POSTGRES();
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x10000", "-repeat-string", "outage ", "-o", "prog.hex", "-intel"}));
  pgtest::TestDatabase database(pgtest::ServerUse::Alone);  // it stops the server
  ASSERT_EQ(database.error(), "");
  const QString location = QString::fromStdString(database.location());
  ASSERT_EQ(RunCli({"journal", location, "--init"}).exitCode, 0);
  const QStringList run = {
      "auto",      "--port", "",          "--chip", "STM8S105C6", "--file", files.path("prog.hex"),
      "--journal", location, "--sn-addr", "0xFFF0"};

  SimProgram sim;
  QStringList first = run;
  first[2] = sim.port();
  QProcess station;
  station.start(TARKON_CLI_PROGRAM, first + QStringList{"--sn", "0x500", "--count", "3"});
  ASSERT_TRUE(station.waitForStarted());
  // Chip 1 is done when the operator is asked for chip 2.
  QByteArray err;
  QElapsedTimer clock;
  clock.start();
  while (!err.contains("Insert chip 2") && clock.elapsed() < 30000) {
    station.waitForReadyRead(100);
    err += station.readAllStandardError();
  }
  ASSERT_TRUE(err.contains("Insert chip 2")) << err.toStdString();
  const std::string sentBefore = sim.log();

  ASSERT_TRUE(pgtest::ControlServer("stop"));
  station.write("\n");
  station.closeWriteChannel();
  const bool ended = station.waitForFinished(30000);
  const bool restarted = pgtest::ControlServer("start");
  ASSERT_TRUE(ended);
  ASSERT_TRUE(restarted);
  err += station.readAllStandardError();
  const std::string out = station.readAllStandardOutput().toStdString();
  EXPECT_EQ(station.exitCode(), 7) << out << err.toStdString();
  EXPECT_NE(out.find("Chip 1: passed, serial number 0x00000500"), std::string::npos) << out;
  EXPECT_NE(err.indexOf("its server cannot be reached"), -1) << err.toStdString();
  EXPECT_NE(err.indexOf("no further chip is programmed; run again once the server is back."), -1)
      << err.toStdString();
  EXPECT_EQ(sim.log(), sentBefore) << "nothing was sent for chip 2";

  const CliResult again = RunCli(first + QStringList{"--count", "1"});
  EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("Chip 1: passed, serial number 0x00000501"), std::string::npos)
      << again.out;
  const CliResult summary = RunCli({"journal", location});
  EXPECT_NE(summary.out.find("Chips: 2 (2 passed, 0 failed)"), std::string::npos) << summary.out;
}

}  // namespace
}  // namespace tarkon::clitest
