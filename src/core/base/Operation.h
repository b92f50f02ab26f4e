// Which operation runs and how the last one ended: plain values that the engine, its events and
// the front ends share.
#pragma once

#include <cstdint>

namespace tarkon {

// Operation codes: which reply handler the running operation uses.
inline constexpr uint8_t kOpDownload = 0;
inline constexpr uint8_t kOpErase = 3;
inline constexpr uint8_t kOpBlankCheck = 5;
inline constexpr uint8_t kOpProgram = 7;
inline constexpr uint8_t kOpVerify = 9;
inline constexpr uint8_t kOpReadMemory = 13;
inline constexpr uint8_t kOpWriteOptions = 19;
inline constexpr uint8_t kOpReadOptions = 21;
inline constexpr uint8_t kOpReadChipId = 22;
inline constexpr uint8_t kOpWriteOtp = 25;
inline constexpr uint8_t kOpVerifyOtp = 26;
inline constexpr uint8_t kOpIdle = 48;

// How the last operation ended, for front ends that report it (exit codes, tallies).
enum class OperationOutcome { None, Running, Succeeded, Failed, TimedOut };

}  // namespace tarkon
