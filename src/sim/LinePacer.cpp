/*
 * Tracks when each wire next falls idle and gives every queued piece the time from which it may be
 * read. The From methods work out due times, the Take methods hand over what is due, and the Next
 * methods tell a caller when to come back. No clock is read here: callers pass nowUs, which must
 * not go backwards if unpaced replies are to stay in due order.
 */
#include "sim/LinePacer.h"

#include <algorithm>

namespace tarkon {

void LinePacer::FromHost(uint64_t nowUs, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // Bytes wait for the wire: at 11 us each, 10 bytes written at 0 are due at 110, and 5 more
  // written at 50 are due at 165.
  m_inFreeUs = std::max(m_inFreeUs, nowUs) + bytes.size() * m_byteUs;
  m_bytesFromHost += bytes.size();
  m_toProgrammer.push_back({m_inFreeUs, {bytes.begin(), bytes.end()}});
}

std::vector<uint8_t> LinePacer::TakeForProgrammer(uint64_t nowUs) {
  std::vector<uint8_t> due;
  while (!m_toProgrammer.empty() && m_toProgrammer.front().dueUs <= nowUs) {
    const std::vector<uint8_t>& bytes = m_toProgrammer.front().bytes;
    due.insert(due.end(), bytes.begin(), bytes.end());
    m_toProgrammer.pop_front();
  }
  return due;
}

void LinePacer::FromProgrammer(uint64_t nowUs, std::vector<uint8_t> piece) {
  // Going on without bytes would restart the latency timer of a partial packet already held.
  if (piece.empty()) return;
  m_bytesToHost += piece.size();
  uint64_t crossedUs = std::max(m_outFreeUs, nowUs);
  if (m_byteUs == 0) {
    // The delay is the same for every piece, so pieces stay in the order they were sent.
    m_toHost.push_back({crossedUs + m_latencyUs, std::move(piece)});
    return;
  }
  // A partial packet whose timer runs out before the next byte is in goes out as it is.
  if (!m_partial.empty() && m_partialDueUs <= crossedUs + m_byteUs) {
    m_toHost.push_back({m_partialDueUs, std::move(m_partial)});
    m_partial.clear();
  }
  // With 1000 us of latency, 100 bytes sent at 0 on an idle line make a packet of 62 due at 682
  // and a partial one of 38 due at 2100.
  for (const uint8_t byte : piece) {
    crossedUs += m_byteUs;
    m_partial.push_back(byte);
    if (m_partial.size() == kUsbPacketBytes) {
      m_toHost.push_back({crossedUs, std::move(m_partial)});
      m_partial.clear();
    }
  }
  m_outFreeUs = crossedUs;
  m_partialDueUs = crossedUs + m_latencyUs;
}

std::vector<std::vector<uint8_t>> LinePacer::TakeForHost(uint64_t nowUs) {
  std::vector<std::vector<uint8_t>> due;
  while (!m_toHost.empty() && m_toHost.front().dueUs <= nowUs) {
    due.push_back(std::move(m_toHost.front().bytes));
    m_toHost.pop_front();
  }
  // The partial packet holds the newest bytes: it follows every full one.
  if (m_toHost.empty() && !m_partial.empty() && m_partialDueUs <= nowUs) {
    due.push_back(std::move(m_partial));
    m_partial.clear();
  }
  return due;
}

std::optional<uint64_t> LinePacer::NextDueUs() const {
  std::optional<uint64_t> next;
  if (!m_toProgrammer.empty()) next = m_toProgrammer.front().dueUs;
  if (!m_toHost.empty()) next = std::min(next.value_or(UINT64_MAX), m_toHost.front().dueUs);
  if (!m_partial.empty()) next = std::min(next.value_or(UINT64_MAX), m_partialDueUs);
  return next;
}

std::optional<uint64_t> LinePacer::NextWaitedForUs() const {
  std::optional<uint64_t> next;
  if (!m_toProgrammer.empty()) next = m_toProgrammer.front().dueUs;
  std::optional<uint64_t> replyEnd;
  // In that example this picks 2100, while NextDueUs gives 682.
  if (!m_partial.empty()) {
    replyEnd = m_partialDueUs;
  } else if (!m_toHost.empty()) {
    replyEnd = m_toHost.back().dueUs;
  }
  if (replyEnd) next = std::min(next.value_or(UINT64_MAX), *replyEnd);
  return next;
}

// Both wires must be idle again, or new bytes would queue behind lost ones. The byte counters
// stay, so LineBusyUs still includes bytes dropped here.
void LinePacer::Reset() {
  m_toProgrammer.clear();
  m_toHost.clear();
  m_partial.clear();
  m_inFreeUs = 0;
  m_outFreeUs = 0;
}

}  // namespace tarkon
