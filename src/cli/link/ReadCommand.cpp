// read: the chip's flash (and EEPROM) into the image, then saved as raw binary on request.
// read --compare: the whole chip compared with the job, whose image stays as loaded; every
// byte that differs is listed (the first ones as lines, all of them in the JSON document).
#include "cli/link/DifferenceList.h"
#include "cli/link/LinkCommands.h"
#include "core/engine/DataFiles.h"

namespace tarkon::cli {
namespace {

ExitStatus Save(Session& session, FileReport (*save)(Engine&, const std::filesystem::path&),
                const char* what, const std::string& path) {
  if (path.empty()) return ExitStatus::Success;
  CliPresenter& out = session.presenter();
  const FileReport saved = save(session.engine(), path);
  if (saved) {
    out.Note(std::string("Saved the ") + what + " to " + path + ".");
    return ExitStatus::Success;
  }
  const std::string reason = saved.reason.empty() ? "" : ": " + saved.reason;
  out.Error(std::string("Cannot save the ") + what + " to " + path + reason);
  return ExitStatus::BadInput;
}

}  // namespace

ExitStatus RunRead(Session& session, const CliOptions& options, RunReport& report) {
  Engine& engine = session.engine();
  if (options.compare) {
    const ExitStatus status = session.Run([&engine] { engine.CompareWithChip1Click(); });
    report.RecordOperation(session.lastRunSeconds(), session.presenter().finished());
    // A compare that ended before the end of its read saw nothing to list.
    if (session.presenter().seenWholeChip()) {
      nlohmann::json& details = report.details();
      details["differences"] = ListCompareDifferences(session.presenter());
      details["differenceCount"] = session.presenter().seen().size();
    }
    return status;
  }
  ExitStatus status = session.Run([&engine] { engine.ReadChipMemory1Click(); });
  report.RecordOperation(session.lastRunSeconds(), session.presenter().finished());
  if (status != ExitStatus::Success) return status;
  status = Save(session, &SaveMemoryToFile, "flash", options.saveFlash);
  if (status != ExitStatus::Success) return status;
  return Save(session, &SaveEepDataToFile, "EEPROM", options.saveEeprom);
}

}  // namespace tarkon::cli
