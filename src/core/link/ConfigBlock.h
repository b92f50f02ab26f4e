// The configuration block that opens a download (request 0x53). See docs/protocol.md for the
// record layout; the record is built plain, checked, stored twice and scrambled.
#pragma once

#include <cstdint>
#include <span>

#include "core/base/Controls.h"
#include "core/base/JobState.h"

namespace tarkon {

// The record's filler bytes: a small xorshift generator, since they carry nothing and only
// have to vary.
class FillerBytes {
 public:
  explicit FillerBytes(uint32_t seed) : m_state(seed == 0 ? 1 : seed) {}
  uint8_t Byte();   // 0 to 254
  uint16_t Word();  // 0 to 65534

 private:
  uint32_t m_state;
};

// Builds the block into job.TxPacket and frames it into job.TxFrame; returns the frame length.
// optionArea is the record's 128-byte option area as the chip line lays it out.
uint16_t BuildConfigBlock(JobState& job, const Controls& controls,
                          std::span<const uint8_t, kOptionImageSize> optionArea,
                          FillerBytes& filler, uint8_t command, uint16_t argument);

}  // namespace tarkon
