// The process exit statuses of tarkonst8-cli, for scripts and production lines.
#pragma once

#include "core/base/EngineEvents.h"

namespace tarkon::cli {

enum class ExitStatus : int {
  Success = 0,
  Usage = 2,          // bad command line, or a command that does not apply to the chip
  NoProgrammer = 3,   // no port, no answer, not our programmer, or the line dropped
  Timeout = 4,        // the programmer stopped answering during an operation
  Failed = 5,         // the chip or the operation failed (result code, data difference)
  BadInput = 6,       // an input file is missing, unreadable or malformed
  JournalServer = 7,  // the journal's server cannot be reached or failed: nothing more is sent
  Interrupted = 130,  // Ctrl-C: a batch stopped after the running request
};

// The status of an operation that ran on a connected programmer, from the engine's report of
// its end (never from its texts).
inline ExitStatus StatusOf(const OperationFinished& finished) {
  switch (finished.outcome) {
    case OperationOutcome::Succeeded:
      return ExitStatus::Success;
    case OperationOutcome::TimedOut:
      return ExitStatus::Timeout;
    case OperationOutcome::None:
    case OperationOutcome::Running:
    case OperationOutcome::Failed:
      break;
  }
  return ExitStatus::Failed;
}

inline int ToExitCode(ExitStatus status) {
  return static_cast<int>(status);
}

}  // namespace tarkon::cli
