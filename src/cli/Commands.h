// The commands of tarkonst8-cli that need no programmer: they read and write files and the
// catalogue, and run in the command-line program itself. The rest (cli/link/LinkCommands.h)
// run in the program that drives the serial line.
#pragma once

#include <string>
#include <string_view>

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/RunReport.h"
#include "core/base/JobState.h"

namespace tarkon::cli {

// Each records what it found in the report (--json).
ExitStatus RunChips(const CliOptions& options, RunReport& report);
ExitStatus RunConvert(const CliOptions& options, RunReport& report);
ExitStatus RunInfo(const CliOptions& options, RunReport& report);
ExitStatus RunJournal(const CliOptions& options, RunReport& report);

// Whether the command is one of the above: convert, info, chips or journal.
bool IsFileCommand(std::string_view command);
// Runs a file command (IsFileCommand).
ExitStatus RunFileCommand(const CliOptions& options, RunReport& report);

// Whether the command needs a chip, and whether it needs an object file. Checked before the
// programmer is contacted.
bool CommandNeedsChip(const std::string& command);
bool CommandNeedsObject(const std::string& command);
// A sentence when the command does not apply to the chosen chip (empty when it does).
std::string CommandChipRestriction(const std::string& command, const JobState& job);

}  // namespace tarkon::cli
