#include "cli/LinkProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarkon::cli {
namespace {

namespace fs = std::filesystem;

// The folder of this program's file, from the kernel (argv[0] may be a bare name or a link).
fs::path ProgramFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self.parent_path();
}

}  // namespace

std::vector<std::string> LinkProgramCandidates() {
  const fs::path folder = ProgramFolder();
  if (folder.empty()) return {};
  return {
      (folder / kLinkProgramName).lexically_normal().string(),
      (folder / TARKON_LIBEXEC_FROM_BIN / kLinkProgramName).lexically_normal().string(),
  };
}

ExitStatus ExecLinkProgram(char** argv, RunReport& report) {
  const std::vector<std::string> candidates = LinkProgramCandidates();
  if (candidates.empty()) {
    report.Error(std::string("The program ") + kLinkProgramName +
                 ", which drives the programmer, cannot be found: /proc/self/exe cannot be "
                 "read to tell where this program is installed.");
    return ExitStatus::NoProgrammer;
  }
  // Nothing written so far may be lost or written twice by the program that takes over.
  std::fflush(stdout);
  std::fflush(stderr);
  for (const std::string& path : candidates) {
    if (access(path.c_str(), F_OK) != 0) continue;
    execv(path.c_str(), argv);
    const int reason = errno;
    report.Error("The program " + path + ", which drives the programmer, cannot be started: " +
                 std::strerror(reason) + ".");
    return ExitStatus::NoProgrammer;
  }
  std::string places = candidates[0];
  for (std::size_t i = 1; i < candidates.size(); ++i) places += " nor " + candidates[i];
  report.Error(std::string("The program ") + kLinkProgramName +
               ", which drives the programmer, was found neither at " + places + ".");
  return ExitStatus::NoProgrammer;
}

}  // namespace tarkon::cli
