// The job of a command line put into the engine as the user would set it in the window:
// the project file, or family and chip; then the data files; then the settings. Every input
// is checked here, before the programmer is contacted.
#pragma once

#include "cli/CliOptions.h"
#include "cli/CliPresenter.h"
#include "cli/ExitStatus.h"
#include "core/engine/Engine.h"

namespace tarkon::cli {

ExitStatus SetUpJob(Engine& engine, CliPresenter& out, const CliOptions& options);

// The data files of the command line (object, EEPROM, OTP, option bytes) loaded with the
// core's loaders. BadInput, after a one-line error naming the file, when one is refused.
ExitStatus LoadDataFiles(Engine& engine, CliPresenter& out, const CliOptions& options);

// The project file of --project: family, chip, settings, object file and option bytes.
ExitStatus LoadProject(Engine& engine, CliPresenter& out, const CliOptions& options);

}  // namespace tarkon::cli
