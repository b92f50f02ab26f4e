// The single operations: one engine command each, run to its end.
#include "cli/Operations.h"
#include "cli/link/DifferenceList.h"
#include "cli/link/LinkCommands.h"

namespace tarkon::cli {

ExitStatus RunOperation(Session& session, const CliOptions& options, RunReport& report) {
  const Operation* operation = FindOperation(options.command);
  if (operation == nullptr) return ExitStatus::Usage;
  Engine& engine = session.engine();
  // start points to an Engine member function, so this one call serves each operation that
  // FindOperation knows.
  const ExitStatus status = session.Run([&engine, operation] { (engine.*(operation->start))(); });
  // Recorded whatever the status, so a failed run is reported too.
  report.RecordOperation(session.lastRunSeconds(), session.presenter().finished());
  // Null means nothing to list, and the key is then left out.
  if (const nlohmann::json seen = ListVerifyDifferences(session.presenter()); !seen.is_null()) {
    report.details()["differences"] = seen;
  }
  return status;
}

}  // namespace tarkon::cli
