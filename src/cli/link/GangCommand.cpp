// auto with several ports: a gang programmer. Each round puts a chip on every port at the
// same time (one Enter starts it, none with --no-wait); --count is the number of rounds. The
// ports share the serial-number sequence (the journal's, or one in this process), so no two
// chips get the same number. A port that fails a chip goes on with the next round; one whose
// programmer is gone sits the later rounds out. The others never wait for it.
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "cli/ProgressBoard.h"
#include "cli/link/GangPorts.h"
#include "cli/link/InterruptSignal.h"
#include "cli/link/LinkCommands.h"
#include "cli/link/OperatorPrompt.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"
#include "core/base/SerialSequence.h"

namespace tarkon::cli {
namespace {

// What became of one port over the run.
struct PortTally {
  int passed = 0;
  int failed = 0;
  std::vector<std::string> failures;  // "chip 2: timed out"
  std::optional<int> goneFrom;        // the first round it sat out
  nlohmann::json chips = nlohmann::json::array();
};

// A chip under way in the current round.
struct ChipRun {
  std::size_t port = 0;
  std::string serial;                    // as written into the chip; empty without numbers
  std::optional<uint32_t> sharedSerial;  // taken from the in-process sequence
  std::optional<ExitStatus> refused;     // did not start
};

std::string FailureWords(ExitStatus status, Session& session) {
  switch (status) {
    case ExitStatus::Timeout:
      return "timed out";
    case ExitStatus::NoProgrammer:
      return session.programmerLost() ? "line dropped" : "no programmer";
    case ExitStatus::Interrupted:
      return "interrupted";
    default:
      break;
  }
  const auto& finished = session.presenter().finished();
  if (finished && finished->resultCode != 0) {
    return Format("failed, result code 0x%02X", finished->resultCode);
  }
  return "failed";
}

// Runs the event loop until every session's operation has ended.
void WaitForAll(const std::vector<Session*>& running) {
  const auto allEnded = [&running] {
    return std::all_of(running.begin(), running.end(), [](Session* s) { return s->Ended(); });
  };
  if (allEnded()) return;
  QEventLoop loop;
  for (Session* session : running) {
    session->SetEventHook([&] {
      if (allEnded()) loop.quit();
    });
  }
  loop.exec();
  for (Session* session : running) session->SetEventHook(nullptr);
}

}  // namespace

ExitStatus RunGang(const CliOptions& options, RunReport& report) {
  CliPresenter console(false, false);
  if (options.json) console.SetLogStream(stderr);
  ExitStatus listed = ExitStatus::Success;
  std::vector<GangPort> ports = ListGangPorts(options, console, listed);
  report.details()["ports"] = nlohmann::json::array();
  if (listed != ExitStatus::Success) {
    report.AddErrors(console.errors());
    return listed;
  }
  std::vector<std::string> labels;
  for (const GangPort& port : ports) labels.push_back(port.label);
  // A line of progress for each port, on a terminal.
  std::optional<ProgressBoard> board;
  if (!options.json && isatty(STDOUT_FILENO) != 0) board.emplace(labels, stdout);
  const auto collectErrors = [&] {
    report.AddErrors(console.errors());
    for (GangPort& port : ports) {
      if (!port.session) continue;
      report.AddErrors(port.session->presenter().errors());
      report.AddWarnings(port.session->presenter().warnings());
    }
  };
  const auto closeAll = [&] {
    for (GangPort& port : ports) {
      if (port.session) port.session->engine().FormClose();
    }
  };

  ExitStatus first = SetUpGang(ports, options, board ? &*board : nullptr);
  if (first != ExitStatus::Success) {
    collectErrors();
    return first;
  }
  // Every engine's 10 ms tick from one timer: each wake-up of the event loop polls every
  // port, so a timer for each port would multiply that work by the ports.
  QTimer timer1;
  timer1.setTimerType(Qt::PreciseTimer);
  timer1.setInterval(10);
  for (GangPort& port : ports) port.session->UseSharedTimer();
  QObject::connect(&timer1, &QTimer::timeout, &timer1, [&ports] {
    for (GangPort& port : ports) port.session->Tick();
  });
  timer1.start();
  Session& lead = *ports.front().session;
  std::unique_ptr<ChipJournal> journal;
  if (!options.journal.empty()) {
    journal = ChipJournal::Open(lead, options, first);
    if (!journal) {
      collectErrors();
      return first;
    }
  }
  const Controls& controls = lead.engine().controls();
  const bool numbered = controls.ChkBoxPCSN && controls.CheckBoxSN;
  std::optional<SerialSequence> serials;
  if (numbered && !journal) {
    serials.emplace(static_cast<uint32_t>(ParseInteger64(controls.SNEdit).value_or(0)),
                    static_cast<uint32_t>(ParseInteger64(controls.GainEdit).value_or(1)));
  }

  first = ConnectGang(ports, options);
  std::vector<PortTally> tallies(ports.size());
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (!ports[i].connected) tallies[i].goneFrom = 1;
  }

  InterruptSignal interrupt;
  bool interrupted = false;
  const auto interruptAll = [&] {
    interrupted = true;
    for (GangPort& port : ports) port.session->Interrupt();
  };
  std::optional<QSocketNotifier> notifier;
  if (interrupt.fd() >= 0) {
    notifier.emplace(interrupt.fd(), QSocketNotifier::Read);
    QObject::connect(&*notifier, &QSocketNotifier::activated, &*notifier, [&] {
      if (interrupt.Take()) interruptAll();
    });
  }

  bool journalFailed = false;
  int rounds = 0;
  // The programmer's result code the document shows: the first failure's, else the last.
  std::optional<int> failureCode;
  std::optional<int> lastCode;
  for (int round = 1; round <= options.count && !journalFailed; ++round) {
    // Hang-ups that came while the operator was asked.
    QCoreApplication::processEvents();
    if (interrupt.Take()) interruptAll();
    if (interrupted) break;
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < ports.size(); ++i) {
      if (ports[i].connected && !ports[i].session->programmerLost()) {
        present.push_back(i);
      } else if (!tallies[i].goneFrom) {
        tallies[i].goneFrom = round;
      }
    }
    if (present.empty()) break;
    if (round > 1 && !options.noWait) {
      console.Prompt(
          Format("Insert the chips of round %d of %d and press Enter (q and Enter to "
                 "stop): ",
                 round, options.count));
      const auto answer = AskOperator(interrupt, interruptAll);
      if (!answer || *answer == "q" || *answer == "Q") break;
    }
    ++rounds;

    // Every chip's number is settled (the round's reserved in the journal, in one transaction)
    // before any data goes out.
    if (journal) {
      std::vector<Session*> chips;
      for (const std::size_t i : present) chips.push_back(ports[i].session.get());
      if (!journal->BeginChips(chips)) {
        journalFailed = true;
        break;
      }
    }
    std::vector<ChipRun> runs;
    std::vector<Session*> running;
    for (const std::size_t i : present) {
      Session& session = *ports[i].session;
      Engine& engine = session.engine();
      ChipRun run;
      run.port = i;
      if (serials) {
        run.sharedSerial = serials->Take();
        engine.SetSerialNumber(*run.sharedSerial);
      }
      if (numbered) run.serial = engine.controls().SNEdit;
      run.refused = session.Begin([&engine] { engine.AutoSpdBtnClick(); });
      if (!run.refused) running.push_back(&session);
      runs.push_back(std::move(run));
    }
    const auto roundBegin = std::chrono::steady_clock::now();
    WaitForAll(running);
    report.AddOperationSeconds(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - roundBegin).count());

    for (ChipRun& run : runs) {
      Session& session = *ports[run.port].session;
      PortTally& tally = tallies[run.port];
      const ExitStatus status = run.refused ? *run.refused : session.Conclude();
      if (journal && !journal->FinishChip(session, status)) journalFailed = true;
      if (run.sharedSerial && status != ExitStatus::Success) serials->GiveBack(*run.sharedSerial);
      const auto& finished = session.presenter().finished();
      if (finished) lastCode = finished->resultCode;
      nlohmann::json chip = {{"chip", round},
                             {"result", OutcomeOf(status)},
                             {"exitStatus", ToExitCode(status)},
                             {"seconds", session.lastRunSeconds()}};
      chip["resultCode"] = finished ? nlohmann::json(finished->resultCode) : nlohmann::json();
      chip["serialNumber"] = numbered ? nlohmann::json(run.serial) : nlohmann::json();
      tally.chips.push_back(chip);
      std::string line =
          Format("Chip %d: %s", round, status == ExitStatus::Success ? "passed" : "failed");
      if (numbered) line += ", serial number " + run.serial;
      session.presenter().Note(line);
      if (status == ExitStatus::Success) {
        ++tally.passed;
      } else {
        ++tally.failed;
        tally.failures.push_back(Format("chip %d: ", round) + FailureWords(status, session));
        if (first == ExitStatus::Success) first = status;
        if (!failureCode && finished) failureCode = finished->resultCode;
      }
    }
  }

  // The tally: which port failed which chip, then the whole.
  int passed = 0;
  int failed = 0;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const PortTally& tally = tallies[i];
    passed += tally.passed;
    failed += tally.failed;
    std::string line =
        Format("[%s] %d passed, %d failed", ports[i].label.c_str(), tally.passed, tally.failed);
    for (std::size_t f = 0; f < tally.failures.size(); ++f) {
      line += (f == 0 ? " (" : "; ") + tally.failures[f];
    }
    if (!tally.failures.empty()) line += ")";
    if (!ports[i].connected) {
      line += ", not connected";
    } else if (tally.goneFrom && *tally.goneFrom <= rounds) {
      line += Format(", no programmer from round %d", *tally.goneFrom);
    }
    console.Note(line);
    Session& session = *ports[i].session;
    const auto& connected = session.presenter().connected();
    report.details()["ports"].push_back(
        {{"port", ports[i].label},
         {"path", ports[i].path},
         {"programmer", connected ? nlohmann::json(connected->model) : nlohmann::json()},
         {"connected", ports[i].connected},
         {"passed", tally.passed},
         {"failed", tally.failed},
         {"chips", tally.chips}});
  }
  console.Note(Format("%d passed, %d failed", passed, failed));
  if (const auto code = failureCode ? failureCode : lastCode) report.SetResultCode(*code);
  report.details()["rounds"] = rounds;
  report.details()["passed"] = passed;
  report.details()["failed"] = failed;
  closeAll();
  collectErrors();
  if (interrupted) return ExitStatus::Interrupted;
  return JournalStopStatus(first, journalFailed ? journal.get() : nullptr);
}

}  // namespace tarkon::cli
