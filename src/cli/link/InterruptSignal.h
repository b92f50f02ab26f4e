// Ctrl-C as an event instead of the end of the process: while one of these lives, SIGINT is
// blocked and arrives on a file descriptor that the event loop (or a poll) watches, so a batch
// can finish the running request, count the chip and print its tally first.
#pragma once

#include <signal.h>

namespace tarkon::cli {

class InterruptSignal {
 public:
  InterruptSignal();
  ~InterruptSignal();
  InterruptSignal(const InterruptSignal&) = delete;
  InterruptSignal& operator=(const InterruptSignal&) = delete;

  // Readable when Ctrl-C has been pressed; -1 when the signal could not be taken over (Ctrl-C
  // then ends the process as usual).
  int fd() const { return m_fd; }
  // True (once per press) when Ctrl-C has been pressed since the last call.
  bool Take();

 private:
  int m_fd = -1;
  sigset_t m_previous{};
};

}  // namespace tarkon::cli
