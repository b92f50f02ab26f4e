// The throw-away PostgreSQL server that ./test starts (pg_virtualenv): its address comes in
// TARKON_TEST_POSTGRES (postgresql://user@host:port, no database, the password from libpq's
// environment) and a command that stops or starts it in TARKON_TEST_POSTGRES_CTL. Each test
// works in a database of its own, dropped at its end. Without the variable the test skips.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

namespace tarkon::pgtest {

inline const char* ServerAddress() {
  const char* address = std::getenv("TARKON_TEST_POSTGRES");
  return address && *address ? address : nullptr;
}

// Runs one statement as the server's owner on database; returns libpq's error, empty when done.
inline std::string Execute(const std::string& database, const std::string& sql) {
  const std::string location = std::string(ServerAddress()) + "/" + database;
  std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(location.c_str()), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) return PQerrorMessage(connection.get());
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()),
                                                       &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return {};
  return PQresultErrorMessage(result.get());
}

// Stops or starts the server ("stop", "start"); true when done.
inline bool ControlServer(const std::string& action) {
  const char* control = std::getenv("TARKON_TEST_POSTGRES_CTL");
  if (!control) return false;
  return std::system((std::string(control) + " " + action + " >/dev/null 2>&1").c_str()) == 0;
}

// Tests of several processes share the one server (ctest -j): each holds it shared for as long
// as it uses it, and a test that stops the server holds it alone, so that no other test sees
// the outage it makes. A lock on a file named after the server, released when the test ends.
enum class ServerUse { Shared, Alone };

class ServerLease {
 public:
  explicit ServerLease(ServerUse use) {
    std::string path = "/tmp/tarkon-test-postgres-";
    for (const char c : std::string(ServerAddress() ? ServerAddress() : "none")) {
      path += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd >= 0) ::flock(m_fd, use == ServerUse::Alone ? LOCK_EX : LOCK_SH);
  }
  ~ServerLease() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ServerLease(const ServerLease&) = delete;
  ServerLease& operator=(const ServerLease&) = delete;

 private:
  int m_fd = -1;
};

// A database of its own for one test, with the journal's schema made by its owner. A test that
// stops the server asks for it alone.
class TestDatabase {
 public:
  explicit TestDatabase(ServerUse use = ServerUse::Shared) : m_lease(use) {
    static std::atomic<int> counter{0};
    m_name = "tarkon_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    m_error = Execute("postgres", "DROP DATABASE IF EXISTS " + m_name);
    if (m_error.empty()) m_error = Execute("postgres", "CREATE DATABASE " + m_name);
  }
  ~TestDatabase() {
    if (!m_name.empty()) Execute("postgres", "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& error() const { return m_error; }
  const std::string& name() const { return m_name; }
  std::string location() const { return std::string(ServerAddress()) + "/" + m_name; }

 private:
  ServerLease m_lease;  // first made, last gone
  std::string m_name;
  std::string m_error;
};

}  // namespace tarkon::pgtest

// Skips the test where no server was started for it (ctest alone); ./test always starts one.
#define TARKON_NEED_POSTGRES()                                                            \
  do {                                                                                    \
    if (!::tarkon::pgtest::ServerAddress()) GTEST_SKIP() << "TARKON_TEST_POSTGRES unset"; \
  } while (0)
