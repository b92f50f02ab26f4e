// One programmer session: the engine with its console presenter and serial link, run by the
// Qt event loop. Timer1 ticks every 10 ms; the session waits for the identification (for a
// bounded time: the engine itself waits forever) and for each operation to end.
#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "cli/CliPresenter.h"
#include "cli/ExitStatus.h"
#include "cli/link/HeldLink.h"
#include "core/engine/Engine.h"
#include "transport/SerialLink.h"

class QEventLoop;

namespace tarkon::cli {

// How long a programmer has to answer the identification.
inline constexpr int kIdentifyLimitMs = 2000;

class Session {
 public:
  Session(bool progressBar, bool interactive);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Engine& engine() { return m_engine; }
  CliPresenter& presenter() { return m_presenter; }
  SerialLink& link() { return m_link; }

  // Lists the ports (only the given one, when a port is named), connects to the last entry
  // and waits for the programmer to identify itself.
  ExitStatus Connect(const std::string& port);
  // Starts an operation with the given command and waits until it has ended.
  ExitStatus Run(const std::function<void()>& command);
  // Run in three steps, for several sessions in one event loop: Begin starts the operation
  // and returns a status only when it did not start; Ended says whether it can go no further;
  // Conclude turns its end into a status and the error lines that explain it.
  std::optional<ExitStatus> Begin(const std::function<void()>& command);
  bool Ended() const;
  ExitStatus Conclude();
  // Called after every event that may have ended the running operation (bytes received, a
  // receive error, a hang-up, a tick of Timer1).
  void SetEventHook(std::function<void()> hook) { m_eventHook = std::move(hook); }
  // Timer1 is ticked from outside from now on (Tick), so that the sessions of a gang share
  // one timer: one wake-up every 10 ms for them all instead of one for each.
  void UseSharedTimer() { m_timer1.stop(); }
  void Tick();
  // The port the session is connected to (or tried to connect to).
  const std::string& portName() const { return m_engine.job().PortName; }
  bool programmerLost() const { return m_hungUp; }
  // Ctrl-C: the running operation ends when the reply to its current request has come (or
  // its time is up), and no further request is sent. Run then returns Interrupted.
  void Interrupt();
  bool interrupted() const { return m_interrupted; }
  // How long the last Run took, from its command to its end, in seconds.
  double lastRunSeconds() const { return m_lastRunSeconds; }

 private:
  // Runs the event loop until done() holds, or for at most limitMs when it is positive.
  bool WaitUntil(const std::function<bool()>& done, int limitMs);
  void CheckDone();

  CliPresenter m_presenter;
  SerialLink m_link;
  HeldLink m_heldLink{m_link};
  Engine m_engine;
  QTimer m_timer1;
  std::function<bool()> m_done;
  std::function<void()> m_eventHook;
  QEventLoop* m_loop = nullptr;
  std::chrono::steady_clock::time_point m_runBegin;
  std::optional<std::chrono::steady_clock::time_point> m_runEnded;
  bool m_hungUp = false;
  bool m_receiveError = false;
  bool m_interrupted = false;
  double m_lastRunSeconds = 0;
};

}  // namespace tarkon::cli
