// The commands of tarkonst8-cli. Each one is small: it drives the engine through a Session
// and turns the result into an exit status.
#pragma once

#include "cli/ChipJournal.h"
#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/RunReport.h"
#include "cli/Session.h"

namespace tarkon::cli {

// Commands that need no programmer. Each records what it found in the report (--json).
ExitStatus RunPorts(const CliOptions& options, RunReport& report);
ExitStatus RunChips(const CliOptions& options, RunReport& report);
ExitStatus RunConvert(const CliOptions& options, RunReport& report);
ExitStatus RunInfo(const CliOptions& options, RunReport& report);
ExitStatus RunJournal(const CliOptions& options, RunReport& report);

// Commands run on a connected session whose job is set up.
ExitStatus RunIdentify(Session& session, RunReport& report);
// With a journal every chip is recorded in it (and numbered from it).
ExitStatus RunAuto(Session& session, const CliOptions& options, RunReport& report,
                   ChipJournal* journal);
// auto on several ports at once (IsGangRun): sets up, connects and runs its own sessions.
ExitStatus RunGang(const CliOptions& options, RunReport& report);
ExitStatus RunRead(Session& session, const CliOptions& options, RunReport& report);
// download, blank, erase, program, verify, read-options, write-options, write-otp,
// verify-otp, chip-id.
ExitStatus RunOperation(Session& session, const CliOptions& options, RunReport& report);

// Whether the command needs a chip, and whether it needs an object file. Checked before the
// programmer is contacted.
bool CommandNeedsChip(const std::string& command);
bool CommandNeedsObject(const std::string& command);
// A sentence when the command does not apply to the chosen chip (empty when it does).
std::string CommandChipRestriction(const std::string& command, const JobState& job);

}  // namespace tarkon::cli
