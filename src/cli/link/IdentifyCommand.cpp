// identify: the connection alone; the engine has logged the programmer's name and settings.
#include "cli/link/LinkCommands.h"

namespace tarkon::cli {

ExitStatus RunIdentify(Session& session, RunReport& report) {
  // Connect succeeded, so the engine has reported the programmer's identity.
  const auto& connected = session.presenter().connected();
  report.details()["programmer"] = {{"port", session.portName()},
                                    {"model", connected ? connected->model : std::string()}};
  session.presenter().Note("Programmer on " + session.portName() + ": " +
                           (connected ? connected->model : std::string()));
  session.presenter().Note(session.link().lowLatency() == LowLatency::On
                               ? "Low-latency delivery: on (the driver passes replies on at once)."
                               : "Low-latency delivery: not available on this port; replies "
                                 "arrive as fast as its driver passes them on.");
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
