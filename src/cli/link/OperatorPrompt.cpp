/*
 * Waits on stdin and the interrupt descriptor in one poll, then reads a line or reports the
 * interrupt.
 */
#include "cli/link/OperatorPrompt.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <iostream>

namespace tarkon::cli {

std::optional<std::string> AskOperator(InterruptSignal& interrupt,
                                       const std::function<void()>& interrupted) {
  std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {interrupt.fd(), POLLIN, 0}}};
  const nfds_t count = interrupt.fd() >= 0 ? 2 : 1;
  while (poll(watched.data(), count, -1) < 0) {
  }
  // Ctrl-C is tested first, so it wins when a line is ready too.
  if (count == 2 && (watched[1].revents & POLLIN) != 0 && interrupt.Take()) {
    interrupted();
    return std::nullopt;
  }
  std::string answer;
  if (!std::getline(std::cin, answer)) return std::nullopt;
  return answer;
}

}  // namespace tarkon::cli
