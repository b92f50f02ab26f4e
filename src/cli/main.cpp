// tarkonst8-cli: the command-line programmer. One process runs one job: it sets the job up
// (nothing reaches the programmer while an input is wrong), connects, runs the command and
// leaves an exit status that says how it went. With --json a single JSON document on stdout
// says the same for scripts.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/JobSetup.h"
#include "cli/RunReport.h"
#include "cli/Session.h"
#include "transport/SimulatorProcess.h"

using tarkon::cli::ExitStatus;

namespace {

ExitStatus RunSession(tarkon::cli::Session& session, const tarkon::cli::CliOptions& options,
                      tarkon::cli::RunReport& report) {
  using namespace tarkon::cli;
  tarkon::SimulatorProcess simulator;  // outlives the connection, whose port it serves
  if (CommandNeedsChip(options.command)) {
    const ExitStatus setUp = SetUpJob(session, options);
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
  if (options.command == "ports") return RunPorts(options, report);
  if (options.command == "chips") return RunChips(options, report);
  if (options.command == "convert") return RunConvert(options, report);
  if (options.command == "info") return RunInfo(options, report);
  if (options.command == "journal") return RunJournal(options, report);
  if (IsGangRun(options)) return RunGang(options, report);

  // With --json stdout carries the document alone: no progress bar, log lines on stderr.
  Session session(!options.json && isatty(STDOUT_FILENO) != 0, options.interactive);
  session.engine().SetLanguage(options.language);
  if (options.json) session.presenter().SetLogStream(stderr);
  const ExitStatus status = RunSession(session, options, report);
  report.AddErrors(session.presenter().errors());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const auto begin = std::chrono::steady_clock::now();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  tarkon::cli::CliOptions options;
  std::string error;
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  ExitStatus status = ExitStatus::Success;
  if (!tarkon::cli::ParseCliOptions(args, options, error)) {
    std::fprintf(stderr, "tarkonst8-cli: %s\nTry 'tarkonst8-cli --help'.\n", error.c_str());
    status = ExitStatus::Usage;
  } else if (options.help) {
    std::fputs(tarkon::cli::CliUsage().c_str(), stdout);
    return 0;
  }
  tarkon::cli::RunReport report(options.command);
  if (status == ExitStatus::Success) {
    status = RunJob(options, report);
  } else {
    report.AddErrors({error});
  }
  if (json) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::fputs(report.Finish(status, seconds).c_str(), stdout);
    std::fflush(stdout);
  }
  return tarkon::cli::ToExitCode(status);
}
