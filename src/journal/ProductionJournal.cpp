#include "journal/ProductionJournal.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace tarkon::journal {
namespace {

constexpr const char* kApplication = "tarkonst8-production-journal";
constexpr int kFormat = 1;
constexpr int64_t kSerialLimit = int64_t{1} << 32;  // serial numbers are four bytes in the chip

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return Statement(statement);
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

struct ResultEntry {
  ChipResult result;
  const char* name;
};
constexpr ResultEntry kResults[] = {
    {ChipResult::Running, "running"},
    {ChipResult::Passed, "passed"},
    {ChipResult::Failed, "failed"},
    {ChipResult::TimedOut, "timed out"},
    {ChipResult::LineDropped, "line dropped"},
    {ChipResult::Abandoned, "abandoned"},
};

ChipResult ResultFromName(const std::string& name) {
  for (const auto& entry : kResults) {
    if (name == entry.name) return entry.result;
  }
  return ChipResult::Abandoned;  // a row this program did not write: it proves nothing
}

// A row of the journal always rolls back unless committed, so a failure leaves no half event.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : m_db(db) {}
  ~Transaction() {
    if (m_open && !m_committed) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // IMMEDIATE takes the write lock at once: a second process waits here (busy timeout), not
  // half-way through reserving a number.
  bool Begin() {
    m_open = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    return m_open;
  }
  bool Commit() {
    m_committed = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    return m_committed;
  }

 private:
  sqlite3* m_db;
  bool m_open = false;
  bool m_committed = false;
};

std::string Iso8601(int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
  return text;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string FailureName(const ChipAttempt& attempt) {
  if (attempt.result == ChipResult::Failed && attempt.resultCode != 0) {
    char text[48];
    std::snprintf(text, sizeof text, "failed (result code 0x%02X)", attempt.resultCode);
    return text;
  }
  return ResultName(attempt.result);
}

}  // namespace

const char* ResultName(ChipResult result) {
  for (const auto& entry : kResults) {
    if (entry.result == result) return entry.name;
  }
  return "abandoned";
}

void Journal::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

Journal::~Journal() = default;

std::string Journal::Failure(const char* what) const {
  const int code = sqlite3_extended_errcode(m_db.get()) & 0xFF;
  std::string reason = sqlite3_errmsg(m_db.get());
  if (code == SQLITE_FULL) reason = "the disk is full";
  if (code == SQLITE_READONLY) reason = "the file is read-only";
  if (code == SQLITE_BUSY) reason = "another program holds it locked";
  return "The production journal " + m_path + " " + what + ": " + reason + ".";
}

bool Journal::Execute(const char* sql, std::string& error) {
  if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  error = Failure("cannot be written");
  return false;
}

std::unique_ptr<Journal> Journal::Open(const std::string& path, std::string& error) {
  std::unique_ptr<Journal> journal(new Journal(path));
  sqlite3* db = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  journal->m_db.reset(db);
  if (opened != SQLITE_OK) {
    error = journal->Failure("cannot be opened");
    return nullptr;
  }
  sqlite3_busy_timeout(db, 10000);
  sqlite3_extended_result_codes(db, 1);

  // A file that is not a database fails here, before anything is written to it.
  int tables = 0;
  {
    Statement count = Prepare(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
      error = journal->Failure("cannot be read");
      return nullptr;
    }
    tables = sqlite3_column_int(count.get(), 0);
  }
  if (tables > 0) {
    Statement owner = Prepare(db, "SELECT value FROM meta WHERE key = 'application'");
    if (!owner || sqlite3_step(owner.get()) != SQLITE_ROW ||
        ColumnText(owner.get(), 0) != kApplication) {
      error = "The file " + path + " is a database but not a TarkonST8 production journal.";
      return nullptr;
    }
  }

  // WAL lets readers (a summary) run beside a batch; FULL makes each reservation durable
  // before the chip's data goes out, so even a power cut cannot hand a number out twice.
  if (!journal->Execute("PRAGMA journal_mode = WAL", error) ||
      !journal->Execute("PRAGMA synchronous = FULL", error)) {
    return nullptr;
  }
  if (tables == 0) {
    static const std::string schema =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT OR IGNORE INTO meta VALUES ('application', '" +
        std::string(kApplication) + "'), ('format', '" + std::to_string(kFormat) +
        "');"
        "CREATE TABLE IF NOT EXISTS sequence (id INTEGER PRIMARY KEY CHECK (id = 1),"
        " next INTEGER NOT NULL, step INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS chips (id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL,"
        " ended_ms INTEGER, host TEXT, pid INTEGER, port TEXT, programmer TEXT, chip TEXT,"
        " object_file TEXT, flash_checksum INTEGER, eeprom_checksum INTEGER,"
        " serial INTEGER UNIQUE, result TEXT NOT NULL, result_code INTEGER NOT NULL DEFAULT 0);"
        "COMMIT;";
    if (!journal->Execute(schema.c_str(), error)) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return nullptr;
    }
  }

  // Attempts left running by a process of this machine that no longer exists were cut off:
  // their numbers are void from now on.
  std::vector<int64_t> abandoned;
  {
    Statement running = Prepare(db, "SELECT id, host, pid FROM chips WHERE result = 'running'");
    const std::string host = HostName();
    while (running && sqlite3_step(running.get()) == SQLITE_ROW) {
      const auto pid = static_cast<pid_t>(sqlite3_column_int64(running.get(), 2));
      if (ColumnText(running.get(), 1) == host && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
        abandoned.push_back(sqlite3_column_int64(running.get(), 0));
      }
    }
  }
  for (const int64_t id : abandoned) {
    if (!journal->FinishChip(id, ChipResult::Abandoned, 0, error)) return nullptr;
  }
  return journal;
}

std::optional<Sequence> Journal::CurrentSequence(std::string& error) {
  Statement read = Prepare(m_db.get(), "SELECT next, step FROM sequence WHERE id = 1");
  if (!read) {
    error = Failure("cannot be read");
    return std::nullopt;
  }
  if (sqlite3_step(read.get()) != SQLITE_ROW) return std::nullopt;
  const int64_t next = sqlite3_column_int64(read.get(), 0);
  return Sequence{static_cast<uint32_t>(std::min<int64_t>(next, kSerialLimit - 1)),
                  static_cast<uint32_t>(sqlite3_column_int64(read.get(), 1))};
}

bool Journal::SetSequence(std::optional<uint32_t> first, uint32_t step, std::string& error) {
  if (step == 0) {
    error = "The serial-number step must not be 0.";
    return false;
  }
  Transaction transaction(m_db.get());
  if (!transaction.Begin()) {
    error = Failure("cannot be written");
    return false;
  }
  Statement read = Prepare(m_db.get(), "SELECT next FROM sequence WHERE id = 1");
  std::optional<int64_t> next;
  if (read && sqlite3_step(read.get()) == SQLITE_ROW) next = sqlite3_column_int64(read.get(), 0);
  read.reset();
  if (!next && !first) {
    error = "The production journal " + m_path +
            " has no serial-number sequence yet: give the first number with --sn.";
    return false;
  }
  if (next && first && static_cast<int64_t>(*first) < *next) {
    error = "Serial number " + Hex32(*first) + " is below the production journal's next number, " +
            Hex32(static_cast<uint32_t>(std::min<int64_t>(*next, kSerialLimit - 1))) +
            ": numbers below it may be in chips already. Leave out --sn to go on from the "
            "journal.";
    return false;
  }
  Statement write =
      Prepare(m_db.get(),
              "INSERT INTO sequence (id, next, step) VALUES (1, ?1, ?2) "
              "ON CONFLICT (id) DO UPDATE SET next = excluded.next, step = excluded.step");
  if (!write) {
    error = Failure("cannot be written");
    return false;
  }
  sqlite3_bind_int64(write.get(), 1, first ? static_cast<int64_t>(*first) : *next);
  sqlite3_bind_int64(write.get(), 2, step);
  if (sqlite3_step(write.get()) != SQLITE_DONE || !transaction.Commit()) {
    error = Failure("cannot be written");
    return false;
  }
  return true;
}

std::optional<Journal::Started> Journal::BeginChip(const ChipStart& job, bool numbered,
                                                   std::string& error) {
  Transaction transaction(m_db.get());
  if (!transaction.Begin()) {
    error = Failure("cannot be written");
    return std::nullopt;
  }
  Started started;
  if (numbered) {
    Statement read = Prepare(m_db.get(), "SELECT next, step FROM sequence WHERE id = 1");
    if (!read || sqlite3_step(read.get()) != SQLITE_ROW) {
      error = "The production journal " + m_path +
              " has no serial-number sequence yet: give the first number with --sn.";
      return std::nullopt;
    }
    const int64_t next = sqlite3_column_int64(read.get(), 0);
    const int64_t step = sqlite3_column_int64(read.get(), 1);
    read.reset();
    if (next >= kSerialLimit) {
      error = "The production journal " + m_path + " has handed out every serial number up to " +
              Hex32(0xFFFFFFFF) + ".";
      return std::nullopt;
    }
    Statement advance = Prepare(m_db.get(), "UPDATE sequence SET next = ?1 WHERE id = 1");
    if (!advance) {
      error = Failure("cannot be written");
      return std::nullopt;
    }
    sqlite3_bind_int64(advance.get(), 1, std::min(next + step, kSerialLimit));
    if (sqlite3_step(advance.get()) != SQLITE_DONE) {
      error = Failure("cannot be written");
      return std::nullopt;
    }
    started.serial = static_cast<uint32_t>(next);
  }
  Statement insert = Prepare(m_db.get(),
                             "INSERT INTO chips (started_ms, host, pid, port, programmer, chip,"
                             " object_file, flash_checksum, eeprom_checksum, serial, result)"
                             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'running')");
  if (!insert) {
    error = Failure("cannot be written");
    return std::nullopt;
  }
  sqlite3_bind_int64(insert.get(), 1, NowMs());
  BindText(insert.get(), 2, HostName());
  sqlite3_bind_int64(insert.get(), 3, getpid());
  BindText(insert.get(), 4, job.port);
  BindText(insert.get(), 5, job.programmer);
  BindText(insert.get(), 6, job.chip);
  BindText(insert.get(), 7, job.objectFile);
  sqlite3_bind_int64(insert.get(), 8, job.flashChecksum);
  sqlite3_bind_int64(insert.get(), 9, job.eepromChecksum);
  if (started.serial) {
    sqlite3_bind_int64(insert.get(), 10, *started.serial);
  } else {
    sqlite3_bind_null(insert.get(), 10);
  }
  if (sqlite3_step(insert.get()) != SQLITE_DONE) {
    error = Failure("cannot be written");
    return std::nullopt;
  }
  started.id = sqlite3_last_insert_rowid(m_db.get());
  insert.reset();
  if (!transaction.Commit()) {
    error = Failure("cannot be written");
    return std::nullopt;
  }
  return started;
}

bool Journal::FinishChip(int64_t id, ChipResult result, int resultCode, std::string& error) {
  // An end lost to a power cut leaves the row abandoned, its number void: the safe side. So the
  // end need not wait for the disk; the next reservation's sync carries it there.
  sqlite3_exec(m_db.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  const bool recorded = RecordEnd(id, result, resultCode, error);
  sqlite3_exec(m_db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  return recorded;
}

bool Journal::RecordEnd(int64_t id, ChipResult result, int resultCode, std::string& error) {
  Statement update = Prepare(m_db.get(),
                             "UPDATE chips SET ended_ms = ?1, result = ?2, result_code = ?3"
                             " WHERE id = ?4 AND result = 'running'");
  if (!update) {
    error = Failure("cannot be written");
    return false;
  }
  if (result != ChipResult::Abandoned) {
    sqlite3_bind_int64(update.get(), 1, NowMs());
  } else {
    sqlite3_bind_null(update.get(), 1);  // when it ended is not known
  }
  BindText(update.get(), 2, ResultName(result));
  sqlite3_bind_int(update.get(), 3, resultCode);
  sqlite3_bind_int64(update.get(), 4, id);
  if (sqlite3_step(update.get()) != SQLITE_DONE) {
    error = Failure("cannot be written");
    return false;
  }
  return true;
}

std::vector<ChipAttempt> Journal::Attempts(std::string& error) {
  std::vector<ChipAttempt> attempts;
  Statement read = Prepare(m_db.get(),
                           "SELECT id, started_ms, ended_ms, port, programmer, chip, object_file,"
                           " flash_checksum, eeprom_checksum, serial, result, result_code"
                           " FROM chips ORDER BY id");
  if (!read) {
    error = Failure("cannot be read");
    return attempts;
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(read.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = read.get();
    ChipAttempt attempt;
    attempt.id = sqlite3_column_int64(row, 0);
    attempt.startedMs = sqlite3_column_int64(row, 1);
    if (sqlite3_column_type(row, 2) != SQLITE_NULL) attempt.endedMs = sqlite3_column_int64(row, 2);
    attempt.job.port = ColumnText(row, 3);
    attempt.job.programmer = ColumnText(row, 4);
    attempt.job.chip = ColumnText(row, 5);
    attempt.job.objectFile = ColumnText(row, 6);
    attempt.job.flashChecksum = static_cast<uint32_t>(sqlite3_column_int64(row, 7));
    attempt.job.eepromChecksum = static_cast<uint32_t>(sqlite3_column_int64(row, 8));
    if (sqlite3_column_type(row, 9) != SQLITE_NULL) {
      attempt.serial = static_cast<uint32_t>(sqlite3_column_int64(row, 9));
    }
    attempt.result = ResultFromName(ColumnText(row, 10));
    attempt.resultCode = sqlite3_column_int(row, 11);
    attempts.push_back(std::move(attempt));
  }
  if (step != SQLITE_DONE) error = Failure("cannot be read");
  return attempts;
}

Summary Summarize(const std::vector<ChipAttempt>& attempts) {
  Summary summary;
  std::optional<int64_t> firstStart;
  std::optional<int64_t> lastEnd;
  for (const ChipAttempt& attempt : attempts) {
    if (attempt.result == ChipResult::Running) continue;
    ++summary.chips;
    if (!firstStart || attempt.startedMs < *firstStart) firstStart = attempt.startedMs;
    if (attempt.endedMs && (!lastEnd || *attempt.endedMs > *lastEnd)) lastEnd = attempt.endedMs;
    if (attempt.SerialVoid()) ++summary.voidSerials;
    if (attempt.result == ChipResult::Passed) {
      ++summary.passed;
      if (attempt.serial) {
        if (!summary.firstSerial) summary.firstSerial = attempt.serial;
        summary.lastSerial = attempt.serial;
      }
    } else {
      ++summary.failedBy[FailureName(attempt)];
    }
  }
  if (firstStart && lastEnd && *lastEnd > *firstStart) {
    summary.passedPerHour =
        summary.passed * 3'600'000.0 / static_cast<double>(*lastEnd - *firstStart);
  }
  return summary;
}

std::string DescribeSummary(const Summary& summary) {
  std::string text = "Chips: " + std::to_string(summary.chips) + " (" +
                     std::to_string(summary.passed) + " passed, " +
                     std::to_string(summary.chips - summary.passed) + " failed)\n";
  if (!summary.failedBy.empty()) {
    text += "Failed:";
    const char* separator = " ";
    for (const auto& [reason, count] : summary.failedBy) {
      text += separator + reason + " " + std::to_string(count);
      separator = ", ";
    }
    text += "\n";
  }
  if (summary.firstSerial) {
    text += "Serial numbers: " + Hex32(*summary.firstSerial) + " to " + Hex32(*summary.lastSerial) +
            " (" + std::to_string(summary.voidSerials) + " void)\n";
  }
  char yield[64];
  std::snprintf(yield, sizeof yield, "Yield: %.1f chips passed per hour\n", summary.passedPerHour);
  return text + yield;
}

void WriteCsv(const std::vector<ChipAttempt>& attempts, std::ostream& out) {
  out << "id,started,ended,duration_ms,port,programmer,chip,object_file,flash_checksum,"
         "eeprom_checksum,serial,serial_state,result,result_code\n";
  for (const ChipAttempt& a : attempts) {
    out << a.id << ',' << Iso8601(a.startedMs) << ',' << (a.endedMs ? Iso8601(*a.endedMs) : "")
        << ',' << (a.endedMs ? std::to_string(*a.endedMs - a.startedMs) : "") << ','
        << CsvField(a.job.port) << ',' << CsvField(a.job.programmer) << ',' << CsvField(a.job.chip)
        << ',' << CsvField(a.job.objectFile) << ',' << Hex32(a.job.flashChecksum) << ','
        << Hex32(a.job.eepromChecksum) << ',' << (a.serial ? Hex32(*a.serial) : "") << ','
        << (!a.serial                        ? ""
            : a.SerialVoid()                 ? "void"
            : a.result == ChipResult::Passed ? "used"
                                             : "reserved")
        << ',' << ResultName(a.result) << ',' << a.resultCode << '\n';
  }
}

}  // namespace tarkon::journal
