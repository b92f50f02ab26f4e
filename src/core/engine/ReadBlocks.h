// Where the blocks a read brings back belong in an image: shared by the verification, the read
// and the compare, which walk the same blocks.
#pragma once

#include <cstdint>

#include "core/base/JobState.h"
#include "core/link/Protocol.h"

namespace tarkon {

inline constexpr uint32_t kRowsPerBlock = kDataBlockLength / 16;

// First and end (exclusive) image rows of the current EEPROM block (BlockIndex).
struct EepRows {
  uint32_t first;
  uint32_t end;
};
EepRows CurrentEepRows(const JobState& job);

}  // namespace tarkon
