/*
 * Keeps SIGINT blocked for the object's lifetime and turns each arrival into data on a
 * non-blocking signalfd, then restores the earlier mask.
 */
#include "cli/link/InterruptSignal.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace tarkon::cli {

InterruptSignal::InterruptSignal() {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  if (pthread_sigmask(SIG_BLOCK, &interrupt, &m_previous) != 0) return;
  m_fd = signalfd(-1, &interrupt, SFD_NONBLOCK | SFD_CLOEXEC);
  if (m_fd < 0) pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

InterruptSignal::~InterruptSignal() {
  if (m_fd < 0) return;
  close(m_fd);
  pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

bool InterruptSignal::Take() {
  if (m_fd < 0) return false;
  signalfd_siginfo info{};
  // Unread presses merge into one pending signal; reading until nothing is left makes the next
  // call start fresh.
  bool taken = false;
  while (read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) taken = true;
  return taken;
}

}  // namespace tarkon::cli
