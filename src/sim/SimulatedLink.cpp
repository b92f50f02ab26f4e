/*
 * Connects the engine's link interface to a simulated programmer in the same process, on a clock
 * that only Collect advances. Write passes bytes on at the current time, and replies wait in the
 * programmer until a Collect reaches their due time.
 */
#include "sim/SimulatedLink.h"

#include <algorithm>

#include "core/base/Format.h"

namespace tarkon {

void SimulatedLink::Write(std::span<const uint8_t> bytes) {
  if (!m_open || bytes.empty()) return;
  m_programmer.Receive(bytes, m_nowMs);
}

bool SimulatedLink::Open(std::string_view portName, std::string& error) {
  if (m_programmer.CurrentFaults().openFails) {
    error = Format(Translate(m_language, "无法打开串口 %.*s：模拟编程器拒绝了连接。"),
                   static_cast<int>(portName.size()), portName.data());
    m_open = false;
    return false;
  }
  if (m_programmer.HungUp()) {
    error = Format(Translate(m_language, "无法打开串口 %.*s：模拟编程器已断开。"),
                   static_cast<int>(portName.size()), portName.data());
    m_open = false;
    return false;
  }
  m_portName = std::string(portName);
  m_programmer.ResetLine();
  m_open = true;
  return true;
}

void SimulatedLink::Close() {
  // Resetting here drops replies still queued, so they cannot turn up after a later Open.
  if (m_open) m_programmer.ResetLine();
  m_open = false;
}

SimulatedLink::Delivery SimulatedLink::Collect(uint64_t nowMs) {
  m_nowMs = std::max(m_nowMs, nowMs);
  Delivery delivery;
  if (!m_open) return delivery;
  delivery.chunks = m_programmer.TakeDue(m_nowMs);
  // Must follow TakeDue, which completes a pending hang-up once its queue is empty. The last
  // chunks and the hang-up can therefore arrive in one delivery.
  if (m_programmer.HungUp() && !m_hangUpReported) {
    m_hangUpReported = true;
    delivery.hungUp = true;
    m_open = false;
  }
  return delivery;
}

}  // namespace tarkon
