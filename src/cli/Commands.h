// The commands of tarkonst8-cli. Each one is small: it drives the engine through a Session
// and turns the result into an exit status.
#pragma once

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/Session.h"

namespace tarkon::cli {

// Commands that need no programmer.
ExitStatus RunPorts(const CliOptions& options);
ExitStatus RunChips(const CliOptions& options);

// Commands run on a connected session whose job is set up.
ExitStatus RunIdentify(Session& session);
ExitStatus RunAuto(Session& session, const CliOptions& options);
ExitStatus RunRead(Session& session, const CliOptions& options);
// download, blank, erase, program, verify, read-options, write-options, write-otp,
// verify-otp, chip-id.
ExitStatus RunOperation(Session& session, const CliOptions& options);

// Whether the command needs a chip, and whether it needs an object file. Checked before the
// programmer is contacted.
bool CommandNeedsChip(const std::string& command);
bool CommandNeedsObject(const std::string& command);
// A sentence when the command does not apply to the chosen chip (empty when it does).
std::string CommandChipRestriction(const std::string& command, const JobState& job);

}  // namespace tarkon::cli
