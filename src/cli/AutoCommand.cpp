// auto: the automatic run, once or for a batch of chips as on a production line. Between two
// chips the operator presses Enter (unless --no-wait); the serial number moves on after each
// chip that passed. A one-line tally ends the batch.
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "core/base/Format.h"

namespace tarkon::cli {

ExitStatus RunAuto(Session& session, const CliOptions& options) {
  Engine& engine = session.engine();
  CliPresenter& out = session.presenter();
  const bool numbered = engine.controls().ChkBoxPCSN && engine.controls().CheckBoxSN;
  int passed = 0;
  int failed = 0;
  ExitStatus first = ExitStatus::Success;
  for (int chip = 1; chip <= options.count; ++chip) {
    if (chip > 1 && !options.noWait) {
      out.Prompt(Format("Insert chip %d of %d and press Enter (q and Enter to stop): ", chip,
                        options.count));
      std::string answer;
      if (!std::getline(std::cin, answer) || answer == "q" || answer == "Q") break;
    }
    // The number this chip receives: the engine writes the shown one and advances it after
    // a chip that passed.
    const std::string serial = engine.controls().SNEdit;
    const ExitStatus status = session.Run([&engine] { engine.AutoSpdBtnClick(); });
    std::string line =
        Format("Chip %d: %s", chip, status == ExitStatus::Success ? "passed" : "failed");
    if (numbered) line += ", serial number " + serial;
    out.Note(line);
    if (status == ExitStatus::Success) {
      ++passed;
    } else {
      ++failed;
      if (first == ExitStatus::Success) first = status;
    }
    if (session.programmerLost()) break;  // no further chip can be done
  }
  out.Note(Format("%d passed, %d failed", passed, failed));
  return first;
}

}  // namespace tarkon::cli
