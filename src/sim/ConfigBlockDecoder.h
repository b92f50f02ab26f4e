// The programmer's reading of a configuration block (the payload of request 0x53): undo the
// scrambling, insist that both copies agree and that the record's own check and sum hold, and
// take every field out. docs/protocol.md has the record table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/base/JobState.h"
#include "core/link/Protocol.h"

namespace tarkon {

struct ScrambleKey {
  uint8_t even = 0;  // XORed into bytes at even payload offsets
  uint8_t odd = 0;   // and into those at odd ones
};

constexpr ScrambleKey ConfigScrambleKey(uint16_t argument) {
  return {static_cast<uint8_t>(((argument & 0xFF) ^ kScrambleM1) | 0x80),
          static_cast<uint8_t>(((argument >> 8) ^ kScrambleM2) | 0x80)};
}

// Scrambling is its own inverse: the same XOR undoes it.
void ScrambleConfigBytes(std::span<uint8_t> bytes, ScrambleKey key);

// Every field of the record, named as in the job state where the job state has the value.
struct DecodedConfigBlock {
  std::array<uint8_t, kConfigRecordLength> Record{};  // the plain record, as checked
  std::array<char, 4> Marker{};
  uint8_t SeriesCode = 0;
  uint8_t ChipIndex = 0;
  uint8_t AutoDetect = 0;
  uint32_t FlashBytes = 0;
  uint16_t FlashSizeKB = 0;
  uint16_t FlashKBCopy = 0;
  uint16_t KBUnit = 0;
  uint16_t EepSize = 0;
  uint16_t EepStart = 0;  // low 16 bits of the EEPROM start address
  uint8_t ProgramFlags = 0;
  uint8_t InterfaceByte = 0;  // ExtraAreaFlag x 16 + InterfaceCode when EEPROM data is sent
  uint8_t PowerResetMode = 0;
  uint8_t VddSettleTime = 0;
  uint8_t ResetSettleTime = 0;
  uint16_t ChipInUnits = 0;   // ChipInTime / 30
  uint16_t ChipOutUnits = 0;  // ChipOutTime / 30
  uint16_t FlashCheck = 0;
  uint16_t FlashSum = 0;
  uint16_t EepCheck = 0;
  uint16_t EepSum = 0;
  uint16_t OptionCheck = 0;
  uint16_t OptionSum = 0;
  uint8_t SnEnabled = 0;
  uint8_t SnMode = 0;
  uint16_t SnIncrement = 0;
  uint32_t SnAddress = 0;
  uint32_t SnValue = 0;
  uint8_t CountControl = 0;
  int32_t CountLimit = 0;
  std::array<uint8_t, 128> OptionArea{};
  // The four text fields up to their first NUL (at most 16 characters each).
  std::string ChipName;
  std::string FileName;
  std::string Version;
  std::string Date;
  uint16_t InnerCheck = 0;
  uint16_t InnerSum = 0;
  bool HasOtp = false;  // a 1552-byte payload: STM32F2/F4 OTP data follows the two copies
  OtpImageBuffer Otp{};
};

// 0 on success; 42 for a payload that is neither 1024 nor 1552 bytes; 52 when the two copies
// differ, the marker or the 0x0B byte is wrong, or the inner check or sum does not hold.
// out is filled only on success.
uint8_t DecodeConfigBlock(std::span<const uint8_t> payload, uint16_t argument,
                          DecodedConfigBlock& out);

}  // namespace tarkon
