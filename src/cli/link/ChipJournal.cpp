/*
 * Ties each chip's run to an entry in the production journal. Open settles the number sequence and
 * takes the object file's name and hash, which every later start record repeats. BeginChips writes
 * the start records and keeps the id the journal returns for each session; FinishChip looks that
 * id up, drops it and writes the result from what the session's presenter collected. So a chip
 * must be begun before its engine operation starts and finished after that operation has ended.
 * When the journal refuses a write, both return false and the caller has to stop the batch.
 */
#include "cli/link/ChipJournal.h"

#include <QSerialPortInfo>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "cli/JournalStatus.h"
#include "core/base/Numbers.h"
#include "journal/JournalText.h"
#include "journal/Sha256.h"

namespace tarkon::cli {
namespace {

// The SHA-256 of a file's bytes; empty when it cannot be read.
std::string FileSha256(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  journal::Sha256 hash;
  std::vector<char> chunk(1 << 16);
  // The last block is usually short: read() then fails, but gcount() still holds the bytes it got.
  // A file of 70000 bytes is hashed as 65536 and then 4464; testing read() alone would lose the
  // 4464. An empty file gives the digest of no bytes, not an empty string.
  while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
    hash.Add(
        {reinterpret_cast<const uint8_t*>(chunk.data()), static_cast<std::size_t>(file.gcount())});
  }
  return hash.HexDigest();
}

// What a chip's differences were, as the comparison reported them (it stops after the first
// row that differs).
std::string DescribeDifferences(const std::vector<DataDifference>& differences) {
  std::string text;
  for (const DataDifference& d : differences) {
    journal::AppendDifference(text, d.address, d.expected, d.found);
  }
  return text;
}

}  // namespace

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
    // Stays empty without --sn, which leaves the journal's own next number in force. A --sn text
    // that does not parse counts as 0, and a step that does not parse as 1.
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
  // The name the rows carry: the file, without the folders it happens to sit in today; and
  // the hash of its bytes, which tells the file apart wherever it sits.
  const std::string& objectPath = controls.ObjectFilePath;
  const std::string objectFile =
      objectPath.empty() ? std::string() : std::filesystem::path(objectPath).filename().string();
  status = ExitStatus::Success;
  // The constructor is private, so std::make_unique cannot reach it. With no object file both the
  // name and the hash are empty strings.
  return std::unique_ptr<ChipJournal>(
      new ChipJournal(std::move(journal), objectFile, FileSha256(objectPath), numbered));
}

journal::ChipStart ChipJournal::StartOf(Session& session) const {
  Engine& engine = session.engine();
  const auto& connected = session.presenter().connected();
  journal::ChipStart start;
  start.port = session.portName();
  start.programmer = connected ? connected->model : std::string();
  start.chip = engine.controls().MCUNameEdit;
  start.objectFile = m_objectFile;
  // These sums are the engine's for the loaded job, before this chip's number is written in;
  // FinishChip records those of the image reported for the chip.
  start.flashChecksum = engine.job().FlashSum;
  start.eepromChecksum = engine.job().EepSum;
  start.objectSha256 = m_objectSha256;
  // Tells two programmers of one model apart (a pseudo-terminal has none).
  start.programmerSerial =
      QSerialPortInfo(QString::fromStdString(session.portName())).serialNumber().toStdString();
  return start;
}

bool ChipJournal::BeginChip(Session& session) {
  return BeginChips({&session});
}

bool ChipJournal::BeginChips(const std::vector<Session*>& sessions) {
  if (sessions.empty()) return true;
  std::vector<journal::ChipStart> starts;
  for (Session* session : sessions) starts.push_back(StartOf(*session));
  std::string error;
  // One call for the whole round, so a refusal leaves no session with an attempt to finish. The
  // result is matched to the sessions by index, so starts must keep their order.
  const auto started = m_journal->BeginChips(starts, m_numbered, error);
  if (!started) {
    // The failure concerns the whole round, so it is reported once, through the first session.
    sessions.front()->presenter().Error(Stopping(error, "the batch stops before the next chip"));
    return false;
  }
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    m_attempts[sessions[i]] = (*started)[i].id;
    // Must happen before the engine is started, as the number is part of what goes into the chip.
    // Without numbering by the journal, the engine keeps the number it has.
    if ((*started)[i].serial) sessions[i]->engine().SetSerialNumber(*(*started)[i].serial);
  }
  return true;
}

bool ChipJournal::FinishChip(Session& session, ExitStatus status) {
  const auto attempt = m_attempts.find(&session);
  // No chip under way for this session means there is nothing to record, which is not a failure.
  if (attempt == m_attempts.end()) return true;
  // Copied out first because erase invalidates the iterator. The entry goes before the write is
  // tried, so a second call for the same chip records nothing and returns true.
  const int64_t id = attempt->second;
  m_attempts.erase(attempt);
  const CliPresenter& presenter = session.presenter();
  journal::ChipEnd end;
  // The order decides: a lost programmer is recorded as a dropped line whatever the status says.
  // The programmer's result code is kept only for a failure that is none of the named cases, and
  // only if the presenter has a finish report.
  if (session.programmerLost()) {
    end.result = journal::ChipResult::LineDropped;
  } else if (status == ExitStatus::Success) {
    end.result = journal::ChipResult::Passed;
  } else if (status == ExitStatus::Timeout) {
    end.result = journal::ChipResult::TimedOut;
  } else if (const auto& finished = presenter.finished()) {
    end.resultCode = finished->resultCode;
  }
  // Taken from the engine's report of this chip's image, its number written in.
  if (const auto& image = presenter.chipImage()) {
    end.flashChecksum = image->flashSum;
    end.imageSha256 = image->imageSha256;
  }
  if (const auto& chipId = presenter.chipId()) end.chipUid = journal::ChipUidText(chipId->uid);
  if (!presenter.differences().empty()) {
    // The address field takes the first difference only; the text beside it holds all that were
    // reported.
    end.verifyAddress = presenter.differences().front().address;
    end.verifyDifferences = DescribeDifferences(presenter.differences());
  }
  std::string error;
  const bool recorded = m_journal->FinishChip(id, end, error);
  if (!recorded) session.presenter().Error(Stopping(error, "the batch stops here"));
  return recorded;
}

ExitStatus ChipJournal::FailureStatus() const {
  return StatusOf(m_journal->failureKind());
}

// Joins the error and its consequence. For a file, "Disk full." and "the batch stops here" become
// "Disk full. The batch stops here."; for a server, the error's full stop is dropped and the text
// runs on as ", so the batch stops here and no further chip...". The consequence must not be empty
// and should start in lower case.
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
