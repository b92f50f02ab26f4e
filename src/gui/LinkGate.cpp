#include "gui/LinkGate.h"

#include "core/engine/Engine.h"

namespace tarkon {

LinkGate::LinkGate(Engine& engine, QTimer& timer1, QObject* parent)
    : QObject(parent), m_engine(engine), m_timer1(timer1) {}

void LinkGate::Received(std::span<const uint8_t> chunk) {
  Queue(Event{Kind::Data, std::vector<uint8_t>(chunk.begin(), chunk.end())});
}

void LinkGate::ReceiveError() {
  Queue(Event{Kind::Error, {}});
}

void LinkGate::Hangup() {
  if (held()) {
    // The port is gone: the run ends now, also under its question, which the engine withdraws.
    // What was held for it has nobody left to answer.
    m_pending.clear();
    Deliver(Event{Kind::Hangup, {}});
    return;
  }
  Queue(Event{Kind::Hangup, {}});
}

void LinkGate::Tick() {
  if (!held()) m_engine.Timer1Timer();
}

void LinkGate::Hold() {
  if (m_holds++ == 0) {
    m_timerWasActive = m_timer1.isActive();
    m_timer1.stop();
  }
}

void LinkGate::Release() {
  if (m_holds == 0 || --m_holds > 0) return;
  if (m_timerWasActive) m_timer1.start();
  if (!m_pending.empty() && !m_flushQueued) {
    m_flushQueued = true;
    QTimer::singleShot(0, this, &LinkGate::Flush);
  }
}

void LinkGate::Queue(Event event) {
  // Events that arrive behind held ones wait too, so the engine sees them in order.
  if (held() || !m_pending.empty()) {
    m_pending.push_back(std::move(event));
    return;
  }
  Deliver(event);
}

void LinkGate::Deliver(const Event& event) {
  switch (event.kind) {
    case Kind::Data:
      m_engine.SPCommReceiveData(event.bytes);
      break;
    case Kind::Error:
      m_engine.SPCommReceiveError();
      break;
    case Kind::Hangup:
      m_engine.SPCommRequestHangup();
      break;
  }
}

void LinkGate::Flush() {
  m_flushQueued = false;
  // A box opened by one of these events holds the rest again; its release flushes them.
  while (!held() && !m_pending.empty()) {
    const Event event = std::move(m_pending.front());
    m_pending.pop_front();
    Deliver(event);
  }
}

}  // namespace tarkon
