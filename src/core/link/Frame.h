// Packets and frames on the programmer's serial line.
//
// Request packet (little-endian):
//   offset  width  field
//   0       1      command code
//   1       2      argument: block index or sub-command
//   3       1      0x0B
//   4       1      SeriesCode
//   5       1      ChipIndex
//   6       2      payload length N
//   8       N      payload
//   8+N     2      CalcPacketCheck over bytes 0 .. 7+N
// A reply has the same shape; when N is 1 its payload byte is the result code. The position of
// a reply's check comes from the decoded length, not from its length field.
//
// Frame: 0xC0, the packet with 0xC0 sent as DB DC and 0xDB as DB DD, 0xC0, then five 0xFF.
//
// Identification: the host sends the bare packet A3 A5 35 (no header, no check). The reply
// starts A3 A5 35, carries the info length L at bytes 3-4 (byte 3 + 1 is also the length of
// the model name at offset 22) and the programmer's status block at L - 59.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarkon {

// Extraction and check states; the programmer's own result codes are listed in ResultCodes.h.
inline constexpr uint8_t kStatusOk = 0;
inline constexpr uint8_t kStatusBadSignature = 15;
inline constexpr uint8_t kStatusIncomplete = 32;
inline constexpr uint8_t kStatusBadCheck = 35;
inline constexpr uint8_t kStatusDamaged = 42;

inline constexpr uint8_t kFrameDelimiter = 0xC0;
inline constexpr uint8_t kFrameEscape = 0xDB;
inline constexpr uint8_t kFrameEscapedDelimiter = 0xDC;
inline constexpr uint8_t kFrameEscapedEscape = 0xDD;
inline constexpr int kFrameTrailerLength = 5;
inline constexpr int kMinimumPacketLength = 8;

// Longest frame for a packet of the given length: every byte escaped, two delimiters, trailer.
constexpr std::size_t MaxFrameLength(std::size_t packetLength) {
  return 2 * packetLength + 7;
}

// One-shift-per-byte 16-bit check over buffer[first..last]. 0 when a bound exceeds 0xFFFFFF,
// last < first, or last lies outside the buffer.
uint16_t CalcPacketCheck(std::span<const uint8_t> buffer, uint32_t first, uint32_t last);

// (0x10000 - 16-bit byte sum of buffer[first..last]) mod 0x10000, with the same bound rules.
uint16_t CalcNegSum16(std::span<const uint8_t> buffer, uint32_t first, uint32_t last);

// True when the first count bytes hold a 0xC0 and, behind it, another 0xC0.
bool FramePresent(std::span<const uint8_t> buffer, uint16_t count);

// Encodes the packet into frame; returns the number of bytes written. frame must hold
// MaxFrameLength(packet.size()) bytes.
uint16_t EncodeFrame(std::span<const uint8_t> packet, std::span<uint8_t> frame);

// Decodes the first frame held in rxBuffer[0..rxCount) into packet.
//  0  : a frame of at least 8 bytes; packetLength is its length; the bytes through the
//       closing delimiter are removed from rxBuffer.
//  32 : no complete frame yet; nothing changes.
//  42 : a bad escape (bytes through it removed, packetLength 0) or a frame shorter than 8
//       bytes (consumed, packetLength its length).
uint8_t ExtractFrame(std::span<uint8_t> rxBuffer, uint16_t& rxCount, std::span<uint8_t> packet,
                     uint16_t& packetLength);

// Result of the reply just decoded: 35 on a check mismatch, byte 8 when the payload length is
// 1, else 0.
uint8_t CheckReply(std::span<const uint8_t> packet, uint16_t packetLength);

// Checks an identification reply. expectedName holds the expected model name on entry; on a
// match (the reply's name begins with it) it receives the reply's full name and 0 is returned.
// 15 for a wrong signature or an empty name field; another non-zero value for another name.
// Characters past the decoded length count as NUL.
int CheckIdentityReply(std::span<const uint8_t> packet, uint16_t packetLength,
                       std::string& expectedName, uint16_t nameOffset);

// Appends a received chunk behind the rxCount bytes held. When it would not fit, the oldest
// held bytes are dropped to make room (and, for a chunk longer than the whole buffer, its
// leading bytes too): a frame can only be completed by the newest bytes, so they are the ones
// worth keeping. Returns how many bytes were dropped.
std::size_t AppendReceived(std::span<uint8_t> rxBuffer, uint16_t& rxCount,
                           std::span<const uint8_t> chunk);

}  // namespace tarkon
