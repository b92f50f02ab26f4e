// Holds bytes back as a real serial line and USB adapter would, so that timings measured
// against the simulator are the ones a programmer on a line would give. At 1,000,000 baud
// with a start bit, 8 data bits and 2 stop bits every byte takes 11 us, in each direction on
// its own wire. An adapter that keeps received bytes until its latency timer runs out is
// stood for by a fixed delay before each reply reaches the host.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tarkon {

inline constexpr uint64_t kLineByteUs = 11;

class LinePacer {
 public:
  // byteUs 0 passes bytes on at once; latencyUs applies to bytes sent to the host only.
  LinePacer(uint64_t byteUs, uint64_t latencyUs) : m_byteUs(byteUs), m_latencyUs(latencyUs) {}

  // Bytes the host wrote at nowUs, on their way to the programmer.
  void FromHost(uint64_t nowUs, std::span<const uint8_t> bytes);
  // The bytes that have fully crossed the line by nowUs, in order.
  std::vector<uint8_t> TakeForProgrammer(uint64_t nowUs);

  // A piece of reply the programmer put on the line at nowUs.
  void FromProgrammer(uint64_t nowUs, std::vector<uint8_t> piece);
  // The pieces the host may read by nowUs, each to be written on its own.
  std::vector<std::vector<uint8_t>> TakeForHost(uint64_t nowUs);

  // When the next held bytes are due, if any are held.
  std::optional<uint64_t> NextDueUs() const;
  bool Empty() const { return m_toProgrammer.empty() && m_toHost.empty(); }
  // The line dropped: whatever was on it is lost.
  void Reset();

  // Bytes that crossed each way and the time they kept the line busy.
  uint64_t bytesFromHost() const { return m_bytesFromHost; }
  uint64_t bytesToHost() const { return m_bytesToHost; }
  uint64_t LineBusyUs() const { return (m_bytesFromHost + m_bytesToHost) * m_byteUs; }

 private:
  struct Held {
    uint64_t dueUs;
    std::vector<uint8_t> bytes;
  };

  uint64_t m_byteUs;
  uint64_t m_latencyUs;
  uint64_t m_inFreeUs = 0;   // when the host-to-programmer wire is next idle
  uint64_t m_outFreeUs = 0;  // and the programmer-to-host wire
  std::deque<Held> m_toProgrammer;
  std::deque<Held> m_toHost;
  uint64_t m_bytesFromHost = 0;
  uint64_t m_bytesToHost = 0;
};

}  // namespace tarkon
