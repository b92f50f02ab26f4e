/*
 * Carries SIGTERM from the signal handler to the event loop: the handler's byte wakes the
 * notifier, and Drain empties the socket and emits Received. The handler and the object share only
 * the global descriptor, which also marks that an instance exists. Where Q_OS_UNIX is not defined,
 * the members do nothing and installed() stays false.
 */
#include "gui/TerminationSignal.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace tarkon {

#ifdef Q_OS_UNIX
namespace {

// The write end of the socket pair: the handler has nothing else to reach it by.
volatile sig_atomic_t g_terminationFd = -1;

extern "C" void OnTermination(int) {
  // The write may change errno under the code that the signal interrupted.
  const int saved = errno;
  const char byte = 1;
  // Non-blocking: with bytes still unread a full buffer loses nothing that matters.
  [[maybe_unused]] const ssize_t written = ::write(g_terminationFd, &byte, 1);
  errno = saved;
}

}  // namespace

struct TerminationSignal::Previous {
  struct sigaction action {};
};

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
  int fds[2];
  // On this return the members keep their defaults, so the destructor has nothing to undo.
  if (g_terminationFd != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    return;
  }
  m_readFd = fds[0];
  m_writeFd = fds[1];
  ::fcntl(m_writeFd, F_SETFL, ::fcntl(m_writeFd, F_GETFL) | O_NONBLOCK);
  ::fcntl(m_readFd, F_SETFL, ::fcntl(m_readFd, F_GETFL) | O_NONBLOCK);
  // Set before sigaction, so the handler finds a valid descriptor from its first call.
  g_terminationFd = m_writeFd;
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  m_previous = std::make_unique<Previous>();
  ::sigaction(SIGTERM, &action, &m_previous->action);
  m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignal::Drain);
}

TerminationSignal::~TerminationSignal() {
  if (m_previous) ::sigaction(SIGTERM, &m_previous->action, nullptr);
  // The notifier must go before the descriptor it watches is closed.
  m_notifier.reset();
  if (m_writeFd != -1) {
    g_terminationFd = -1;
    ::close(m_writeFd);
  }
  if (m_readFd != -1) ::close(m_readFd);
}

void TerminationSignal::Drain() {
  char bytes[16];
  // Three signals before the loop gets here end as one Received.
  while (::read(m_readFd, bytes, sizeof bytes) > 0) {
  }
  emit Received();
}

#else

struct TerminationSignal::Previous {};

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {}
TerminationSignal::~TerminationSignal() = default;
void TerminationSignal::Drain() {}

#endif

}  // namespace tarkon
