// Holds bytes back as a real serial line and USB adapter would, so that timings measured
// against the simulator are the ones a programmer on a line would give. At 1,000,000 baud
// with a start bit, 8 data bits and 2 stop bits every byte takes 11 us, in each direction on
// its own wire. On a paced line the replies reach the host as a USB adapter passes them on:
// in packets, each full one as soon as its last byte has crossed, and the partial one that
// ends a reply only when the adapter's latency timer runs out (a fixed delay after its last
// byte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace tarkon {

inline constexpr uint64_t kLineByteUs = 11;
// The data a full-speed USB packet of an FTDI adapter carries (64 bytes less two of status).
inline constexpr std::size_t kUsbPacketBytes = 62;

class LinePacer {
 public:
  // byteUs 0 passes bytes on at once, each reply piece whole after latencyUs; paced, the
  // latency holds a reply's last partial packet only. Requests are never held.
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
  // When the next bytes are due that someone is waiting on: a request's end, or the end of
  // what the programmer has sent so far. The packets before a reply's end wait on nobody.
  std::optional<uint64_t> NextWaitedForUs() const;
  bool Empty() const { return m_toProgrammer.empty() && m_toHost.empty() && m_partial.empty(); }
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
  std::vector<uint8_t> m_partial;  // a packet the adapter has not filled yet
  uint64_t m_partialDueUs = 0;     // when its latency timer sends it as it is
  uint64_t m_bytesFromHost = 0;
  uint64_t m_bytesToHost = 0;
};

}  // namespace tarkon
