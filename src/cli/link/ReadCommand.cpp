// read: the chip's flash (and EEPROM) into the image, then saved as raw binary on request.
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
  ExitStatus status = session.Run([&engine] { engine.ReadChipMemory1Click(); });
  report.RecordOperation(session.lastRunSeconds(), session.presenter().finished());
  if (status != ExitStatus::Success) return status;
  status = Save(session, &SaveMemoryToFile, "flash", options.saveFlash);
  if (status != ExitStatus::Success) return status;
  return Save(session, &SaveEepDataToFile, "EEPROM", options.saveEeprom);
}

}  // namespace tarkon::cli
