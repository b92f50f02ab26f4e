// A programmer that is silent, slow to die, gone mid-run or failing: each ends with a clear
// message and its own exit status.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

const QStringList kReadStm8{"read", "--chip", "STM8S105C6"};

TEST(Faults, SilentProgrammerIsNotIdentified) {
  const CliResult run = RunCli(kReadStm8 + QStringList{"--simulate", "--sim-arg", "--no-reply"});
  EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
  EXPECT_NE(run.err.find("No programmer answered on /dev/pts/"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find(">读取芯片Main Flash"), std::string::npos);
}

TEST(Faults, ProgrammerFallingSilentTimesOut) {
  // Identified, then no answer to the first request of the operation (request 2).
  const CliResult run =
      RunCli(kReadStm8 + QStringList{"--simulate", "--sim-arg", "--no-reply", "--sim-arg",
                                     "--result-on", "--sim-arg", "2"});
  EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
  EXPECT_NE(run.out.find(">芯片 ：操作超时！"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("timed out"), std::string::npos) << run.err;
}

TEST(Faults, SimulatorKilledMidRunIsAHangUp) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x10000", "-repeat-string", "x", "-o", "prog.hex", "-intel"}));
  SimProgram sim({"--delay-ms", "100"});  // 19 requests: the run takes about two seconds
  QProcess cli;
  cli.start(TARKON_CLI_PROGRAM, {"auto", "--port", sim.port(), "--chip", "STM8S105C6", "--file",
                                 files.path("prog.hex")});
  ASSERT_TRUE(cli.waitForStarted());
  QByteArray out;
  while (!out.contains(">开始编程 ......") && cli.waitForReadyRead(5000)) {
    out += cli.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains(">开始编程 ......")) << out.toStdString();
  sim.Kill();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(cli.waitForFinished(8000));
  // The hang-up ends the run at once, well before the 10 s reply timeout would.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(cli.exitCode(), 3);
  const std::string err = cli.readAllStandardError().toStdString();
  EXPECT_NE(err.find("dropped during the operation"), std::string::npos) << err;
  EXPECT_NE(cli.readAllStandardOutput().toStdString().find("0 passed, 1 failed"),
            std::string::npos);
}

// A run killed while its request was being answered leaves the reply in the line; the next run
// still finds the programmer.
TEST(Faults, AReplyLeftInTheLineByAKilledRunDoesNotHideTheProgrammer) {
  SimProgram sim({"--delay-ms", "400", "--result-on", "2"});  // only the blank check is late
  QProcess cli;
  cli.start(TARKON_CLI_PROGRAM, {"blank", "--port", sim.port(), "--chip", "STM32F103C8"});
  ASSERT_TRUE(cli.waitForStarted());
  QByteArray out;
  while (!out.contains(">芯片查空......") && cli.waitForReadyRead(5000)) {
    out += cli.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains(">芯片查空......")) << out.toStdString();
  // Killed once the programmer has the request, before its late reply comes.
  QElapsedTimer clock;
  clock.start();
  while (sim.log().find("#2 ") == std::string::npos && clock.elapsed() < 5000) {
    QThread::msleep(10);
  }
  ASSERT_NE(sim.log().find("#2 "), std::string::npos) << sim.log();
  cli.kill();
  cli.waitForFinished();
  QThread::msleep(800);  // the reply is sent into the line, where nobody reads it

  const CliResult run = RunCli({"identify", "--port", sim.port()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.err.find("not a TarkonST8 programmer"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("未找到设备!"), std::string::npos) << run.out;
}

TEST(Faults, ProgrammerHangingUpEndsTheRun) {
  const CliResult run = RunCli(
      kReadStm8 + QStringList{"--simulate", "--sim-arg", "--hangup-after", "--sim-arg", "3"});
  EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
  EXPECT_NE(run.err.find("dropped during the operation"), std::string::npos) << run.err;
}

TEST(Faults, RefusalByTheProgrammerIsAChipFailure) {
  const CliResult run = RunCli({"chip-id", "--chip", "STM32F103C8", "--simulate", "--sim-arg",
                                "--result", "--sim-arg", "54"});
  EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
  EXPECT_NE(run.err.find("The operation failed: "), std::string::npos) << run.err;
}

TEST(Faults, DataDifferenceIsReportedAndAbortsUnlessTheUserGoesOn) {
  Files files;
  ASSERT_NO_FATAL_FAILURE(files.Srec(
      {"-generate", "0x8000", "0x8010", "-constant", "0x5A", "-o", "prog.hex", "-intel"}));
  // A fresh simulated chip is blank: verifying differs in each of the first 16 bytes.
  const QStringList verify{"verify",     "--simulate", "--chip",
                           "STM8S105C6", "--file",     files.path("prog.hex")};
  const CliResult run = RunCli(verify);
  EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
  EXPECT_NE(run.err.find("Chip 1: Buffer Address 0x00008000 = 0x5A, Chip = 0x00"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Count(run.err, "Buffer Address"), 1) << run.err;  // answered Abort at once

  // Asked on the terminal: Yes shows the next difference, No aborts; the chip still failed.
  const CliResult asked = RunCli(verify + QStringList{"--interactive"}, "y\nn\n");
  EXPECT_EQ(asked.exitCode, 5) << asked.out << asked.err;
  EXPECT_EQ(Count(asked.err, "Buffer Address"), 2) << asked.err;
  EXPECT_NE(asked.err.find("Address 0x00008001 = 0x5A, Chip = 0x00"), std::string::npos);
  EXPECT_EQ(Count(asked.err, "Continue despite the difference? [y/N]"), 2) << asked.err;
  EXPECT_NE(asked.err.find("the operation was aborted"), std::string::npos) << asked.err;

  // Yes to every difference: the verification failed, nothing was aborted.
  QByteArray yes;
  for (int i = 0; i < 16; ++i) yes += "y\n";
  const CliResult all = RunCli(verify + QStringList{"--interactive"}, yes);
  EXPECT_EQ(all.exitCode, 5) << all.out << all.err;
  EXPECT_NE(all.err.find("The verification failed with 16 differences."), std::string::npos)
      << all.err;
  EXPECT_EQ(all.err.find("aborted"), std::string::npos) << all.err;
}

// The second success code answering a read carries no data: the message says so instead of
// calling a failure "操作成功！".
TEST(Faults, ASuccessCodeWithoutTheDataIsReportedAsSuch) {
  const CliResult run =
      RunCli(kReadStm8 + QStringList{"--simulate", "--sim-arg", "--result", "--sim-arg", "6"});
  EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
  EXPECT_NE(run.err.find("The operation failed: the programmer answered result code 6 (操作成功！) "
                         "without the data the operation needs."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("The operation failed: 操作成功！"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace tarkon::clitest
