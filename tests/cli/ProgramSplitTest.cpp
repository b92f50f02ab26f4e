// tarkonst8-cli starts without Qt: it runs the file commands itself and hands every command
// that needs the serial line to tarkonst8-link, found next to it or in the installation's
// libexec folder. Without the link program a port command says where it looked and ends with
// the status for "no programmer"; the file commands go on working.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "CliTestSupport.h"

namespace tarkon::clitest {
namespace {

namespace fs = std::filesystem;

std::string SharedLibraries(const char* program) {
  QProcess ldd;
  ldd.start("ldd", {program});
  EXPECT_TRUE(ldd.waitForFinished(30000));
  EXPECT_EQ(ldd.exitCode(), 0);
  return ldd.readAllStandardOutput().toStdString();
}

TEST(CommandLineProgram, LoadsNoQtLibrary) {
  const std::string front = SharedLibraries(TARKON_CLI_PROGRAM);
  ASSERT_NE(front.find("libc.so"), std::string::npos) << front;
  EXPECT_EQ(front.find("libQt6"), std::string::npos) << front;
  // The same look at the link program finds Qt: the check sees what it is looking for.
  EXPECT_NE(SharedLibraries(TARKON_LINK_PROGRAM).find("libQt6Core"), std::string::npos);
}

// An installation's layout in a scratch folder: bin/ with tarkonst8-cli and tarkonst8-sim,
// the link program in libexec/tarkonst8/ (or next to tarkonst8-cli, or nowhere).
class Installed : public ::testing::Test {
 protected:
  enum class LinkAt { Libexec, Beside, Nowhere };

  void Install(LinkAt at) {
    ASSERT_TRUE(m_root.isValid());
    const fs::path bin = fs::path(m_root.path().toStdString()) / "bin";
    fs::create_directories(bin);
    fs::copy_file(TARKON_CLI_PROGRAM, bin / "tarkonst8-cli");
    fs::copy_file(TARKON_SIM_PROGRAM, bin / "tarkonst8-sim");
    m_program = QString::fromStdString((bin / "tarkonst8-cli").string());
    m_libexec = (bin / TARKON_LIBEXEC_FROM_BIN).lexically_normal();
    m_beside = bin;
    if (at == LinkAt::Nowhere) return;
    const fs::path folder = at == LinkAt::Libexec ? m_libexec : bin;
    fs::create_directories(folder);
    fs::copy_file(TARKON_LINK_PROGRAM, folder / "tarkonst8-link");
  }

  QTemporaryDir m_root;
  QString m_program;
  fs::path m_libexec;
  fs::path m_beside;
};

TEST_F(Installed, PortCommandsReachTheSimulatorFromLibexec) {
  ASSERT_NO_FATAL_FAILURE(Install(LinkAt::Libexec));
  const CliResult run = RunProgram(m_program, {"identify", "--simulate", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document.value("command", ""), "identify");
  EXPECT_EQ(document.value("outcome", ""), "passed");
}

TEST_F(Installed, PortCommandsRunTheLinkProgramBesideTheCommandLine) {
  ASSERT_NO_FATAL_FAILURE(Install(LinkAt::Beside));
  const CliResult run = RunProgram(m_program, {"identify", "--simulate"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(Installed, WithoutTheLinkProgramAPortCommandNamesWhereItLooked) {
  ASSERT_NO_FATAL_FAILURE(Install(LinkAt::Nowhere));
  const CliResult run = RunProgram(m_program, {"identify", "--simulate", "--json"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("tarkonst8-link"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((m_beside / "tarkonst8-link").string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((m_libexec / "tarkonst8-link").string()), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.err, "\n"), 1) << "one sentence: " << run.err;
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document.value("outcome", ""), "no-programmer");
  EXPECT_EQ(document.value("exitStatus", -1), 3);
  ASSERT_EQ(document["errors"].size(), 1u);
}

TEST_F(Installed, ALinkProgramThatCannotRunIsNamedWithTheReason) {
  ASSERT_NO_FATAL_FAILURE(Install(LinkAt::Beside));
  fs::permissions(m_beside / "tarkonst8-link",
                  fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::remove);
  const CliResult run = RunProgram(m_program, {"ports"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find((m_beside / "tarkonst8-link").string() +
                         ", which drives the "
                         "programmer, cannot be started: Permission denied."),
            std::string::npos)
      << run.err;
}

TEST_F(Installed, FileCommandsNeedNoLinkProgram) {
  ASSERT_NO_FATAL_FAILURE(Install(LinkAt::Nowhere));
  const CliResult chips = RunProgram(m_program, {"chips", "--family", "stm8"});
  EXPECT_EQ(chips.exitCode, 0) << chips.err;
  EXPECT_NE(chips.out.find("STM8S105C6"), std::string::npos);
  const CliResult usage = RunProgram(m_program, {"frobnicate"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_NE(usage.err.find("Try 'tarkonst8-cli --help'."), std::string::npos) << usage.err;
  EXPECT_EQ(RunProgram(m_program, {"--help"}).exitCode, 0);
}

// Every program says its version, as the window does, for a packager or a bug report.
TEST(Programs, EachSaysItsVersion) {
  const struct {
    const char* program;
    const char* name;
  } programs[] = {{TARKON_CLI_PROGRAM, "tarkonst8-cli"},
                  {TARKON_LINK_PROGRAM, "tarkonst8-link"},
                  {TARKON_SIM_PROGRAM, "tarkonst8-sim"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    const CliResult run = RunProgram(p.program, {"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(p.name) + " " + TARKON_VERSION + "\n");
  }
}

}  // namespace
}  // namespace tarkon::clitest
