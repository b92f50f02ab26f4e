// The production journal: every chip attempt of a production run, and the online
// serial-number sequence. A number is reserved, durably, before the chip's data goes out and is
// never handed out again, whatever happens afterwards: a failed chip's number is void, not
// reused, and so is the number of a chip whose station died. Any number of stations may share
// one journal. These rules are written once, here, over a store: an SQLite file (the embedded
// default) or a PostgreSQL server shared by a line of stations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "journal/JournalQueries.h"
#include "journal/JournalRows.h"
#include "journal/JournalStore.h"

namespace tarkon::journal {

class Journal {
 public:
  // Opens the journal at location (a file, or postgresql://...) for a station: a file is
  // created or migrated; rows left running by a station that is gone are closed as abandoned,
  // their numbers void. On failure returns null with a sentence in error (kind says why).
  static std::unique_ptr<Journal> Open(const std::string& location, std::string& error,
                                       FailureKind* kind = nullptr);
  // Opens it to read rows only: nothing is written, not even to void a gone station's rows
  // (they are read as abandoned), so a journal on a full disk or a read-only copy is read.
  static std::unique_ptr<Journal> OpenForReading(const std::string& location, std::string& error,
                                                 FailureKind* kind = nullptr);
  // Creates or migrates the journal's schema, with its owner's rights.
  static bool Initialize(const std::string& location, std::string& error,
                         FailureKind* kind = nullptr);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The journal as messages name it (a connection string without a password).
  const std::string& path() const;
  // Why the last call failed.
  FailureKind failureKind() const { return m_failure; }

  // The serial-number sequence, once seeded.
  std::optional<Sequence> CurrentSequence(std::string& error);
  // Seeds the sequence (first run) or changes its step; a first number below the journal's
  // next is refused, since those numbers may be in chips already.
  bool SetSequence(std::optional<uint32_t> first, uint32_t step, std::string& error);

  struct Started {
    int64_t id = 0;
    std::optional<uint32_t> serial;
  };
  // Records the start of a chip attempt, reserving the next serial number when numbered, in
  // one transaction. Returns nothing (with a sentence in error) when the journal cannot be
  // written: the chip must then not be started.
  std::optional<Started> BeginChip(const ChipStart& job, bool numbered, std::string& error);
  // The same for the chips of a gang round, all in one transaction (one wait for the disk for
  // the round): each gets the next number in the order given. All or none.
  std::optional<std::vector<Started>> BeginChips(const std::vector<ChipStart>& jobs, bool numbered,
                                                 std::string& error);
  bool FinishChip(int64_t id, const ChipEnd& end, std::string& error);
  bool FinishChip(int64_t id, ChipResult result, int resultCode, std::string& error) {
    ChipEnd end;
    end.result = result;
    end.resultCode = resultCode;
    return FinishChip(id, end, error);
  }

  std::vector<ChipAttempt> Attempts(std::string& error);

  // Small reads for an overview of production (JournalQueries.cpp): the figures per hour of
  // the rows filter takes, how many rows it takes, a page of them newest first, one row by its
  // id, and the stations that wrote rows. A reader sees a gone station's rows as abandoned.
  std::optional<Figures> ReadFigures(const RowFilter& filter, std::string& error);
  std::optional<int64_t> CountRows(const RowFilter& filter, std::string& error);
  std::vector<ChipAttempt> NewestRows(const RowFilter& filter, int64_t offset, int limit,
                                      std::string& error);
  std::optional<ChipAttempt> Attempt(int64_t id, std::string& error);
  std::vector<std::string> Stations(std::string& error);

 private:
  bool MarkGone(std::vector<ChipAttempt>& rows, std::string& error);
  explicit Journal(std::unique_ptr<JournalStore> store, bool reader);
  std::string Failure(const char* what);
  std::string Refusal(std::string sentence);

  std::unique_ptr<JournalStore> m_store;
  bool m_reader;
  FailureKind m_failure = FailureKind::None;
};

Summary Summarize(const std::vector<ChipAttempt>& attempts);
// The summary as the lines the command line prints.
std::string DescribeSummary(const Summary& summary);
// Every row, with a header line; text fields quoted where they need it.
void WriteCsv(const std::vector<ChipAttempt>& attempts, std::ostream& out);

}  // namespace tarkon::journal
