// auto: the automatic run, once or for a batch of chips as on a production line. Between two
// chips the operator presses Enter (unless --no-wait); the serial number moves on after each
// chip that passed. A one-line tally ends the batch, also one stopped by Ctrl-C: the chip in
// progress is finished with the reply to its current request and counted as failed.
#include <QSocketNotifier>
#include <optional>
#include <string>

#include "cli/link/DifferenceList.h"
#include "cli/link/InterruptSignal.h"
#include "cli/link/LinkCommands.h"
#include "cli/link/OperatorPrompt.h"
#include "core/base/Format.h"

namespace tarkon::cli {

ExitStatus RunAuto(Session& session, const CliOptions& options, RunReport& report,
                   ChipJournal* journal) {
  Engine& engine = session.engine();
  CliPresenter& out = session.presenter();
  InterruptSignal interrupt;
  std::optional<QSocketNotifier> notifier;
  if (interrupt.fd() >= 0) {
    notifier.emplace(interrupt.fd(), QSocketNotifier::Read);
    QObject::connect(&*notifier, &QSocketNotifier::activated, &*notifier, [&] {
      if (interrupt.Take()) session.Interrupt();
    });
  }

  const bool numbered = engine.controls().ChkBoxPCSN && engine.controls().CheckBoxSN;
  int passed = 0;
  int failed = 0;
  nlohmann::json chips = nlohmann::json::array();
  ExitStatus first = ExitStatus::Success;
  bool journalFailed = false;
  for (int chip = 1; chip <= options.count; ++chip) {
    if (interrupt.Take()) session.Interrupt();
    if (session.interrupted()) break;
    if (chip > 1 && !options.noWait) {
      out.Prompt(Format("Insert chip %d of %d and press Enter (q and Enter to stop): ", chip,
                        options.count));
      const auto answer = AskOperator(interrupt, [&session] { session.Interrupt(); });
      if (!answer || *answer == "q" || *answer == "Q") break;
    }
    // With a journal the chip's number is reserved there before anything is sent; a journal
    // that cannot be written stops the batch here.
    if (journal && !journal->BeginChip(session)) {
      journalFailed = true;
      break;
    }
    // The number this chip receives: the engine writes the shown one and advances it after
    // a chip that passed.
    const std::string serial = engine.controls().SNEdit;
    const ExitStatus status = session.Run([&engine] { engine.AutoSpdBtnClick(); });
    if (journal && !journal->FinishChip(session, status)) journalFailed = true;
    report.RecordOperation(session.lastRunSeconds(), session.presenter().finished());
    nlohmann::json run = {{"chip", chip},
                          {"result", OutcomeOf(status)},
                          {"exitStatus", ToExitCode(status)},
                          {"seconds", session.lastRunSeconds()}};
    const auto& finished = session.presenter().finished();
    run["resultCode"] = finished ? nlohmann::json(finished->resultCode) : nlohmann::json();
    run["serialNumber"] = numbered ? nlohmann::json(serial) : nlohmann::json();
    if (const nlohmann::json seen = ListVerifyDifferences(out); !seen.is_null()) {
      run["differences"] = seen;
      // A single chip's differences also at the top, as verify gives them.
      if (options.count == 1) report.details()["differences"] = seen;
    }
    chips.push_back(run);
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
    if (session.programmerLost() || journalFailed) break;  // no further chip can be done
  }
  out.Note(Format("%d passed, %d failed", passed, failed));
  report.details()["chips"] = chips;
  report.details()["passed"] = passed;
  report.details()["failed"] = failed;
  if (session.interrupted()) return ExitStatus::Interrupted;
  return JournalStopStatus(first, journalFailed ? journal : nullptr);
}

}  // namespace tarkon::cli
