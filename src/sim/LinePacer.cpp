#include "sim/LinePacer.h"

#include <algorithm>

namespace tarkon {

void LinePacer::FromHost(uint64_t nowUs, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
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
  if (piece.empty()) return;
  m_outFreeUs = std::max(m_outFreeUs, nowUs) + piece.size() * m_byteUs;
  m_bytesToHost += piece.size();
  // The delay is the same for every piece, so pieces stay in the order they were sent.
  m_toHost.push_back({m_outFreeUs + m_latencyUs, std::move(piece)});
}

std::vector<std::vector<uint8_t>> LinePacer::TakeForHost(uint64_t nowUs) {
  std::vector<std::vector<uint8_t>> due;
  while (!m_toHost.empty() && m_toHost.front().dueUs <= nowUs) {
    due.push_back(std::move(m_toHost.front().bytes));
    m_toHost.pop_front();
  }
  return due;
}

std::optional<uint64_t> LinePacer::NextDueUs() const {
  std::optional<uint64_t> next;
  if (!m_toProgrammer.empty()) next = m_toProgrammer.front().dueUs;
  if (!m_toHost.empty()) next = std::min(next.value_or(UINT64_MAX), m_toHost.front().dueUs);
  return next;
}

void LinePacer::Reset() {
  m_toProgrammer.clear();
  m_toHost.clear();
  m_inFreeUs = 0;
  m_outFreeUs = 0;
}

}  // namespace tarkon
