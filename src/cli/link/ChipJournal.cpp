#include "cli/link/ChipJournal.h"

#include <cctype>
#include <filesystem>

#include "cli/JournalStatus.h"
#include "core/base/Format.h"
#include "core/base/Numbers.h"

namespace tarkon::cli {

std::unique_ptr<ChipJournal> ChipJournal::Open(Session& session, const CliOptions& options,
                                               ExitStatus& status) {
  CliPresenter& out = session.presenter();
  std::string error;
  journal::FailureKind failure = journal::FailureKind::None;
  auto journal = journal::Journal::Open(options.journal, error, &failure);
  if (!journal) {
    out.Error(error);
    status = StatusOf(failure);
    return nullptr;
  }
  const Controls& controls = session.engine().controls();
  const bool numbered = controls.ChkBoxPCSN && controls.CheckBoxSN;
  if (numbered) {
    std::optional<uint32_t> first;
    if (options.serialNumber) {
      first = static_cast<uint32_t>(ParseInteger64(*options.serialNumber).value_or(0));
    }
    const auto step = ParseInteger64(controls.GainEdit);
    if (!journal->SetSequence(first, static_cast<uint32_t>(step.value_or(1)), error)) {
      out.Error(error);
      status = StatusOf(journal->failureKind());
      return nullptr;
    }
  }
  // The name the rows carry: the file, without the folders it happens to sit in today.
  const std::string objectFile =
      options.objectFile.empty() ? std::string()
                                 : std::filesystem::path(options.objectFile).filename().string();
  status = ExitStatus::Success;
  return std::unique_ptr<ChipJournal>(new ChipJournal(std::move(journal), objectFile, numbered));
}

bool ChipJournal::BeginChip(Session& session) {
  Engine& engine = session.engine();
  const auto& connected = session.presenter().connected();
  journal::ChipStart start;
  start.port = session.portName();
  start.programmer = connected ? connected->model : std::string();
  start.chip = engine.controls().MCUNameEdit;
  start.objectFile = m_objectFile;
  start.flashChecksum = engine.job().FlashSum;
  start.eepromChecksum = engine.job().EepSum;
  std::string error;
  const auto started = m_journal->BeginChip(start, m_numbered, error);
  if (!started) {
    session.presenter().Error(Stopping(error, "the batch stops before the next chip"));
    return false;
  }
  m_attempts[&session] = started->id;
  if (started->serial) engine.controls().SNEdit = Format("0x%08X", *started->serial);
  return true;
}

bool ChipJournal::FinishChip(Session& session, ExitStatus status) {
  const auto attempt = m_attempts.find(&session);
  if (attempt == m_attempts.end()) return true;
  const int64_t id = attempt->second;
  m_attempts.erase(attempt);
  journal::ChipResult result = journal::ChipResult::Failed;
  int resultCode = 0;
  if (session.programmerLost()) {
    result = journal::ChipResult::LineDropped;
  } else if (status == ExitStatus::Success) {
    result = journal::ChipResult::Passed;
  } else if (status == ExitStatus::Timeout) {
    result = journal::ChipResult::TimedOut;
  } else if (const auto& finished = session.presenter().finished()) {
    resultCode = finished->resultCode;
  }
  std::string error;
  const bool recorded = m_journal->FinishChip(id, result, resultCode, error);
  if (!recorded) session.presenter().Error(Stopping(error, "the batch stops here"));
  return recorded;
}

ExitStatus ChipJournal::FailureStatus() const {
  return StatusOf(m_journal->failureKind());
}

std::string ChipJournal::Stopping(const std::string& error, const char* consequence) const {
  if (m_journal->failureKind() != journal::FailureKind::Server) {
    return error + " " + static_cast<char>(std::toupper(*consequence)) + (consequence + 1) + ".";
  }
  // One sentence: what failed, that nothing more is sent, and how to go on.
  std::string sentence = error;
  if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
  return sentence + ", so " + consequence + " and no further chip is programmed; run again once " +
         "the server is back.";
}

}  // namespace tarkon::cli
