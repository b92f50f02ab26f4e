// The commands that drive a programmer run in tarkonst8-link, a program of their own, so
// that the command line starts without loading Qt for the file commands. tarkonst8-cli hands
// such a command over by replacing itself with that program: the same process, arguments,
// terminal, signals and exit status.
#pragma once

#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/RunReport.h"

namespace tarkon::cli {

inline constexpr const char* kLinkProgramName = "tarkonst8-link";

// Where the link program is looked for, in order: next to the running program (the build
// tree), then in the installation's libexec folder relative to it.
std::vector<std::string> LinkProgramCandidates();

// Runs the link program with argv. Returns only when it cannot be found or started, after a
// sentence naming the path in the report: the status is NoProgrammer.
ExitStatus ExecLinkProgram(char** argv, RunReport& report);

}  // namespace tarkon::cli
