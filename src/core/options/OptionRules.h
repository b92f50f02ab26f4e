// The rules that complete the complement bytes of OptionImage (core/chips/ChipLine.h says which
// line uses which). The editors keep complements up to date byte by byte; these rules run
// after the whole image was replaced (an option file, a read-back).
#pragma once

#include <cstdint>

#include "core/base/JobState.h"

namespace tarkon {

inline constexpr uint8_t Complement(uint8_t value) {
  return static_cast<uint8_t>(~value);
}

// Bytes 2, 4, ..., 14 from bytes 1, 3, ..., 13; byte 127 from byte 126.
void ApplyStm8PairRule(OptionImageBuffer& image);
// Bytes 1, 3, ..., 15 from bytes 0, 2, ..., 14.
void ApplyStm32F1PairRule(OptionImageBuffer& image);
// RDP and USER words (value, 0x00, complement, 0xFF) and the six WRP half-words.
void ApplyStm32L1WordRule(OptionImageBuffer& image);
// STM32F2/F4: bytes 2 and 3 mirror the nWRP bytes 8 and 9.
void ApplyNwrpMirrorRule(OptionImageBuffer& image);

}  // namespace tarkon
