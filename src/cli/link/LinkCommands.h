// The commands of tarkonst8-cli that drive a programmer over the serial line (or list the
// ports). They run in tarkonst8-link, which the command-line program hands them to.
#pragma once

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/RunReport.h"
#include "cli/link/ChipJournal.h"
#include "cli/link/Session.h"

namespace tarkon::cli {

ExitStatus RunPorts(const CliOptions& options, RunReport& report);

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

}  // namespace tarkon::cli
