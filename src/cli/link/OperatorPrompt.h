// Waiting for the operator between chips: a line from stdin, or Ctrl-C, whichever comes first.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/link/InterruptSignal.h"

namespace tarkon::cli {

// The operator's answer at the prompt, or nothing when the input ended or Ctrl-C came first
// (then interrupted has been called).
std::optional<std::string> AskOperator(InterruptSignal& interrupt,
                                       const std::function<void()>& interrupted);

}  // namespace tarkon::cli
