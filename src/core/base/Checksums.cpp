/*
 * Computes both checksums over an inclusive range; the CRC goes byte by byte through a table built
 * at compile time.
 */
#include "core/base/Checksums.h"

#include <array>

namespace tarkon {
namespace {

// Entry i is the CRC register after eight shifts of byte i: for i = 1, 0x0100 reaches 0x8000 after
// seven, and the eighth yields 0x1021.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

bool Usable(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  return first <= last && last < buffer.size();
}

}  // namespace

uint16_t GetBinaryCheckSum(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  if (!Usable(buffer, first, last)) return 0;
  uint32_t sum = 0;
  for (uint32_t i = first; i <= last; ++i) sum += buffer[i];
  // Only the low 16 bits stay: a sum of 0x10005 gives 0x0005.
  return static_cast<uint16_t>(sum);
}

uint16_t GetDorlinCheckSum(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  if (!Usable(buffer, first, last)) return 0;
  uint16_t crc = 0xFFFF;
  for (uint32_t i = first; i <= last; ++i) {
    crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ buffer[i]) & 0xFF]);
  }
  return crc;
}

}  // namespace tarkon
