// Where a production journal keeps its rows: the small interface the journal's rules (in
// ProductionJournal.cpp) are written over, once. A store knows its own SQL and how to tell a
// station that is gone; it decides nothing about numbers or results.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalRows.h"

namespace tarkon::journal {

enum class StoreUse {
  Station,  // records chips: takes numbers, inserts and updates rows (an SQLite file is
            // created or migrated here)
  Reader,   // reads rows only, and writes nothing at all
  Owner,    // creates or migrates the schema (journal LOCATION --init)
};

// Why the last call failed, for the exit status and the window's box.
enum class FailureKind {
  None,
  Journal,  // the file or the schema cannot be used (missing, read-only, full, not a journal)
  Server,   // the journal's server cannot be reached or went away
  Usage,    // the location itself is refused (a password in the connection string)
};

struct StoredSequence {
  int64_t next = 0;  // up to 2^32: every number handed out
  int64_t step = 1;
};

// A chip's row as it is inserted when the chip starts.
struct NewRow {
  int64_t startedMs = 0;
  std::string host;
  int64_t pid = 0;
  ChipStart job;
  std::optional<uint32_t> serial;
};

class JournalStore {
 public:
  virtual ~JournalStore() = default;

  // The journal as messages name it: the file, or the connection string without a password.
  virtual const std::string& name() const = 0;

  // One write transaction. The sequence read inside it stays locked against every other
  // station until Commit or Rollback, so no number is read twice.
  virtual bool Begin() = 0;
  virtual bool Commit() = 0;
  virtual void Rollback() = 0;

  // False on failure; true with nothing in sequence when the journal has not been seeded.
  virtual bool ReadSequence(std::optional<StoredSequence>& sequence) = 0;
  virtual bool WriteSequence(const StoredSequence& sequence) = 0;
  virtual std::optional<int64_t> InsertRow(const NewRow& row) = 0;
  // Several rows at once, in order; a store that can sends them together. Nothing on failure.
  virtual std::optional<std::vector<int64_t>> InsertRows(const std::vector<NewRow>& rows) {
    std::vector<int64_t> ids;
    for (const NewRow& row : rows) {
      const auto id = InsertRow(row);
      if (!id) return std::nullopt;
      ids.push_back(*id);
    }
    return ids;
  }
  // InsertRows, then Commit: a store that can sends both at once. Nothing on failure (the
  // transaction is then rolled back by the caller).
  virtual std::optional<std::vector<int64_t>> InsertRowsAndCommit(const std::vector<NewRow>& rows) {
    auto ids = InsertRows(rows);
    if (!ids || !Commit()) return std::nullopt;
    return ids;
  }
  // Ends a row that is still running (endedMs empty: when it ended is not known).
  virtual bool EndRow(int64_t id, const ChipEnd& end, std::optional<int64_t> endedMs) = 0;
  virtual bool ReadRows(std::vector<ChipAttempt>& rows) = 0;
  // Reads for an overview of production, of the rows filter takes: how many rows of each
  // result started in each clock hour, how many rows there are, and limit of them newest first
  // after skipping offset. Then one row by its id (nothing: no such row) and every station's
  // name.
  virtual bool CountResults(const RowFilter& filter, std::vector<ResultCount>& counts) = 0;
  virtual bool CountRows(const RowFilter& filter, int64_t& count) = 0;
  virtual bool ReadNewestRows(const RowFilter& filter, int64_t offset, int limit,
                              std::vector<ChipAttempt>& rows) = 0;
  virtual bool ReadRow(int64_t id, std::optional<ChipAttempt>& row) = 0;
  virtual bool ReadHosts(std::vector<std::string>& hosts) = 0;
  // The running rows whose station no longer runs (its process is gone, its lock free).
  virtual bool RowsOfGoneStations(std::vector<int64_t>& ids) = 0;

  // The next commit records only a chip's end: it need not wait for the disk, since an end
  // lost to a power cut leaves the row abandoned and its number void, the safe side.
  virtual void SetEndsRelaxed(bool relaxed) { (void)relaxed; }

  // The last failure: its reason as the end of a sentence, and its kind.
  virtual std::string FailureReason() const = 0;
  virtual FailureKind failureKind() const = 0;
};

// Whether a journal location names a PostgreSQL server (postgresql://...) rather than a file.
bool IsServerLocation(const std::string& location);

// Opens the store at location for use. On failure returns null, with a sentence in error and
// its kind in kind.
std::unique_ptr<JournalStore> OpenStore(const std::string& location, StoreUse use,
                                        std::string& error, FailureKind& kind);

}  // namespace tarkon::journal
