// The door between the serial line, the 10 ms timer and the engine. While the running
// operation's own question is open the door is held: Timer1 stops and received bytes and receive
// errors wait in order. Once the last box has closed they reach the engine from the event loop,
// after the engine call that opened the box has returned, and the timer runs again. A hang-up
// is never held: it ends the run and closes its question at once.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace tarkon {

class Engine;

class LinkGate : public QObject {
  Q_OBJECT

 public:
  LinkGate(Engine& engine, QTimer& timer1, QObject* parent = nullptr);

  // The serial component's three events.
  void Received(std::span<const uint8_t> chunk);
  void ReceiveError();
  void Hangup();
  // One tick of Timer1 (ignored while held).
  void Tick();

  void Hold();
  void Release();
  bool held() const { return m_holds > 0; }
  std::size_t pending() const { return m_pending.size(); }

 private:
  enum class Kind { Data, Error, Hangup };
  struct Event {
    Kind kind;
    std::vector<uint8_t> bytes;
  };
  void Queue(Event event);
  void Deliver(const Event& event);
  void Flush();

  Engine& m_engine;
  QTimer& m_timer1;
  std::deque<Event> m_pending;
  int m_holds = 0;
  bool m_timerWasActive = false;
  bool m_flushQueued = false;
};

// Holds the gate for as long as it lives: one per question box.
class GateHold {
 public:
  explicit GateHold(LinkGate& gate) : m_gate(gate) { m_gate.Hold(); }
  ~GateHold() { m_gate.Release(); }
  GateHold(const GateHold&) = delete;
  GateHold& operator=(const GateHold&) = delete;

 private:
  LinkGate& m_gate;
};

}  // namespace tarkon
