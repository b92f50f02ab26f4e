/*
 * Turns the engine's event-driven operations into blocking calls. Link signals and the 10 ms tick
 * reach the engine first, then CheckDone, which stamps the end of a run, wakes a pending WaitUntil
 * and calls the hook. Connect has to succeed before an operation, since Begin refuses one without
 * a connected programmer; Run then chains Begin, a wait for Ended, and Conclude. The hang-up and
 * interrupt flags are set once and not cleared here, so either one makes each later Begin refuse.
 */
#include "cli/link/Session.h"

#include <QEventLoop>
#include <chrono>

#include "core/base/Format.h"
#include "core/link/ResultCodes.h"

namespace tarkon::cli {

// The engine is built on the held link and the presenter, so the class declares those members
// before it and they outlive it.
Session::Session(bool progressBar, bool interactive)
    : m_presenter(progressBar, interactive), m_engine(m_heldLink, m_presenter, m_presenter) {
  ConnectToEngine(m_link, m_engine);
  m_presenter.SetAnswerQuestion([this](bool yes) { m_engine.AnswerQuestion(yes); });
  // Connected after the engine's handlers, so these see what the engine made of the event.
  QObject::connect(&m_link, &SerialLink::DataReceived, &m_link, [this] { CheckDone(); });
  QObject::connect(&m_link, &SerialLink::ReceiveError, &m_link, [this] {
    m_receiveError = true;
    CheckDone();
  });
  QObject::connect(&m_link, &SerialLink::HungUp, &m_link, [this] {
    m_hungUp = true;
    CheckDone();
  });
  m_timer1.setTimerType(Qt::PreciseTimer);
  m_timer1.setInterval(10);
  QObject::connect(&m_timer1, &QTimer::timeout, &m_timer1, [this] { Tick(); });
  m_timer1.start();
}

void Session::Tick() {
  m_engine.Timer1Timer();
  CheckDone();
}

// The condition is tested before the loop starts, because one that already holds might get no
// further event to end the wait. While the loop runs, CheckDone tests it on link events and ticks.
// A limit of 0 sets no deadline; a positive one merely quits the loop, and the final done() tells
// success from a timeout. m_done and m_loop hold a single wait, so waits must not nest.
bool Session::WaitUntil(const std::function<bool()>& done, int limitMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer limit;
  if (limitMs > 0) {
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
  }
  m_done = done;
  m_loop = &loop;
  loop.exec();
  m_loop = nullptr;
  m_done = nullptr;
  return done();
}

void Session::Interrupt() {
  m_interrupted = true;
  m_heldLink.Hold();
  CheckDone();
}

void Session::CheckDone() {
  // The moment the operation ended, for its duration (several sessions conclude together).
  if (!m_runEnded && m_presenter.started() && Ended()) {
    // Set once per run, so later events do not lengthen the duration; Begin clears it.
    m_runEnded = std::chrono::steady_clock::now();
  }
  if (m_loop != nullptr && m_done && m_done()) m_loop->quit();
  if (m_eventHook) m_eventHook();
}

ExitStatus Session::Connect(const std::string& port) {
  if (!port.empty()) {
    m_link.SetNamedPorts({port});
    m_link.SetDiscoveryEnabled(false);
  }
  m_engine.FreshBtnClick();
  m_engine.BitBtnFindDevClick();
  if (m_engine.ports().empty()) {
    m_presenter.Error(
        "No programmer port found (no free USB serial port); name one with --port or use "
        "--simulate.");
    return ExitStatus::NoProgrammer;
  }
  if (!m_link.IsOpen()) return ExitStatus::NoProgrammer;  // the reason is on stderr already
  const JobState& job = m_engine.job();
  const auto notOurs = [this] {
    return m_presenter.lost() && m_presenter.lost()->reason == LinkLoss::NotOurProgrammer;
  };
  WaitUntil([&] { return m_presenter.connected() || m_hungUp || notOurs(); }, kIdentifyLimitMs);
  if (m_presenter.connected()) return ExitStatus::Success;
  if (m_hungUp) {
    m_presenter.Error("The line to " + job.PortName + " dropped during the identification.");
  } else if (notOurs()) {
    m_presenter.Error("The device on " + job.PortName + " is not a TarkonST8 programmer.");
  } else {
    m_presenter.Error(Format("No programmer answered on %s within %d s.", job.PortName.c_str(),
                             kIdentifyLimitMs / 1000));
  }
  return ExitStatus::NoProgrammer;
}

ExitStatus Session::Run(const std::function<void()>& command) {
  if (const auto refused = Begin(command)) return *refused;
  WaitUntil([this] { return Ended(); }, 0);
  return Conclude();
}

std::optional<ExitStatus> Session::Begin(const std::function<void()>& command) {
  JobState& job = m_engine.job();
  m_runBegin = std::chrono::steady_clock::now();
  m_runEnded.reset();
  const auto refuse = [this](ExitStatus status) {
    // Refusals are timed too, so lastRunSeconds does not keep the previous run's value.
    m_lastRunSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_runBegin).count();
    return status;
  };
  if (m_interrupted) return refuse(ExitStatus::Interrupted);
  if (m_hungUp || !job.DeviceConnected) {
    m_presenter.Error("The programmer on " + job.PortName + " is no longer connected.");
    return refuse(ExitStatus::NoProgrammer);
  }
  // Events of the previous operation go before the command runs, or the wait below could take its
  // start for the new one.
  m_presenter.ClearMessages();
  m_presenter.ClearEvents();
  m_receiveError = false;
  command();
  // After an operation that ended without its reply the line is resynchronised first; the
  // operation starts once the programmer has answered (or is counted lost).
  WaitUntil([this] { return m_presenter.started() || !m_engine.Busy() || m_hungUp; },
            kIdentifyLimitMs + 1000);
  // The wait also ends when the engine is idle, the line drops or 3000 ms (2000 + 1000) pass, so
  // only started() proves a start.
  if (!m_presenter.started()) {
    // Refused: the message box is on stderr already.
    if (m_presenter.messages().empty()) m_presenter.Error("The operation did not start.");
    return refuse(ExitStatus::Failed);
  }
  m_presenter.BeginProgress();
  return std::nullopt;
}

bool Session::Ended() const {
  // An inactive operation counts as ended even without a finish event; Conclude then assumes a
  // failure. An interrupt alone is not enough: a write must have been held back, which lets the
  // current request finish.
  return m_presenter.finished() || !m_engine.job().OperationActive || m_hungUp ||
         (m_interrupted && m_heldLink.heldWrites() > 0);
}

ExitStatus Session::Conclude() {
  const JobState& job = m_engine.job();
  // Uses the time stamped by CheckDone, because in a gang Conclude may run later; the current time
  // stands in when no event marked the end.
  m_lastRunSeconds = std::chrono::duration<double>(
                         m_runEnded.value_or(std::chrono::steady_clock::now()) - m_runBegin)
                         .count();
  m_presenter.EndProgress();

  // Checked first, so an interrupted run returns Interrupted even if its operation had finished.
  if (m_interrupted) {
    m_presenter.Error("Interrupted: the operation on the chip was stopped after its last reply.");
    return ExitStatus::Interrupted;
  }
  if (m_hungUp) {
    m_presenter.Error("The line to the programmer on " + job.PortName +
                      " dropped during the operation (device unplugged or gone).");
    return ExitStatus::NoProgrammer;
  }
  // An operation that stopped without saying how counts as failed.
  const OperationFinished finished = m_presenter.finished().value_or(
      OperationFinished{job.OperationCode, OperationOutcome::Failed, 0});
  const ExitStatus status = StatusOf(finished);
  if (status == ExitStatus::Success) return status;
  if (status == ExitStatus::Timeout) {
    m_presenter.Error("The programmer on " + job.PortName +
                      " stopped answering: the operation timed out.");
    return status;
  }
  // Reached only after a failure: a receive error is named ahead of the result code, while a
  // success above ignores it.
  if (m_receiveError) {
    m_presenter.Error("A receive error on " + job.PortName + " stopped the operation.");
  } else if (finished.operation == tarkon::Operation::Compare &&
             finished.resultCode == kResultDataDiffer) {
    const std::size_t differences = m_presenter.seen().size();
    m_presenter.Error(Format("The chip differs from the object file in %zu byte%s.", differences,
                             differences == 1 ? "" : "s"));
  } else if (finished.resultCode == kResultDataDiffer && m_presenter.lastAnswerContinued()) {
    const std::size_t differences = m_presenter.questions().size();
    m_presenter.Error(Format("The verification failed with %zu difference%s.", differences,
                             differences == 1 ? "" : "s"));
  } else if (finished.resultCode == kResultDataDiffer) {
    m_presenter.Error("The chip's data differ from the image: the operation was aborted.");
  } else if (const uint8_t code = finished.resultCode; code == kResultSuccessAlt) {
    // The second success code where data was due: its text reads as success, the operation
    // did not.
    m_presenter.Error(
        Format("The operation failed: the programmer answered result code %u (%s) "
               "without the data the operation needs.",
               code, ResultText(code, m_engine.language()).c_str()));
  } else if (code != 0) {
    m_presenter.Error(
        Format("The operation failed: %s", ResultText(code, m_engine.language()).c_str()));
  } else {
    // Code 0 also comes from the default above, so there is no result text to quote.
    m_presenter.Error("The operation failed.");
  }
  return status;
}

}  // namespace tarkon::cli
