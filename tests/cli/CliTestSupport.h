// Running the real programs: tarkonst8-cli to its end, tarkonst8-sim for as long as a test
// needs one chip across several CLI runs, and srec_cat for object files.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tarkon::clitest {

struct CliResult {
  int exitCode = -1;  // -1: did not end in time; -2: crashed
  std::string out;
  std::string err;
};

// Runs a program to its end (a copy of tarkonst8-cli placed elsewhere, for one).
inline CliResult RunProgram(const QString& program, const QStringList& args,
                            const QByteArray& input = {}, int limitMs = 60000) {
  QProcess process;
  process.start(program, args);
  CliResult result;
  if (!process.waitForStarted()) return result;
  if (!input.isEmpty()) process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(limitMs)) {
    process.kill();
    process.waitForFinished();
  } else {
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  }
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

inline CliResult RunCli(const QStringList& args, const QByteArray& input = {},
                        int limitMs = 60000) {
  return RunProgram(TARKON_CLI_PROGRAM, args, input, limitMs);
}

// Runs a program whose arguments are bytes: QProcess passes text, in which a name that is not
// valid UTF-8 cannot be written.
inline CliResult RunProgramBytes(const std::string& program, std::vector<std::string> args,
                                 int limitMs = 60000) {
  QTemporaryDir dir;
  const std::string out = dir.filePath("out").toStdString();
  const std::string err = dir.filePath("err").toStdString();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  CliResult result;
  if (spawned != 0) return result;
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
    if (waited >= limitMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return result;
    }
    QThread::msleep(10);
  }
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  const auto read = [](const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  };
  result.out = read(out);
  result.err = read(err);
  return result;
}

inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// tarkonst8-sim on a pseudo-terminal; its request log (--log) goes to a file.
class SimProgram {
 public:
  explicit SimProgram(const QStringList& extra = {}) {
    m_process.setStandardErrorFile(m_dir.filePath("sim.log"));
    m_process.start(TARKON_SIM_PROGRAM, QStringList{"--timeout-s", "120", "--log"} + extra);
    if (!m_process.waitForStarted()) return;
    while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
    }
    m_port = QString::fromLocal8Bit(m_process.readLine()).trimmed();
  }
  ~SimProgram() { Kill(); }
  SimProgram(const SimProgram&) = delete;
  SimProgram& operator=(const SimProgram&) = delete;

  const QString& port() const { return m_port; }
  std::string log() const {
    QFile file(m_dir.filePath("sim.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }
  void Kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished();
  }

 private:
  QTemporaryDir m_dir;
  QProcess m_process;
  QString m_port;
};

// A scratch directory with object files made by srec_cat.
class Files {
 public:
  QString path(const QString& name) const { return m_dir.filePath(name); }

  // srec_cat with the arguments; the paths in them are taken relative to the directory.
  void Srec(const QStringList& args) const {
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(TARKON_SREC_CAT, args);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QByteArray Read(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir m_dir;
};

}  // namespace tarkon::clitest
