// SHA-256 (FIPS 180-4), for the journal's record of the exact bytes a chip was sent and of the
// object file they came from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tarkon::journal {

class Sha256 {
 public:
  Sha256();
  void Add(std::span<const uint8_t> bytes);
  // The digest in lower-case hex; the object is spent afterwards.
  std::string HexDigest();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> m_state;
  std::array<uint8_t, 64> m_buffer{};
  std::size_t m_buffered = 0;
  uint64_t m_length = 0;  // bytes added
};

std::string Sha256Hex(std::span<const uint8_t> bytes);

// The bytes one chip is sent by an automatic run, serial number included; an area the run does
// not send is empty.
struct ChipImageBytes {
  std::span<const uint8_t> flash;
  std::span<const uint8_t> eeprom;
  std::span<const uint8_t> otp;
  std::span<const uint8_t> options;
};

// What a chip's row records as its image: the SHA-256 of its flash, then its EEPROM, then its
// OTP, then its option bytes, one after the other, each only when sent.
std::string ChipImageSha256(const ChipImageBytes& image);

}  // namespace tarkon::journal
