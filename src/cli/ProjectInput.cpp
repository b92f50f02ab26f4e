// --project: the job from a project file, loaded as the window's "Load From Project File".
#include "cli/JobSetup.h"
#include "core/engine/ProjectFile.h"

namespace tarkon::cli {

ExitStatus LoadProject(Engine& engine, CliPresenter& out, const CliOptions& options) {
  out.ClearMessages();
  out.ClearEvents();
  const std::string& path = options.project;
  out.HoldMessages(true);
  const FileReport loaded = LoadProjectFile(engine, path);
  out.HoldMessages(false);
  if (!loaded) {
    const std::string reason = loaded.reason.empty() ? "" : ": " + loaded.reason;
    out.Error("Cannot load the project file " + path + reason);
    return ExitStatus::BadInput;
  }
  // The object file the project names: --file may stand in for it.
  if (engine.job().ObjectLoaded || !options.objectFile.empty()) {
    return ExitStatus::Success;
  }
  // The project's object file reported its own load, just before the project's report.
  const std::vector<FileReport>& files = out.files();
  if (files.size() >= 2 && !files[files.size() - 2].ok) {
    const FileReport& object = files[files.size() - 2];
    const std::string reason = object.reason.empty() ? "." : ": " + object.reason;
    out.Error("Cannot load the object file " + object.file + " named in the project file " + path +
              reason);
    return ExitStatus::BadInput;
  }
  out.Error("The object file named in the project file " + path +
            " was not found; give it with --file OBJECT.");
  return ExitStatus::BadInput;
}

}  // namespace tarkon::cli
