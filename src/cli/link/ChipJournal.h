// auto --journal: every chip of the batch recorded in the production journal, and with online
// serial numbers the numbers taken from the journal's sequence, each reserved before the chip
// is sent.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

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
  // Records how the chip ended. False when that could not be written (the error is given).
  bool FinishChip(Session& session, ExitStatus status);

 private:
  ChipJournal(std::unique_ptr<journal::Journal> journal, std::string objectFile, bool numbered)
      : m_journal(std::move(journal)), m_objectFile(std::move(objectFile)), m_numbered(numbered) {}

  std::unique_ptr<journal::Journal> m_journal;
  std::string m_objectFile;
  bool m_numbered;
  std::map<const Session*, int64_t> m_attempts;  // the chip each session has under way
};

}  // namespace tarkon::cli
