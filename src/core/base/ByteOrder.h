// The programmer's numbers are little-endian: the low byte first. One set of helpers reads and
// writes them in packets, replies and records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarkon {

inline uint16_t ReadU16(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline uint32_t ReadU32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(ReadU16(bytes, at)) |
         (static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16);
}

inline void PutU16(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
  PutU16(bytes, at, static_cast<uint16_t>(value));
  PutU16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace tarkon
