// SIGTERM as a Qt signal. A signal handler may do next to nothing safely: it writes one byte into
// a socket pair, and a notifier on the other end emits Received from the event loop, where the
// window can end the running operation cleanly before it closes. One instance at a time; the
// previous handler is back once it is destroyed.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tarkon {

class TerminationSignal : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;
  TerminationSignal(const TerminationSignal&) = delete;
  TerminationSignal& operator=(const TerminationSignal&) = delete;

  // False where the handler could not be installed (no socket pair, another instance).
  bool installed() const { return m_notifier != nullptr; }

 signals:
  void Received();

 private:
  void Drain();

  int m_readFd = -1;
  int m_writeFd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
  struct Previous;
  std::unique_ptr<Previous> m_previous;
};

}  // namespace tarkon
