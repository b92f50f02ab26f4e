// The frame both programs of the command line share: the arguments read, --help and usage
// errors answered, the job run, and with --json the one document on stdout at the end.
#pragma once

#include <functional>

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/RunReport.h"

namespace tarkon::cli {

using JobRunner = std::function<ExitStatus(const CliOptions& options, RunReport& report)>;

// Returns the process's exit code.
int RunCommandLine(int argc, char** argv, const JobRunner& run);

}  // namespace tarkon::cli
