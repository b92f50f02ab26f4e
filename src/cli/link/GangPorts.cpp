#include "cli/link/GangPorts.h"

#include <unistd.h>

#include "cli/JobSetup.h"
#include "core/base/Format.h"
#include "core/base/PortLabel.h"
#include "transport/SerialLink.h"

namespace tarkon::cli {

std::vector<GangPort> ListGangPorts(const CliOptions& options, CliPresenter& console,
                                    ExitStatus& status) {
  std::vector<GangPort> ports;
  status = ExitStatus::Success;
  if (options.simulate) {
    for (int i = 1; i <= std::max(options.simulatedPorts, 1); ++i) {
      GangPort port;
      port.label = Format("sim%d", i);
      ports.push_back(std::move(port));
    }
    return ports;
  }
  std::vector<std::string> paths = options.ports;
  if (options.allPorts) {
    SerialLink discovery;
    paths = discovery.ListPorts();
    if (paths.empty()) {
      console.Error("No programmer port found (no free USB serial port) for --all-ports.");
      status = ExitStatus::NoProgrammer;
    }
  }
  for (const std::string& path : paths) {
    GangPort port;
    port.label = PortLabel(path);
    port.path = path;
    ports.push_back(std::move(port));
  }
  return ports;
}

ExitStatus SetUpGang(std::vector<GangPort>& ports, const CliOptions& options,
                     ProgressBoard* board) {
  std::FILE* logStream = options.json ? stderr : stdout;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    GangPort& port = ports[i];
    port.session = std::make_unique<Session>(board != nullptr, false);
    CliPresenter& out = port.session->presenter();
    // The same files and settings give every session the same lines: show them once.
    out.SetLogStream(i == 0 ? logStream : nullptr);
    const ExitStatus setUp = SetUpJob(port.session->engine(), out, options);
    // The ports after this one are left without a session, so a caller must test the pointer
    // before using it.
    if (setUp != ExitStatus::Success) return setUp;
    // The stream and the prefix are set only after the job is loaded: from here on every port
    // logs, and the shared setup lines carry no port's label. The board row is the port's index,
    // so the board's labels must be in the same order as ports.
    out.SetLogStream(logStream);
    out.SetPrefix("[" + port.label + "] ");
    if (board != nullptr) out.SetBoard(board, i);
  }
  return ExitStatus::Success;
}

ExitStatus ConnectGang(std::vector<GangPort>& ports, const CliOptions& options) {
  ExitStatus first = ExitStatus::Success;
  for (GangPort& port : ports) {
    Session& session = *port.session;
    if (options.simulate) {
      port.simulator = std::make_unique<SimulatorProcess>();
      std::string error;
      if (!port.simulator->Start(options.simArgs, error)) {
        session.presenter().Error(error);
        if (first == ExitStatus::Success) first = ExitStatus::NoProgrammer;
        // The port stays unconnected but keeps its session, which holds the error for the report.
        continue;
      }
      port.path = port.simulator->portPath();
    }
    const ExitStatus status = session.Connect(port.path);
    port.connected = status == ExitStatus::Success;
    // Later failures do not replace the first: if the second and third of three ports fail, the
    // second's status is returned and the first port still runs.
    if (!port.connected && first == ExitStatus::Success) first = status;
  }
  return first;
}

}  // namespace tarkon::cli
