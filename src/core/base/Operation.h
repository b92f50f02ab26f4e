// Which operation runs and how the last one ended: plain values that the engine, its events and
// the front ends share.
#pragma once

#include <cstdint>

namespace tarkon {

// The operation the engine runs: it picks the reply handler, the result texts and the timeout
// message. The values are the original operation codes, which the result texts are keyed on.
enum class Operation : uint8_t {
  Download = 0,
  Erase = 3,
  BlankCheck = 5,
  Program = 7,
  Verify = 9,
  ReadMemory = 13,
  WriteOptions = 19,
  ReadOptions = 21,
  ReadChipId = 22,
  WriteOtp = 25,
  VerifyOtp = 26,
  Compare = 30,  // reads the whole chip and compares it with the job: no original code
  Idle = 48,     // none: set once a programmer has identified itself
};

// How the last operation ended, for front ends that report it (exit codes, tallies).
enum class OperationOutcome { None, Running, Succeeded, Failed, TimedOut };

}  // namespace tarkon
