// The host's half of a conversation with the simulated programmer, written out by hand from
// the documented layouts (not from the engine), so the simulator is checked against the
// protocol rather than against another implementation of it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "sim/SimulatedProgrammer.h"

namespace tarkon::simtest {

using Bytes = std::vector<uint8_t>;

struct ChipSpec {
  uint8_t series = 0xD6;
  uint8_t chipIndex = 9;
  uint16_t flashKB = 32;
  uint16_t eepSize = 0;  // descriptor offset 34: 0 unless EEPROM data is sent
};

inline void Put16(Bytes& b, std::size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(Bytes& b, std::size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

inline uint16_t Get16(const Bytes& b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

inline uint32_t Get32(const Bytes& b, std::size_t at) {
  return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}

// The 64-byte job descriptor (descriptor offset = packet offset - 8).
inline Bytes Descriptor(const ChipSpec& chip) {
  Bytes d(kJobDescriptorLength, 0);
  d[3] = 0x0B;
  d[4] = chip.series;
  d[5] = chip.chipIndex;
  Put32(d, 16, chip.flashKB * 1024U);
  Put16(d, 20, chip.flashKB);
  Put16(d, 22, chip.flashKB);
  Put16(d, 24, 1024);
  Put16(d, 26, chip.eepSize);
  d[29] = 1;
  d[32] = 0x7C;
  return d;
}

inline Bytes Request(uint8_t command, uint16_t argument, uint8_t series, uint8_t chipIndex,
                     const Bytes& payload) {
  Bytes p{command,
          static_cast<uint8_t>(argument),
          static_cast<uint8_t>(argument >> 8),
          0x0B,
          series,
          chipIndex,
          0,
          0};
  Put16(p, 6, static_cast<uint32_t>(payload.size()));
  p.insert(p.end(), payload.begin(), payload.end());
  const uint16_t check = CalcPacketCheck(p, 0, static_cast<uint32_t>(p.size() - 1));
  p.push_back(static_cast<uint8_t>(check));
  p.push_back(static_cast<uint8_t>(check >> 8));
  return p;
}

// A request that carries the job descriptor, then the given data.
inline Bytes ChipRequest(uint8_t command, uint16_t argument, const ChipSpec& chip,
                         const Bytes& data = {}) {
  Bytes payload = Descriptor(chip);
  payload.insert(payload.end(), data.begin(), data.end());
  return Request(command, argument, chip.series, chip.chipIndex, payload);
}

inline Bytes Frame(const Bytes& packet) {
  Bytes frame(MaxFrameLength(packet.size()));
  frame.resize(EncodeFrame(packet, frame));
  return frame;
}

inline Bytes Pattern(std::size_t n, uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return b;
}

// The values of a configuration block, as the host would fill them.
struct ConfigSpec {
  ChipSpec chip;
  uint8_t autoDetect = 0x0F;
  uint16_t eepStart = 0x4000;
  uint8_t programFlags = 0x7C;
  uint8_t interfaceByte = 0x1F;
  uint8_t powerResetMode = 0x32;
  uint8_t vddSettle = 3;
  uint8_t resetSettle = 7;
  uint16_t chipInUnits = 16;
  uint16_t chipOutUnits = 20;
  std::array<uint16_t, 6> sums{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
  uint8_t snEnabled = 0x0F;
  uint8_t snMode = 4;
  uint16_t snIncrement = 3;
  uint32_t snAddress = 0x0000FFF0;
  uint32_t snValue = 0x12345678;
  uint8_t countControl = 0x0F;
  int32_t countLimit = 1000;
  Bytes optionArea = Bytes(128, 0);
  Bytes texts[4] = {};  // 16 bytes each, as the host puts them
  Bytes otp;            // 528 bytes for an STM32F2/F4 chip, else empty
  uint16_t argument = 0;
};

inline Bytes TextField(const std::string& text) {
  Bytes field(16, 0);
  if (text.empty()) {
    field[0] = '?';
    return field;
  }
  std::copy_n(text.begin(), std::min<std::size_t>(16, text.size()), field.begin());
  return field;
}

// Puts the inner check over bytes 0..507 and the 16-bit sum over bytes 0..509 into a record.
inline void Reseal(Bytes& r) {
  Put16(r, 508, CalcPacketCheck(r, 0, 507));
  uint16_t sum = 0;
  for (std::size_t i = 0; i < 510; ++i) sum = static_cast<uint16_t>(sum + r[i]);
  Put16(r, 510, sum);
}

// The plain 512-byte record with its inner check and sum.
inline Bytes ConfigRecord(const ConfigSpec& c) {
  Bytes r(kConfigRecordLength, 0);
  std::copy(kConfigBlockMarker.begin(), kConfigBlockMarker.end(), r.begin());
  r[7] = 0x0B;
  r[8] = c.chip.series;
  r[9] = c.chip.chipIndex;
  r[10] = 0x77;  // the host's pseudo-random filler
  r[11] = c.autoDetect;
  Put16(r, 14, 0xBEEF);
  Put32(r, 20, c.chip.flashKB * 1024U);
  Put16(r, 24, c.chip.flashKB);
  Put16(r, 26, c.chip.flashKB);
  Put16(r, 28, 1024);
  Put16(r, 30, c.chip.eepSize);
  r[33] = 1;
  Put16(r, 34, c.eepStart);
  r[36] = c.programFlags;
  r[37] = c.interfaceByte;
  r[38] = c.powerResetMode;
  r[46] = c.vddSettle;
  r[47] = c.resetSettle;
  Put16(r, 48, c.chipInUnits);
  Put16(r, 50, c.chipOutUnits);
  for (std::size_t i = 0; i < c.sums.size(); ++i) Put16(r, 52 + 2 * i, c.sums[i]);
  r[68] = c.snEnabled;
  r[69] = c.snMode;
  Put16(r, 70, c.snIncrement);
  Put32(r, 72, c.snAddress);
  Put32(r, 76, c.snValue);
  r[84] = c.countControl;
  Put32(r, 86, static_cast<uint32_t>(c.countLimit));
  std::copy(c.optionArea.begin(), c.optionArea.end(), r.begin() + 112);
  for (int t = 0; t < 4; ++t) {
    const Bytes field = c.texts[t].empty() ? TextField("") : c.texts[t];
    std::copy(field.begin(), field.end(), r.begin() + 240 + 16 * t);
  }
  for (std::size_t i = 304; i < 508; ++i) r[i] = static_cast<uint8_t>((i * 13) % 255);
  Reseal(r);
  return r;
}

// The payload of request 0x53: the record scrambled twice, then any OTP data scrambled.
inline Bytes ConfigPayload(const ConfigSpec& c, const Bytes& record) {
  const uint8_t a = static_cast<uint8_t>(((c.argument & 0xFF) ^ kScrambleM1) | 0x80);
  const uint8_t b = static_cast<uint8_t>(((c.argument >> 8) ^ kScrambleM2) | 0x80);
  Bytes payload = record;
  payload.insert(payload.end(), record.begin(), record.end());
  payload.insert(payload.end(), c.otp.begin(), c.otp.end());
  for (std::size_t k = 0; k < payload.size(); ++k) payload[k] ^= (k % 2 == 0) ? a : b;
  return payload;
}

inline Bytes ConfigRequest(const ConfigSpec& c, const Bytes& payload) {
  return Request(kCmdConfigBlock, c.argument, c.chip.series, c.chip.chipIndex, payload);
}

inline Bytes ConfigRequest(const ConfigSpec& c) {
  return ConfigRequest(c, ConfigPayload(c, ConfigRecord(c)));
}

// A reply as the host reads it.
struct Reply {
  uint8_t extract = kStatusIncomplete;  // ExtractFrame's status
  uint8_t result = 0xFF;                // CheckReply's result
  Bytes packet;
  Bytes Payload() const {
    const uint16_t n = Get16(packet, 6);
    return Bytes(packet.begin() + 8, packet.begin() + 8 + n);
  }
};

// The host's receive buffer, fed chunk by chunk.
struct HostReceiver {
  std::array<uint8_t, 15360> rx{};
  uint16_t count = 0;
  std::array<uint8_t, 16384> packet{};

  void Push(const Bytes& chunk) { AppendReceived(rx, count, chunk); }
  Reply Extract() {
    Reply r;
    uint16_t length = 0;
    r.extract = ExtractFrame(rx, count, packet, length);
    if (r.extract == kStatusIncomplete) return r;
    r.packet.assign(packet.begin(), packet.begin() + length);
    if (r.extract == kStatusOk) r.result = CheckReply(packet, length);
    return r;
  }
};

// The programmer and a host that waits for every reply, with the time moved by hand.
struct Bench {
  SimulatedProgrammer sim;
  HostReceiver host;
  uint64_t now = 1000;

  // Sends the framed packet and returns the reply due by now + waitMs.
  Reply Exchange(const Bytes& packet, uint64_t waitMs = 0) {
    sim.Receive(Frame(packet), now);
    return Collect(waitMs);
  }
  Reply Collect(uint64_t waitMs = 0) {
    now += waitMs;
    for (const Bytes& chunk : sim.TakeDue(now)) host.Push(chunk);
    return host.Extract();
  }
  Reply Identify() {
    sim.Receive(Bytes{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, now);
    return Collect();
  }
};

}  // namespace tarkon::simtest
