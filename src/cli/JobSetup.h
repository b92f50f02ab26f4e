// The job of a command line put into the engine as the user would set it in the window:
// the project file, or family and chip; then the data files; then the settings. Every input
// is checked here, before the programmer is contacted.
#pragma once

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/Session.h"

namespace tarkon::cli {

ExitStatus SetUpJob(Session& session, const CliOptions& options);

// The data files of the command line (object, EEPROM, OTP, option bytes) loaded with the
// core's loaders. BadInput, after a one-line error naming the file, when one is refused.
ExitStatus LoadDataFiles(Session& session, const CliOptions& options);

// The project file of --project: family, chip, settings, object file and option bytes.
ExitStatus LoadProject(Session& session, const CliOptions& options);

}  // namespace tarkon::cli
