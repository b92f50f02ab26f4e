// The tarkonst8-sim program's command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sim/Faults.h"

namespace tarkon {

struct SimOptions {
  Faults faults;
  bool log = false;          // one line per request on stderr
  uint32_t timeoutS = 600;   // the program ends by itself after this long
  bool exitOnClose = false;  // and when the host closes the port, once it has used it
  bool pace = false;         // bytes cross at the real line's rate, 11 us a byte each way
  uint32_t latencyMs = 0;    // replies reach the host this long after their last byte
  // Where each chip's memories are written once its option bytes are (empty: nowhere).
  std::string dumpChips;
  bool help = false;
  bool version = false;
};

// Reads the arguments (without the program name). On a bad argument returns false with a
// sentence in error.
bool ParseSimOptions(std::span<const std::string_view> args, SimOptions& options,
                     std::string& error);

std::string SimUsage();

}  // namespace tarkon
