/*
 * Turns packets into delimited frames and back, computes the checks they carry and judges replies.
 * Incoming bytes pass through AppendReceived into the caller's buffer, ExtractFrame takes the
 * first frame out of it, and CheckReply or CheckIdentityReply reads the decoded packet. Nothing is
 * remembered here between calls, so an unfinished frame is decoded again from its start once more
 * bytes have come.
 */
#include "core/link/Frame.h"
#include "core/base/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tarkon {
namespace {

constexpr uint32_t kMaxBound = 0xFFFFFF;

bool RangeUsable(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  // The upper bound also keeps the loops over the range finite: with last at 0xFFFFFFFF, i <= last
  // would hold for every i.
  return first <= kMaxBound && last <= kMaxBound && last >= first && last < buffer.size();
}

// Removes buffer[0..consumed) and moves what follows to the front.
void Consume(std::span<uint8_t> rxBuffer, uint16_t& rxCount, std::size_t consumed) {
  // consumed must not exceed rxCount, or rest would wrap to a huge length.
  const std::size_t rest = rxCount - consumed;
  if (rest > 0) std::memmove(rxBuffer.data(), rxBuffer.data() + consumed, rest);
  rxCount = static_cast<uint16_t>(rest);
}

}  // namespace

uint16_t CalcPacketCheck(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  if (!RangeUsable(buffer, first, last)) return 0;
  uint16_t reg = 0;
  for (uint32_t i = first; i <= last; ++i) {
    // The bit about to be shifted out has to be read first. Bytes 01 02 give 0x0001, then 0x0000 ^
    // 0x02 ^ 0x4A12 = 0x4A10.
    const bool carry = (reg & 1U) != 0;
    reg = static_cast<uint16_t>((reg >> 1) ^ buffer[i]);
    if (carry) reg ^= 0x4A12;
  }
  return reg;
}

uint16_t CalcNegSum16(std::span<const uint8_t> buffer, uint32_t first, uint32_t last) {
  if (!RangeUsable(buffer, first, last)) return 0;
  uint16_t sum = 0;
  for (uint32_t i = first; i <= last; ++i) sum = static_cast<uint16_t>(sum + buffer[i]);
  // Two's complement: bytes 01 02 sum to 3 and give 0xFFFD, which added to the sum leaves 0 in 16
  // bits.
  return static_cast<uint16_t>(~sum + 1);
}

bool FramePresent(std::span<const uint8_t> buffer, uint16_t count) {
  const auto held = buffer.first(std::min<std::size_t>(count, buffer.size()));
  const auto open = std::find(held.begin(), held.end(), kFrameDelimiter);
  if (open == held.end()) return false;
  // Adjacent delimiters count too: C0 C0 gives true here, while ExtractFrame takes the pair as a
  // doubled opening and keeps waiting.
  return std::find(open + 1, held.end(), kFrameDelimiter) != held.end();
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// True when one of the eight bytes of x equals b.
constexpr bool HasByte(uint64_t x, uint8_t b) {
  // The XOR turns a byte equal to b into 0, and the next line is non-zero exactly when v has a
  // zero byte. Byte order does not matter, since the byte's place is not asked for.
  const uint64_t v = x ^ (kOnes * b);
  return ((v - kOnes) & ~v & kHighs) != 0;
}

std::size_t EncodeByte(uint8_t b, uint8_t* out) {
  if (b == kFrameDelimiter) {
    out[0] = kFrameEscape;
    out[1] = kFrameEscapedDelimiter;
    return 2;
  }
  if (b == kFrameEscape) {
    out[0] = kFrameEscape;
    out[1] = kFrameEscapedEscape;
    return 2;
  }
  out[0] = b;
  return 1;
}

}  // namespace

uint16_t EncodeFrame(std::span<const uint8_t> packet, std::span<uint8_t> frame) {
  uint8_t* out = frame.data();
  std::size_t o = 0;
  // Packet 01 C0 02 becomes C0 01 DB DC 02 C0 and five FF, 11 bytes in all.
  out[o++] = kFrameDelimiter;
  const std::size_t n = packet.size();
  std::size_t i = 0;
  // Eight bytes at a time: most data holds neither special byte and is copied as it is.
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, packet.data() + i, 8);
    if (!HasByte(word, kFrameDelimiter) && !HasByte(word, kFrameEscape)) {
      std::memcpy(out + o, &word, 8);
      o += 8;
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) o += EncodeByte(packet[i + k], out + o);
  }
  for (; i < n; ++i) o += EncodeByte(packet[i], out + o);
  out[o++] = kFrameDelimiter;
  for (int t = 0; t < kFrameTrailerLength; ++t) out[o++] = 0xFF;
  return static_cast<uint16_t>(o);
}

uint8_t ExtractFrame(std::span<uint8_t> rxBuffer, uint16_t& rxCount, std::span<uint8_t> packet,
                     uint16_t& packetLength) {
  const std::size_t held = std::min<std::size_t>(rxCount, rxBuffer.size());
  const uint8_t* buffer = rxBuffer.data();
  // Bytes ahead of the opening delimiter, such as the FF trailer of the frame before, are passed
  // over here and removed together with this frame.
  const auto* open = static_cast<const uint8_t*>(std::memchr(buffer, kFrameDelimiter, held));
  if (open == nullptr) return kStatusIncomplete;
  std::size_t pos = static_cast<std::size_t>(open - buffer) + 1;
  if (pos < held && buffer[pos] == kFrameDelimiter) ++pos;  // doubled opening delimiter
  if (pos >= held) return kStatusIncomplete;

  const auto* close =
      static_cast<const uint8_t*>(std::memchr(buffer + pos, kFrameDelimiter, held - pos));
  const std::size_t end = close != nullptr ? static_cast<std::size_t>(close - buffer) : held;

  // Runs between escapes are copied whole; an escape decodes the byte after it. A bad escape
  // counts even before the frame is complete.
  std::size_t decoded = 0;
  std::size_t i = pos;
  // through is the last index removed; the bytes behind it stay for the next call. With 4 bytes
  // free and a run of 10 from index 20 it is 24, the first byte that does not fit.
  const auto damaged = [&](std::size_t through) {
    Consume(rxBuffer, rxCount, through + 1);
    packetLength = 0;
    return kStatusDamaged;
  };
  while (i < end) {
    const auto* escape =
        static_cast<const uint8_t*>(std::memchr(buffer + i, kFrameEscape, end - i));
    const std::size_t runEnd = escape != nullptr ? static_cast<std::size_t>(escape - buffer) : end;
    const std::size_t run = runEnd - i;
    // The packet buffer is larger than the receive buffer, so this holds for every frame the
    // receive buffer can carry; a smaller caller buffer gets a damaged frame, never an overrun.
    if (decoded + run > packet.size()) return damaged(i + (packet.size() - decoded));
    std::memcpy(packet.data() + decoded, buffer + i, run);
    decoded += run;
    i = runEnd;
    if (escape == nullptr) break;
    if (i + 1 >= end) {
      // An escape right before the closing delimiter is dropped; at the end of the held bytes
      // it waits for the next one.
      ++i;
      break;
    }
    const uint8_t next = buffer[i + 1];
    if (next != kFrameEscapedDelimiter && next != kFrameEscapedEscape) return damaged(i + 1);
    if (decoded >= packet.size()) return damaged(i + 1);
    packet[decoded++] = next == kFrameEscapedDelimiter ? kFrameDelimiter : kFrameEscape;
    i += 2;
  }
  // By now packet may hold part of the frame, but rxBuffer, rxCount and packetLength are still as
  // they came in.
  if (close == nullptr) return kStatusIncomplete;
  // The frame is removed before its length is judged, so a short one is not met again on the next
  // call.
  Consume(rxBuffer, rxCount, end + 1);
  packetLength = static_cast<uint16_t>(decoded);
  return decoded < kMinimumPacketLength ? kStatusDamaged : kStatusOk;
}

uint8_t CheckReply(std::span<const uint8_t> packet, uint16_t packetLength) {
  if (packetLength < kMinimumPacketLength || packetLength > packet.size()) return kStatusBadCheck;
  // A reply with one payload byte is 11 bytes long: the check covers bytes 0 to 8 and is carried
  // at 9, and byte 8 is the result.
  const uint16_t expected = CalcPacketCheck(packet, 0, packetLength - 3U);
  const uint16_t carried = ReadU16(packet, packetLength - 2u);
  if (expected != carried) return kStatusBadCheck;
  const uint16_t payloadLength = ReadU16(packet, 6);
  if (payloadLength == 1) return packet[8];
  return kStatusOk;
}

int CheckIdentityReply(std::span<const uint8_t> packet, uint16_t packetLength,
                       std::string& expectedName, uint16_t nameOffset) {
  if (packetLength < 4 || packet[0] != 0xA3 || packet[1] != 0xA5 || packet[2] != 0x35 ||
      packet[3] == 0) {
    return kStatusBadSignature;
  }
  const std::size_t fieldLength = static_cast<std::size_t>(packet[3]) + 1;
  std::string name;
  for (std::size_t i = 0; i < fieldLength; ++i) {
    const std::size_t at = nameOffset + i;
    if (at >= packetLength) break;  // past the decoded reply: NUL
    const uint8_t c = packet[at];
    if (c < 0x20 || c >= 0x80) break;  // becomes NUL, which ends the text
    name.push_back(static_cast<char>(c));
  }
  // At most expectedName.size() characters of name are compared, so a longer name can match and a
  // shorter one cannot. After a match expectedName is the full name, and a later check with the
  // same string asks for all of it.
  const int cmp = name.compare(0, expectedName.size(), expectedName);
  if (cmp != 0) return cmp;
  expectedName = name;
  return 0;
}

std::size_t AppendReceived(std::span<uint8_t> rxBuffer, uint16_t& rxCount,
                           std::span<const uint8_t> chunk) {
  const std::size_t capacity = rxBuffer.size();
  std::size_t dropped = 0;
  if (chunk.size() >= capacity) {
    // Counted before chunk is cut and rxCount cleared: capacity 100, 30 held and a chunk of 120
    // drop 50.
    dropped = rxCount + (chunk.size() - capacity);
    chunk = chunk.last(capacity);
    rxCount = 0;
  } else if (rxCount + chunk.size() > capacity) {
    // With capacity 100, 90 held and 20 new, 10 go. The chunk is shorter than the buffer here, so
    // excess stays below rxCount, as Consume needs.
    const std::size_t excess = rxCount + chunk.size() - capacity;
    Consume(rxBuffer, rxCount, excess);
    dropped = excess;
  }
  // An empty span may hold a null pointer, which memcpy must not be given.
  if (!chunk.empty()) std::memcpy(rxBuffer.data() + rxCount, chunk.data(), chunk.size());
  rxCount = static_cast<uint16_t>(rxCount + chunk.size());
  return dropped;
}

}  // namespace tarkon
