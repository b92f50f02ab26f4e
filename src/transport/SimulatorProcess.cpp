#include "transport/SimulatorProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarkon {
namespace {

constexpr const char* kSimulatorName = "tarkonst8-sim";
constexpr int kStartLimitMs = 5000;
constexpr int kGraceMs = 300;

// Next to this program (the build tree, and the programs installed in bin); from the command
// line's link program in libexec, the bin folder of the same installation; then PATH.
QString FindSimulator() {
  const QDir folder(QCoreApplication::applicationDirPath());
  for (const QString& place :
       {folder.filePath(kSimulatorName),
        folder.filePath(QStringLiteral(TARKON_BIN_FROM_LIBEXEC "/") + kSimulatorName)}) {
    if (QFileInfo(place).isExecutable()) return QDir::cleanPath(place);
  }
  return QStandardPaths::findExecutable(kSimulatorName);
}

}  // namespace

SimulatorProcess::~SimulatorProcess() {
  Stop();
}

bool SimulatorProcess::Start(const std::vector<std::string>& extraArgs, std::string& error) {
  const QString program = FindSimulator();
  if (program.isEmpty()) {
    error =
        "The simulated programmer tarkonst8-sim was found neither next to this program nor "
        "on PATH.";
    return false;
  }
  // It ends with us: when we close the port, and in any case after an hour.
  QStringList args{"--exit-on-close", "--timeout-s", "3600"};
  for (const std::string& arg : extraArgs) args << QString::fromStdString(arg);
  m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_process.start(program, args);
  if (!m_process.waitForStarted(kStartLimitMs)) {
    error = "The simulated programmer " + program.toStdString() +
            " could not be started: " + m_process.errorString().toStdString() + ".";
    return false;
  }
  while (!m_process.canReadLine()) {
    if (!m_process.waitForReadyRead(kStartLimitMs)) {
      error = "The simulated programmer did not report its port (" +
              m_process.errorString().toStdString() + ").";
      Stop();
      return false;
    }
  }
  m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed().toStdString();
  if (m_portPath.empty()) {
    error = "The simulated programmer reported no port.";
    Stop();
    return false;
  }
  return true;
}

void SimulatorProcess::Stop() {
  if (m_process.state() == QProcess::NotRunning) return;
  // Once the port is closed it ends by itself, with its last words (a paced line's time);
  // a moment's grace keeps them from being cut off.
  if (m_process.waitForFinished(kGraceMs)) return;
  m_process.terminate();
  if (!m_process.waitForFinished(2000)) {
    m_process.kill();
    m_process.waitForFinished(2000);
  }
}

}  // namespace tarkon
