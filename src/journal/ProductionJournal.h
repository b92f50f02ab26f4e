// The production journal: one SQLite file that records every chip attempt of a production run
// and holds the online serial-number sequence. A number is reserved, durably, before the
// chip's data goes out and is never handed out again, whatever happens afterwards: a failed
// chip's number is void, not reused, and so is the number of a chip whose process died. Any
// number of processes may share one journal; SQLite's write lock keeps their numbers apart.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct sqlite3;

namespace tarkon::journal {

enum class ChipResult {
  Running,  // the attempt has begun and not ended
  Passed,
  Failed,       // the programmer reported a failure (result code) or data differed
  TimedOut,     // the programmer stopped answering
  LineDropped,  // the port went away
  Abandoned,    // the process ended without recording an end (killed, crashed, Ctrl-C)
};

// What the journal calls each result in its rows and summaries.
const char* ResultName(ChipResult result);

struct ChipStart {
  std::string port;
  std::string programmer;
  std::string chip;
  std::string objectFile;
  uint32_t flashChecksum = 0;
  uint32_t eepromChecksum = 0;
};

struct ChipAttempt {
  int64_t id = 0;
  int64_t startedMs = 0;  // since the epoch, UTC
  std::optional<int64_t> endedMs;
  ChipStart job;
  std::optional<uint32_t> serial;
  ChipResult result = ChipResult::Running;
  int resultCode = 0;
  // The number was handed out but went to no chip that passed.
  bool SerialVoid() const {
    return serial && result != ChipResult::Passed && result != ChipResult::Running;
  }
};

struct Sequence {
  uint32_t next = 0;
  uint32_t step = 1;
};

struct Summary {
  int chips = 0;
  int passed = 0;
  std::map<std::string, int> failedBy;  // result name ("failed 0x2C", "timed out") -> count
  std::optional<uint32_t> firstSerial;  // of the chips that passed
  std::optional<uint32_t> lastSerial;
  int voidSerials = 0;
  double passedPerHour = 0;  // over the time from the first start to the last end
};

class Journal {
 public:
  // Opens or creates the journal at path. Rows left running by a process that is gone are
  // closed as abandoned, their numbers void. On failure returns null with a sentence in error.
  static std::unique_ptr<Journal> Open(const std::string& path, std::string& error);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  const std::string& path() const { return m_path; }

  // The serial-number sequence, once seeded.
  std::optional<Sequence> CurrentSequence(std::string& error);
  // Seeds the sequence (first run) or changes its step; a first number below the journal's
  // next is refused, since those numbers may be in chips already.
  bool SetSequence(std::optional<uint32_t> first, uint32_t step, std::string& error);

  struct Started {
    int64_t id = 0;
    std::optional<uint32_t> serial;
  };
  // Records the start of a chip attempt, reserving the next serial number when numbered.
  // Returns nothing (with a sentence in error) when the journal cannot be written: the chip
  // must then not be started.
  std::optional<Started> BeginChip(const ChipStart& job, bool numbered, std::string& error);
  bool FinishChip(int64_t id, ChipResult result, int resultCode, std::string& error);

  std::vector<ChipAttempt> Attempts(std::string& error);

 private:
  explicit Journal(std::string path) : m_path(std::move(path)) {}
  bool Execute(const char* sql, std::string& error);
  bool RecordEnd(int64_t id, ChipResult result, int resultCode, std::string& error);
  std::string Failure(const char* what) const;

  std::string m_path;
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> m_db;
};

Summary Summarize(const std::vector<ChipAttempt>& attempts);
// The summary as the lines the command line prints.
std::string DescribeSummary(const Summary& summary);
// Every row, with a header line; text fields quoted where they need it.
void WriteCsv(const std::vector<ChipAttempt>& attempts, std::ostream& out);

}  // namespace tarkon::journal
