// tarkonst8-cli: the command-line programmer. One process runs one job: it sets the job up
// (nothing reaches the programmer while an input is wrong), connects, runs the command and
// leaves an exit status that says how it went.
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/JobSetup.h"
#include "cli/Session.h"
#include "transport/SimulatorProcess.h"

using tarkon::cli::ExitStatus;

namespace {

ExitStatus RunJob(const tarkon::cli::CliOptions& options) {
  using namespace tarkon::cli;
  if (options.command == "ports") return RunPorts(options);
  if (options.command == "chips") return RunChips(options);

  tarkon::SimulatorProcess simulator;  // outlives the session, whose port it serves
  Session session(isatty(STDOUT_FILENO) != 0, options.interactive);
  if (CommandNeedsChip(options.command)) {
    const ExitStatus setUp = SetUpJob(session, options);
    if (setUp != ExitStatus::Success) return setUp;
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
      status = RunIdentify(session);
    } else if (options.command == "auto") {
      status = RunAuto(session, options);
    } else if (options.command == "read") {
      status = RunRead(session, options);
    } else {
      status = RunOperation(session, options);
    }
  }
  session.engine().FormClose();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  tarkon::cli::CliOptions options;
  std::string error;
  if (!tarkon::cli::ParseCliOptions(args, options, error)) {
    std::fprintf(stderr, "tarkonst8-cli: %s\nTry 'tarkonst8-cli --help'.\n", error.c_str());
    return tarkon::cli::ToExitCode(ExitStatus::Usage);
  }
  if (options.help) {
    std::fputs(tarkon::cli::CliUsage().c_str(), stdout);
    return 0;
  }
  return tarkon::cli::ToExitCode(RunJob(options));
}
