// The data files named on the command line, loaded as the window's File menu loads them.
#include <filesystem>
#include <functional>

#include "cli/JobSetup.h"
#include "core/engine/DataFiles.h"

namespace tarkon::cli {
namespace {

using Loader = FileReport (*)(Engine&, const std::filesystem::path&);

// Runs a loader; a refusal becomes one line on stderr that names the file and carries the
// loader's reason.
ExitStatus Load(Engine& engine, CliPresenter& out, Loader load, const char* what,
                const std::string& path) {
  if (path.empty()) return ExitStatus::Success;
  out.ClearMessages();
  out.HoldMessages(true);
  const FileReport loaded = load(engine, path);
  out.HoldMessages(false);
  if (loaded) return ExitStatus::Success;
  const std::string& reason = loaded.reason;
  out.Error(std::string("Cannot load the ") + what + " " + path +
            (reason.empty() ? std::string(".") : ": " + reason));
  return ExitStatus::BadInput;
}

}  // namespace

ExitStatus LoadDataFiles(Engine& engine, CliPresenter& out, const CliOptions& options) {
  // The object file first: its load refills the image the EEPROM and OTP data overlay.
  const struct {
    Loader load;
    const char* what;
    const std::string& path;
  } files[] = {
      {&LoadObjectFile, "object file", options.objectFile},
      {&LoadEepDataFile, "EEPROM file", options.eepromFile},
      {&LoadOtpFile, "OTP file", options.otpFile},
      {&LoadOptionByteFile, "option-byte file", options.optionFile},
  };
  for (const auto& file : files) {
    const ExitStatus status = Load(engine, out, file.load, file.what, file.path);
    if (status != ExitStatus::Success) return status;
  }
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
