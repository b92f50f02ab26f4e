// The exit status of a journal that could not be used, by why it could not.
#pragma once

#include "cli/ExitStatus.h"
#include "journal/JournalStore.h"

namespace tarkon::cli {

inline ExitStatus StatusOf(journal::FailureKind kind) {
  switch (kind) {
    case journal::FailureKind::Server:
      return ExitStatus::JournalServer;
    case journal::FailureKind::Usage:
      return ExitStatus::Usage;
    case journal::FailureKind::None:
    case journal::FailureKind::Journal:
      break;
  }
  return ExitStatus::BadInput;
}

}  // namespace tarkon::cli
