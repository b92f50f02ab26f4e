// ports: the candidate programmer ports, one a line, the one used by default last.
#include <cstdio>

#include "cli/link/LinkCommands.h"
#include "transport/SerialLink.h"

namespace tarkon::cli {

ExitStatus RunPorts(const CliOptions& options, RunReport& report) {
  SerialLink link;
  if (!options.port.empty()) link.SetNamedPorts({options.port});
  const std::vector<std::string> ports = link.ListPorts();
  report.details()["ports"] = ports;
  if (!options.json) {
    for (const std::string& port : ports) std::printf("%s\n", port.c_str());
  }
  if (ports.empty()) {
    report.Error("No free USB serial port found.");
    return ExitStatus::NoProgrammer;
  }
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
