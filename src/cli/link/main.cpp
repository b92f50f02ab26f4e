// tarkonst8-link: the part of the command line that drives a programmer. tarkonst8-cli hands
// it every command that needs the serial line, with the same arguments, in the same process.
// One process runs one job: it sets the job up (nothing reaches the programmer while an input
// is wrong), connects, runs the command and leaves an exit status that says how it went.
#include <unistd.h>

#include <QCoreApplication>
#include <memory>
#include <string>

#include "cli/CommandLine.h"
#include "cli/JobSetup.h"
#include "cli/link/LinkCommands.h"
#include "transport/SimulatorProcess.h"

using tarkon::cli::ExitStatus;

namespace {

ExitStatus RunSession(tarkon::cli::Session& session, const tarkon::cli::CliOptions& options,
                      tarkon::cli::RunReport& report) {
  using namespace tarkon::cli;
  tarkon::SimulatorProcess simulator;  // outlives the connection, whose port it serves
  if (CommandNeedsChip(options.command)) {
    const ExitStatus setUp = SetUpJob(session.engine(), session.presenter(), options);
    if (setUp != ExitStatus::Success) return setUp;
  }

  // The journal is an input like the files: one that cannot be used stops the run before the
  // programmer is contacted.
  std::unique_ptr<ChipJournal> journal;
  if (!options.journal.empty()) {
    ExitStatus opened = ExitStatus::Success;
    journal = ChipJournal::Open(session, options, opened);
    if (!journal) return opened;
  }

  std::string port = options.port;
  if (options.simulate) {
    std::string error;
    if (!simulator.Start(options.simArgs, error)) {
      session.presenter().Error(error);
      return ExitStatus::NoProgrammer;
    }
    port = simulator.portPath();
  }
  ExitStatus status = session.Connect(port);
  if (status == ExitStatus::Success) {
    if (options.command == "identify") {
      status = RunIdentify(session, report);
    } else if (options.command == "auto") {
      status = RunAuto(session, options, report, journal.get());
    } else if (options.command == "read") {
      status = RunRead(session, options, report);
    } else {
      status = RunOperation(session, options, report);
    }
  }
  session.engine().FormClose();
  return status;
}

ExitStatus RunJob(const tarkon::cli::CliOptions& options, tarkon::cli::RunReport& report) {
  using namespace tarkon::cli;
  // The file commands run in tarkonst8-cli; they answer here too, for a direct call.
  if (IsFileCommand(options.command)) return RunFileCommand(options, report);
  if (options.command == "ports") return RunPorts(options, report);
  if (IsGangRun(options)) return RunGang(options, report);

  // With --json stdout carries the document alone: no progress bar, log lines on stderr.
  Session session(!options.json && isatty(STDOUT_FILENO) != 0, options.interactive);
  session.engine().SetLanguage(options.language);
  if (options.json) session.presenter().SetLogStream(stderr);
  const ExitStatus status = RunSession(session, options, report);
  report.AddErrors(session.presenter().errors());
  report.AddWarnings(session.presenter().warnings());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return tarkon::cli::RunCommandLine(argc, argv, RunJob);
}
