// ports: the candidate programmer ports, one a line, the one used by default last.
#include <cstdio>

#include "cli/Commands.h"
#include "transport/SerialLink.h"

namespace tarkon::cli {

ExitStatus RunPorts(const CliOptions& options) {
  SerialLink link;
  if (!options.port.empty()) link.SetNamedPorts({options.port});
  const std::vector<std::string> ports = link.ListPorts();
  for (const std::string& port : ports) std::printf("%s\n", port.c_str());
  if (ports.empty()) {
    std::fputs("tarkonst8-cli: No free USB serial port found.\n", stderr);
    return ExitStatus::NoProgrammer;
  }
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
