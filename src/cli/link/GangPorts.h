// The programmers of a gang run (auto with several ports): for each, its name in the log, its
// port, the simulated programmer behind it with --simulate, and its own session (engine,
// presenter, serial link, Timer1). Every session gets the same job.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/link/Session.h"
#include "transport/SimulatorProcess.h"

namespace tarkon::cli {

class ProgressBoard;

struct GangPort {
  std::string label;  // its log prefix: the device without /dev/ ("ttyACM0"), or "sim2"
  std::string path;   // the port connected to
  std::unique_ptr<SimulatorProcess> simulator;  // --simulate: the programmer behind the port
  std::unique_ptr<Session> session;             // ends before the simulator it talks to
  bool connected = false;
};

// The ports the options name (--port, --all-ports, --simulate --ports N). With none found
// the error is given on console and the status says why.
std::vector<GangPort> ListGangPorts(const CliOptions& options, CliPresenter& console,
                                    ExitStatus& status);

// Gives every port a session with the job set up from the options. The job's own lines
// (files loaded, checksums) are shown once, the first session's. Stops at the first error.
ExitStatus SetUpGang(std::vector<GangPort>& ports, const CliOptions& options, ProgressBoard* board);

// Starts the simulated programmers and connects every session. A port without a programmer
// sits the run out (its error is given); the status is the first such failure.
ExitStatus ConnectGang(std::vector<GangPort>& ports, const CliOptions& options);

}  // namespace tarkon::cli
