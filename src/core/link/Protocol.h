// Constants the host and the programmer share. docs/protocol.md describes the whole exchange.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarkon {

// The identification reply's model name begins with these 13 characters; whatever follows
// (a version, the simulator's mark) is shown as it stands.
inline constexpr std::string_view kExpectedModelName = "TARKONST8-PRG";
inline constexpr uint16_t kIdentityNameOffset = 22;
// The status block starts this many bytes before the reply's info length.
inline constexpr uint16_t kStatusBlockBackOffset = 59;
inline constexpr uint16_t kStatusBlockLength = 40;

// The identification request: a bare packet without header or check.
inline constexpr std::array<uint8_t, 3> kIdentifyPacket{0xA3, 0xA5, 0x35};

// Request codes.
inline constexpr uint8_t kCmdConfigBlock = 0x53;
inline constexpr uint8_t kCmdDownloadFlash = 0x55;
inline constexpr uint8_t kCmdDownloadEeprom = 0x5A;
inline constexpr uint8_t kCmdChip = 0x93;
inline constexpr uint8_t kCmdProgramFlash = 0x95;
inline constexpr uint8_t kCmdProgramEeprom = 0x99;
inline constexpr uint8_t kCmdReadFlash = 0x9B;
inline constexpr uint8_t kCmdReadEeprom = 0x9D;

// Sub-commands of kCmdChip.
inline constexpr uint16_t kSubErase = 0x0003;
inline constexpr uint16_t kSubBlankCheck = 0x0005;
inline constexpr uint16_t kSubReadOptions = 0x0033;
inline constexpr uint16_t kSubWriteOptions = 0x0035;
inline constexpr uint16_t kSubReadChipId = 0x003C;

// OTP requests: kCmdProgramEeprom with 0x50 in the high argument byte, and kCmdReadEeprom 0x0F.
inline constexpr uint8_t kOtpArgumentHigh = 0x50;
inline constexpr uint8_t kOtpWriteLow = 0x0F;
inline constexpr uint16_t kOtpVerifyArgument = 0x000F;

inline constexpr uint8_t kRequestMarker = 0x0B;  // packet byte 3
inline constexpr uint16_t kJobDescriptorLength = 64;
inline constexpr uint16_t kDataBlockLength = 4096;
inline constexpr uint16_t kConfigRecordLength = 512;
inline constexpr uint16_t kConfigPayloadLength = 1024;
inline constexpr uint16_t kConfigPayloadLengthOtp = 1552;
// The unique ID that sub-command kSubReadChipId returns.
inline constexpr uint16_t kChipIdLength = 12;

// Configuration block: the record's marker and the two mixing constants of the scramble key
// A = (argument low XOR kScrambleM1) | 0x80, B = (argument high XOR kScrambleM2) | 0x80.
inline constexpr std::array<char, 4> kConfigBlockMarker{'T', 'K', 'S', 'C'};
inline constexpr uint8_t kScrambleM1 = 0x5A;
inline constexpr uint8_t kScrambleM2 = 0x3C;

}  // namespace tarkon
