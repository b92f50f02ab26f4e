// --project: the job from a project file, loaded as the window's "Load From Project File".
#include "cli/JobSetup.h"
#include "core/engine/ProjectFile.h"

namespace tarkon::cli {
namespace {

constexpr std::string_view kObjectLine = "> Load Object File:";

}  // namespace

ExitStatus LoadProject(Session& session, const CliOptions& options) {
  CliPresenter& out = session.presenter();
  out.clearMessages();
  out.markLog();
  const std::string& path = options.project;
  out.holdMessages(true);
  const bool loaded = LoadProjectFile(session.engine(), path);
  out.holdMessages(false);
  if (!loaded) {
    const std::string reason = out.messages().empty() ? "" : ": " + out.messages().back();
    out.Error("Cannot load the project file " + path + reason);
    return ExitStatus::BadInput;
  }
  // The object file the project names: --file may stand in for it.
  if (session.engine().job().ObjectLoaded || !options.objectFile.empty()) {
    return ExitStatus::Success;
  }
  const std::vector<std::string>& lines = out.linesSinceMark();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with(kObjectLine)) continue;
    const std::string object = lines[i].substr(kObjectLine.size());
    const std::string reason = i + 1 < lines.size() ? ": " + lines[i + 1] : ".";
    out.Error("Cannot load the object file " + object + " named in the project file " + path +
              reason);
    return ExitStatus::BadInput;
  }
  out.Error("The object file named in the project file " + path +
            " was not found; give it with --file OBJECT.");
  return ExitStatus::BadInput;
}

}  // namespace tarkon::cli
