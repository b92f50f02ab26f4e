// --simulate, for both front ends: tarkonst8-sim started as a child process on a
// pseudo-terminal. It is looked for next to this program, then on PATH, and is stopped when
// this object goes.
#pragma once

#include <QProcess>
#include <string>
#include <vector>

namespace tarkon {

class SimulatorProcess {
 public:
  SimulatorProcess() = default;
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;
  ~SimulatorProcess();

  // Starts the simulator with the extra arguments and reads the terminal path it serves.
  // False with a sentence in error when it cannot be found or started.
  bool Start(const std::vector<std::string>& extraArgs, std::string& error);
  const std::string& portPath() const { return m_portPath; }
  void Stop();

 private:
  QProcess m_process;
  std::string m_portPath;
};

}  // namespace tarkon
