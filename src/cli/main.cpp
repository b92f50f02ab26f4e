// tarkonst8-cli: the command-line programmer. The file commands (convert, info, chips,
// journal), --help and usage errors are answered here, in a program that links no Qt and so
// starts at once in build scripts; every command that needs the serial line is handed to
// tarkonst8-link in the same process. With --json a single JSON document on stdout says how
// the run went, for scripts.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LinkProgram.h"

int main(int argc, char** argv) {
  using namespace tarkon::cli;
  return RunCommandLine(argc, argv, [argv](const CliOptions& options, RunReport& report) {
    if (IsFileCommand(options.command)) return RunFileCommand(options, report);
    return ExecLinkProgram(argv, report);
  });
}
