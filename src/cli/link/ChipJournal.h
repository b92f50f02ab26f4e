// auto --journal: every chip of the batch recorded in the production journal, and with online
// serial numbers the numbers taken from the journal's sequence, each reserved before the chip
// is sent.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/link/Session.h"
#include "journal/ProductionJournal.h"

namespace tarkon::cli {

class ChipJournal {
 public:
  // Opens the journal and settles the sequence: --sn seeds it or moves it on, otherwise the
  // journal's next number goes on. Checked before the programmer is contacted; on failure
  // the error is given and status says why (a journal that cannot be used is a bad input
  // file, a --sn below the journal's next number a usage error).
  static std::unique_ptr<ChipJournal> Open(Session& session, const CliOptions& options,
                                           ExitStatus& status);

  // Reserves the chip's number and puts it where the engine takes it from. False: the
  // journal cannot be written and the chip must not be started (the error is given). The
  // sessions of a gang run share one journal, each with a chip of its own under way.
  bool BeginChip(Session& session);
  // The same for a gang round's chips, one on each session, in one transaction: all or none.
  bool BeginChips(const std::vector<Session*>& sessions);
  // Records how the chip ended. False when that could not be written (the error is given).
  bool FinishChip(Session& session, ExitStatus status);
  // The exit status of the batch that the journal stopped: 7 when its server failed, 6 when
  // its file could not be written.
  ExitStatus FailureStatus() const;

 private:
  ChipJournal(std::unique_ptr<journal::Journal> journal, std::string objectFile,
              std::string objectSha256, bool numbered)
      : m_journal(std::move(journal)),
        m_objectFile(std::move(objectFile)),
        m_objectSha256(std::move(objectSha256)),
        m_numbered(numbered) {}

  std::string Stopping(const std::string& error, const char* consequence) const;
  journal::ChipStart StartOf(Session& session) const;

  std::unique_ptr<journal::Journal> m_journal;
  std::string m_objectFile;
  std::string m_objectSha256;
  bool m_numbered;
  std::map<const Session*, int64_t> m_attempts;  // the chip each session has under way
};

// The exit status of a batch that the journal stopped (stopped) or not (null): a server that
// failed ends it with its own status whatever came before; a file that could not be written
// with 6 unless a chip had failed first.
inline ExitStatus JournalStopStatus(ExitStatus first, const ChipJournal* stopped) {
  if (!stopped) return first;
  const ExitStatus journal = stopped->FailureStatus();
  if (journal == ExitStatus::JournalServer || first == ExitStatus::Success) return journal;
  return first;
}

}  // namespace tarkon::cli
