// The two 16-bit checksums of an image range (first and last offsets inclusive).
// GetBinaryCheckSum is the plain byte sum; callers store its two's complement.
// GetDorlinCheckSum is CRC-16/CCITT-FALSE (polynomial 0x1021, initial value 0xFFFF, no
// reflection, no final XOR): "123456789" gives 0x29B1.
// Both give 0 for an empty or inverted range and never read outside the buffer.
#pragma once

#include <cstdint>
#include <span>

namespace tarkon {

uint16_t GetBinaryCheckSum(std::span<const uint8_t> buffer, uint32_t first, uint32_t last);
uint16_t GetDorlinCheckSum(std::span<const uint8_t> buffer, uint32_t first, uint32_t last);

// The "sum" checksums are the two's complement of the byte sum.
inline uint16_t NegatedByteSum(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  return static_cast<uint16_t>(0x10000 - GetBinaryCheckSum(buffer, first, last));
}

}  // namespace tarkon
