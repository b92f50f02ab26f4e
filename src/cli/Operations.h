// The single operations of the command line: the engine command each one starts, whether it
// needs an object file and which chips it applies to.
#pragma once

#include <string_view>

#include "core/engine/Engine.h"

namespace tarkon::cli {

enum class Applies { AnyChip, Stm32, Stm32F2F4 };

struct Operation {
  std::string_view name;
  void (Engine::*start)();
  bool needsObject;
  Applies applies;
};

// The operation of a command word, or nullptr when the command is not one.
const Operation* FindOperation(std::string_view name);

}  // namespace tarkon::cli
