/*
 * Parses the arguments, passes the job to the caller's runner and turns the resulting status into
 * the exit code. A usage error skips the runner but still flows through the report, so it can end
 * in a JSON document too; help and version return early and print none.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarkon::cli {

int RunCommandLine(int argc, char** argv, const JobRunner& run) {
  const auto begin = std::chrono::steady_clock::now();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  CliOptions options;
  std::string error;
  // Looked up in the raw arguments, not in options, so that a command line that fails to parse
  // still gets its JSON document.
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  ExitStatus status = ExitStatus::Success;
  if (!ParseCliOptions(args, options, error)) {
    std::fprintf(stderr, "tarkonst8-cli: %s\nTry 'tarkonst8-cli --help'.\n", error.c_str());
    status = ExitStatus::Usage;
  } else if (options.help) {
    std::fputs(CliUsage().c_str(), stdout);
    return 0;
  } else if (options.version) {
    // Named as it was started: tarkonst8-cli, or tarkonst8-link run on its own.
    const std::string_view path = argc > 0 ? argv[0] : "tarkonst8-cli";
    // Without a slash, find_last_of returns npos and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    std::printf("%.*s %s\n", static_cast<int>(name.size()), name.data(), TARKON_VERSION);
    return 0;
  }
  RunReport report(options.command);
  if (status == ExitStatus::Success) {
    status = run(options, report);
  } else {
    report.AddErrors({error});
  }
  if (json) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::fputs(report.Finish(status, seconds).c_str(), stdout);
    std::fflush(stdout);
  }
  return ToExitCode(status);
}

}  // namespace tarkon::cli
