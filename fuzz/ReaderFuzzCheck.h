// The check every object-file reader's fuzz target makes: parsing into an exactly sized buffer
// (so that AddressSanitizer catches any write past its end), a result that says ok exactly when
// it carries no error, and a successful range that lies within what the buffer could hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/image/formats/ObjectFile.h"

namespace tarkon::fuzzing {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// parse(base, buffer) runs the reader over the fuzz input.
template <typename Parse>
void ParseInto(Parse parse, uint32_t base, std::size_t size) {
  std::vector<uint8_t> buffer(size, 0x5A);
  const LoadResult result = parse(base, std::span<uint8_t>(buffer));
  Check(result.ok == result.error.empty());
  if (result.ok && result.hasData) {
    Check(result.start >= base && result.start <= result.end);
    Check(uint64_t{result.end} - base < size);
  }
}

// The bases and buffer sizes every reader is tried with: plain, an STM32 flash window, and a
// base so high that addresses run past 32 bits.
template <typename Parse>
void ParseWithEveryBase(Parse parse, std::size_t plainSize) {
  ParseInto(parse, 0, plainSize);
  ParseInto(parse, 0x08000000, 256);
  ParseInto(parse, 0xFFFFFFF0, 32);
}

}  // namespace tarkon::fuzzing
