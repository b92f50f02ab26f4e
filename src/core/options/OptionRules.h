// Which option-byte layout a series code selects, and the rules that complete the complement
// bytes of OptionImage. The editors keep complements up to date byte by byte; these rules run
// after the whole image was replaced (an option file, a read-back).
#pragma once

#include <cstdint>

#include "core/base/JobState.h"

namespace tarkon {

// STM8A/AF/AH/audio (0xC_) and the STM8S lines: value/complement pairs at 1-14 and 126-127.
inline constexpr bool IsStm8SLayout(uint8_t seriesCode) {
  return seriesCode < 0xD0 || seriesCode == 0xD0 || seriesCode == 0xD3 || seriesCode == 0xD6 ||
         seriesCode == 0xD9;
}
inline constexpr uint8_t kStm8L101Series = 0xE0;
inline constexpr uint8_t kStm8LSeries = 0xE5;
inline constexpr uint8_t kStm32F0Series = 0x10;
inline constexpr uint8_t kStm32L1Series = 0x20;
inline constexpr uint8_t kStm32WSeries = 0x30;
// STM32F2 and STM32F4 codes start here.
inline constexpr uint8_t kStm32F2FirstSeries = 0x40;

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
