/*
 * Keeps the journal in one SQLite file. OpenSqliteStore opens the file, checks that it is a
 * journal of a known schema version and, unless the caller only reads, settles its schema and
 * durability before handing out the store. SqliteStore then prepares a statement for each query,
 * binds its numbered parameters and steps it, and row queries go through PrepareRows and Collect
 * so that both schema versions yield the same ChipAttempt. Methods report failure by their return
 * value alone; the reason stays on the connection, where FailureReason reads it until another
 * SQLite call replaces it.
 */
#include "journal/SqliteStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

namespace tarkon::journal {
namespace {

// Stored in meta under "application" and compared when a file is opened. Changing it would make
// existing journals be refused as foreign databases.
constexpr const char* kApplication = "tarkonst8-production-journal";

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct DatabaseCloser {
  // The v2 call puts off the real close while statements are still unfinalized, so the order in
  // which a Statement and its Database go away does not matter.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be passed.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindOptional(sqlite3_stmt* statement, int index, std::optional<int64_t> value) {
  if (value) {
    sqlite3_bind_int64(statement, index, *value);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  // SQL NULL becomes an empty string, so callers cannot tell the two apart. The text is read up to
  // its first zero byte.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The type is checked first because sqlite3_column_int64 returns 0 for NULL, and 0 is a valid
// serial number or address.
std::optional<int64_t> ColumnOptional(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(statement, column);
}

// The columns that schema version 2 added to version 1's rows.
constexpr const char* kVersion2Columns[] = {
    "programmer_serial TEXT", "image_sha256 TEXT",      "object_sha256 TEXT",
    "chip_uid TEXT",          "verify_address INTEGER", "verify_differences TEXT",
};

// This is version 1's layout, also for a new file: Settle adds kVersion2Columns afterwards, so new
// and migrated files end up alike. Naming those columns here too would make the ALTER TABLE steps
// fail as duplicates. The CHECK keeps sequence to a single row, and UNIQUE on serial refuses a
// number used twice, while rows without a number do not clash because NULLs count as distinct.
constexpr const char* kSchema =
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE sequence (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " next INTEGER NOT NULL, step INTEGER NOT NULL);"
    "CREATE TABLE chips (id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL,"
    " ended_ms INTEGER, host TEXT, pid INTEGER, port TEXT, programmer TEXT, chip TEXT,"
    " object_file TEXT, flash_checksum INTEGER, eeprom_checksum INTEGER,"
    " serial INTEGER UNIQUE, result TEXT NOT NULL, result_code INTEGER NOT NULL DEFAULT 0)";

// Version 1's rows are read as they are: the traced fields are empty.
constexpr const char* kRowColumns[] = {
    "SELECT id, started_ms, ended_ms, host, port, programmer, chip, object_file,"
    " flash_checksum, eeprom_checksum, serial, result, result_code, NULL, NULL, NULL,"
    " NULL, NULL, NULL FROM chips ",
    "SELECT id, started_ms, ended_ms, host, port, programmer, chip, object_file,"
    " flash_checksum, eeprom_checksum, serial, result, result_code, programmer_serial,"
    " image_sha256, object_sha256, chip_uid, verify_address, verify_differences"
    " FROM chips ",
};

// The rows an overview takes: ?1 the first start, ?2 the station (empty: every one).
constexpr const char* kFiltered = "WHERE started_ms >= ?1 AND (?2 = '' OR host = ?2) ";

// Reads columns by position, so its indexes and both lists in kRowColumns have to change together.
// The NULLs that stand in for version 1's missing columns arrive here as empty strings and an
// empty address.
ChipAttempt RowAt(sqlite3_stmt* r) {
  ChipAttempt a;
  a.id = sqlite3_column_int64(r, 0);
  a.startedMs = sqlite3_column_int64(r, 1);
  a.endedMs = ColumnOptional(r, 2);
  a.host = ColumnText(r, 3);
  a.job.port = ColumnText(r, 4);
  a.job.programmer = ColumnText(r, 5);
  a.job.chip = ColumnText(r, 6);
  a.job.objectFile = ColumnText(r, 7);
  a.job.flashChecksum = static_cast<uint32_t>(sqlite3_column_int64(r, 8));
  a.job.eepromChecksum = static_cast<uint32_t>(sqlite3_column_int64(r, 9));
  // Stays empty for an unnumbered chip, where a plain read would give 0.
  if (const auto serial = ColumnOptional(r, 10)) a.serial = static_cast<uint32_t>(*serial);
  a.result = ResultFromName(ColumnText(r, 11));
  a.resultCode = sqlite3_column_int(r, 12);
  a.job.programmerSerial = ColumnText(r, 13);
  a.imageSha256 = ColumnText(r, 14);
  a.job.objectSha256 = ColumnText(r, 15);
  a.chipUid = ColumnText(r, 16);
  if (const auto address = ColumnOptional(r, 17)) a.verifyAddress = static_cast<uint32_t>(*address);
  a.verifyDifferences = ColumnText(r, 18);
  return a;
}

class SqliteStore final : public JournalStore {
 public:
  SqliteStore(std::string path, Database db) : m_path(std::move(path)), m_db(std::move(db)) {}

  const std::string& name() const override { return m_path; }

  bool Begin() override {
    // IMMEDIATE takes the write lock at once: a second process waits here (busy timeout),
    // not half-way through reserving a number.
    return Execute("BEGIN IMMEDIATE");
  }
  bool Commit() override { return Execute("COMMIT"); }
  // The result is ignored on purpose: after some errors SQLite has already rolled back by itself,
  // and ROLLBACK then only reports that no transaction is active.
  void Rollback() override { sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

  bool ReadSequence(std::optional<StoredSequence>& sequence) override {
    Statement read = Prepare("SELECT next, step FROM sequence WHERE id = 1");
    if (!read) return false;
    const int step = sqlite3_step(read.get());
    // A missing row is not a failure: the sequence comes back empty with true, and the journal
    // takes that as not seeded yet.
    sequence.reset();
    if (step == SQLITE_ROW) {
      sequence =
          StoredSequence{sqlite3_column_int64(read.get(), 0), sqlite3_column_int64(read.get(), 1)};
    }
    return step == SQLITE_ROW || step == SQLITE_DONE;
  }

  bool WriteSequence(const StoredSequence& sequence) override {
    // The row has the fixed id 1, so the first call inserts it and later ones overwrite next and
    // step together.
    Statement write = Prepare(
        "INSERT INTO sequence (id, next, step) VALUES (1, ?1, ?2) "
        "ON CONFLICT (id) DO UPDATE SET next = excluded.next, step = excluded.step");
    if (!write) return false;
    sqlite3_bind_int64(write.get(), 1, sequence.next);
    sqlite3_bind_int64(write.get(), 2, sequence.step);
    return sqlite3_step(write.get()) == SQLITE_DONE;
  }

  // The row starts as 'running', the state that EndRow and RowsOfGoneStations look for. A serial
  // number already in the table breaks the UNIQUE rule, so the insert fails and nothing is
  // returned.
  std::optional<int64_t> InsertRow(const NewRow& row) override {
    Statement insert = Prepare(
        "INSERT INTO chips (started_ms, host, pid, port, programmer, chip, object_file,"
        " flash_checksum, eeprom_checksum, serial, result, programmer_serial, object_sha256)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'running', ?11, ?12)");
    if (!insert) return std::nullopt;
    sqlite3_stmt* s = insert.get();
    sqlite3_bind_int64(s, 1, row.startedMs);
    BindText(s, 2, row.host);
    sqlite3_bind_int64(s, 3, row.pid);
    BindText(s, 4, row.job.port);
    BindText(s, 5, row.job.programmer);
    BindText(s, 6, row.job.chip);
    BindText(s, 7, row.job.objectFile);
    sqlite3_bind_int64(s, 8, row.job.flashChecksum);
    sqlite3_bind_int64(s, 9, row.job.eepromChecksum);
    BindOptional(s, 10, row.serial);
    BindText(s, 11, row.job.programmerSerial);
    BindText(s, 12, row.job.objectSha256);
    if (sqlite3_step(s) != SQLITE_DONE) return std::nullopt;
    // The id column is an INTEGER PRIMARY KEY and so is the rowid itself, which makes this the new
    // row's id.
    return sqlite3_last_insert_rowid(m_db.get());
  }

  // Only a running row is changed, so the first recorded end stands. An id that is unknown or
  // already ended matches no row, and that still returns true, because the statement itself
  // succeeded.
  bool EndRow(int64_t id, const ChipEnd& end, std::optional<int64_t> endedMs) override {
    Statement update = Prepare(
        "UPDATE chips SET ended_ms = ?1, result = ?2, result_code = ?3, chip_uid = ?4,"
        " verify_address = ?5, verify_differences = ?6, image_sha256 = ?8,"
        " flash_checksum = coalesce(?9, flash_checksum) WHERE id = ?7 AND result = 'running'");
    if (!update) return false;
    sqlite3_stmt* s = update.get();
    BindOptional(s, 1, endedMs);
    BindText(s, 2, ResultName(end.result));
    sqlite3_bind_int(s, 3, end.resultCode);
    BindText(s, 4, end.chipUid);
    BindOptional(s, 5, end.verifyAddress);
    BindText(s, 6, end.verifyDifferences);
    sqlite3_bind_int64(s, 7, id);
    BindText(s, 8, end.imageSha256);
    // Without a checksum here NULL is bound, and coalesce keeps the one stored at the start.
    BindOptional(s, 9, end.flashChecksum);
    return sqlite3_step(s) == SQLITE_DONE;
  }

  bool ReadRows(std::vector<ChipAttempt>& rows) override {
    Statement read = PrepareRows("ORDER BY id");
    return read && Collect(read.get(), rows);
  }

  bool CountResults(const RowFilter& filter, std::vector<ResultCount>& counts) override {
    // Integer division turns the start into a whole hour number: 7500000 ms gives 2. GROUP BY
    // names the first three result columns by position, so each hour, result and code makes one
    // count.
    Statement read = Prepare(
        (std::string("SELECT started_ms / 3600000, result, result_code, count(*) FROM chips ") +
         kFiltered + "GROUP BY 1, 2, 3")
            .c_str());
    if (!read) return false;
    BindFilter(read.get(), filter);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(read.get())) == SQLITE_ROW) {
      sqlite3_stmt* r = read.get();
      // Multiplying by kHourMs turns the hour number back into the time that hour began, so the
      // divisor in the query has to stay equal to it.
      counts.push_back({sqlite3_column_int64(r, 0) * kHourMs, ResultFromName(ColumnText(r, 1)),
                        sqlite3_column_int(r, 2), sqlite3_column_int64(r, 3)});
    }
    return step == SQLITE_DONE;
  }

  bool CountRows(const RowFilter& filter, int64_t& count) override {
    Statement read = Prepare((std::string("SELECT count(*) FROM chips ") + kFiltered).c_str());
    if (!read) return false;
    BindFilter(read.get(), filter);
    if (sqlite3_step(read.get()) != SQLITE_ROW) return false;
    count = sqlite3_column_int64(read.get(), 0);
    return true;
  }

  bool ReadNewestRows(const RowFilter& filter, int64_t offset, int limit,
                      std::vector<ChipAttempt>& rows) override {
    // kFiltered already uses ?1 and ?2, so the page's limit and offset take ?3 and ?4. Ids grow
    // with each insert, so descending ids put the newest rows first.
    Statement read = PrepareRows(std::string(kFiltered) + "ORDER BY id DESC LIMIT ?3 OFFSET ?4");
    if (!read) return false;
    BindFilter(read.get(), filter);
    sqlite3_bind_int(read.get(), 3, limit);
    sqlite3_bind_int64(read.get(), 4, offset);
    return Collect(read.get(), rows);
  }

  bool ReadRow(int64_t id, std::optional<ChipAttempt>& row) override {
    Statement read = PrepareRows("WHERE id = ?1");
    if (!read) return false;
    sqlite3_bind_int64(read.get(), 1, id);
    std::vector<ChipAttempt> rows;
    if (!Collect(read.get(), rows)) return false;
    // An unknown id is no failure: the row is left empty and the call returns true.
    row.reset();
    if (!rows.empty()) row = std::move(rows.front());
    return true;
  }

  bool ReadHosts(std::vector<std::string>& hosts) override {
    Statement read =
        Prepare("SELECT DISTINCT host FROM chips WHERE host IS NOT NULL ORDER BY host");
    if (!read) return false;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(read.get())) == SQLITE_ROW) {
      hosts.push_back(ColumnText(read.get(), 0));
    }
    return step == SQLITE_DONE;
  }

  // A station of this store is a process: its rows are its own machine's, and it is gone
  // when no process of that number exists.
  bool RowsOfGoneStations(std::vector<int64_t>& ids) override {
    Statement running =
        Prepare("SELECT id, host, pid FROM chips WHERE result = 'running' ORDER BY id");
    if (!running) return false;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    while (sqlite3_step(running.get()) == SQLITE_ROW) {
      const auto pid = static_cast<pid_t>(sqlite3_column_int64(running.get(), 2));
      // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH counts as
      // gone; a process of another user gives EPERM and is alive. Rows of other hosts are passed
      // over, as their process numbers mean nothing here, and the pid has to be positive because 0
      // and negative values address process groups.
      if (ColumnText(running.get(), 1) == host && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) {
        ids.push_back(sqlite3_column_int64(running.get(), 0));
      }
    }
    return true;
  }

  void SetEndsRelaxed(bool relaxed) override {
    // In WAL mode NORMAL does not wait for the disk at each commit, so a power cut may lose the
    // latest ends but does not damage the file. Such a row is still running afterwards and can be
    // closed as abandoned. Call this outside a transaction, since SQLite does not change the
    // setting inside one.
    sqlite3_exec(m_db.get(), relaxed ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
                 nullptr, nullptr, nullptr);
  }

  std::string FailureReason() const override {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY. Without the mask the comparisons below would miss such variants.
    const int code = sqlite3_extended_errcode(m_db.get()) & 0xFF;
    if (code == SQLITE_FULL) return "the disk is full";
    if (code == SQLITE_READONLY) return "the file is read-only";
    if (code == SQLITE_BUSY) return "another program holds it locked";
    return sqlite3_errmsg(m_db.get());
  }
  FailureKind failureKind() const override { return FailureKind::Journal; }

  // Creates the schema in an empty file, or migrates an older one, in one transaction.
  bool Settle(int tables) {
    if (!Begin()) return false;
    bool done = true;
    if (tables == 0) {
      // meta is created by kSchema, so the schema has to come before the first SetMeta.
      done = Execute(kSchema) && SetMeta("application", kApplication);
    }
    // A new file has no format entry yet and takes every added column. For an existing file the
    // version is read inside the write transaction, so a migration that another process finished
    // while this one waited is not repeated.
    if (tables == 0 || SchemaVersion() < 2) {
      for (const char* column : kVersion2Columns) {
        // After the first failure done stays false and the remaining steps are skipped.
        done = done && Execute((std::string("ALTER TABLE chips ADD COLUMN ") + column).c_str());
      }
    }
    // Written in the same transaction as the columns, so the version does not claim columns that
    // are not there.
    done = done && SetMeta("format", std::to_string(kSchemaVersion));
    if (done && Commit()) return true;
    Rollback();
    return false;
  }

  // The rows' columns for this file's schema, then tail.
  Statement PrepareRows(const std::string& tail) {
    // Looked up for each query instead of being kept from the opening, so the column list follows
    // the file's present schema. Without a version there is no list to choose, and the null
    // statement counts as a failure.
    const int version = SchemaVersion();
    if (version < 1) return nullptr;
    return Prepare((kRowColumns[version >= 2 ? 1 : 0] + tail).c_str());
  }
  // Rows are appended to what the vector already holds. On a failure the rows read so far stay in
  // it, so only the return value tells whether the list is complete.
  static bool Collect(sqlite3_stmt* read, std::vector<ChipAttempt>& rows) {
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(read)) == SQLITE_ROW) rows.push_back(RowAt(read));
    return step == SQLITE_DONE;
  }
  static void BindFilter(sqlite3_stmt* statement, const RowFilter& filter) {
    // Fills the two parameters of kFiltered; statements that add their own have to number them
    // from ?3.
    sqlite3_bind_int64(statement, 1, filter.sinceMs);
    BindText(statement, 2, filter.host);
  }

  bool Execute(const char* sql) {
    return sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  Statement Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(m_db.get(), sql, -1, &statement, nullptr);
    // Null when the SQL does not compile, for instance when a table is missing, so callers test
    // the statement before binding to it.
    return Statement(statement);
  }
  // The value of a key in meta, or nothing (also when the file has no meta table).
  std::optional<std::string> Meta(const char* key) {
    Statement read = Prepare("SELECT value FROM meta WHERE key = ?1");
    if (!read) return std::nullopt;
    BindText(read.get(), 1, key);
    if (sqlite3_step(read.get()) != SQLITE_ROW) return std::nullopt;
    return ColumnText(read.get(), 0);
  }
  bool SetMeta(const char* key, const std::string& value) {
    // key is the primary key, so an existing entry is replaced and not doubled.
    Statement write = Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    if (!write) return false;
    BindText(write.get(), 1, key);
    BindText(write.get(), 2, value);
    return sqlite3_step(write.get()) == SQLITE_DONE;
  }
  int SchemaVersion() {
    const auto format = Meta("format");
    // 0 stands for no readable version: no meta table, no format entry, or text that does not
    // start with a number.
    return format ? std::atoi(format->c_str()) : 0;
  }

 private:
  std::string m_path;
  Database m_db;
};

std::string Sentence(const std::string& path, const char* what, const std::string& reason) {
  return "The production journal " + path + " " + what + ": " + reason + ".";
}

// A reader writes nothing, not even SQLite's shared-memory file beside a WAL journal: where
// that cannot be made (a full disk, a read-only folder) the file is read as immutable.
Database OpenForReading(const std::string& path, int& opened) {
  sqlite3* db = nullptr;
  opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  Database database(db);
  // Opening alone does not read the file; this query does, so a file that cannot be read in the
  // normal way shows up here and the second attempt follows.
  if (opened == SQLITE_OK && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr,
                                          nullptr, nullptr) == SQLITE_OK) {
    return database;
  }
  database.reset();
  char* uri = sqlite3_mprintf("file:%s?immutable=1", path.c_str());
  // immutable=1 tells SQLite that the file will not change, so it takes no locks and needs no file
  // beside it. SQLITE_OPEN_URI is needed for that parameter to be understood.
  opened = sqlite3_open_v2(uri, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  sqlite3_free(uri);
  database.reset(db);
  return database;
}

}  // namespace

std::unique_ptr<JournalStore> OpenSqliteStore(const std::string& path, StoreUse use,
                                              std::string& error, FailureKind& kind) {
  kind = FailureKind::Journal;
  int opened = SQLITE_OK;
  Database db;
  if (use == StoreUse::Reader) {
    // Checked first so that a mistyped path gets a plain reason.
    if (access(path.c_str(), F_OK) != 0) {
      error = Sentence(path, "cannot be opened", "there is no such file");
      return nullptr;
    }
    db = OpenForReading(path, opened);
  } else {
    sqlite3* raw = nullptr;
    opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
  }
  // SQLite gives back a handle even when opening fails, except when it has no memory for one. The
  // timeout lets a blocked call wait up to ten seconds for another process's lock before it fails
  // as busy.
  if (db) {
    sqlite3_busy_timeout(db.get(), 10000);
    sqlite3_extended_result_codes(db.get(), 1);
  }
  // The store takes over the connection before the result is checked, so that FailureReason can
  // explain a failed opening and the handle is closed on every return.
  auto store = std::make_unique<SqliteStore>(path, std::move(db));
  if (opened != SQLITE_OK) {
    error = Sentence(path, "cannot be opened", store->FailureReason());
    return nullptr;
  }
  // A file that is not a database fails here, before anything is written to it.
  int tables = 0;
  {
    Statement count = store->Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
      error = Sentence(path, "cannot be read", store->FailureReason());
      return nullptr;
    }
    tables = sqlite3_column_int(count.get(), 0);
  }
  // A station or owner may start from a file without tables, which Settle fills later. A reader
  // cannot create anything, so for it an empty file is refused as well.
  if ((tables > 0 || use == StoreUse::Reader) && store->Meta("application") != kApplication) {
    error = "The file " + path + " is a database but not a TarkonST8 production journal.";
    return nullptr;
  }
  // Checked before the first write, so a journal with a newer schema is left as it was.
  if (store->SchemaVersion() > kSchemaVersion) {
    error = "The production journal " + path +
            " was written by a newer TarkonST8 (schema version " +
            std::to_string(store->SchemaVersion()) + "); this one reads up to version " +
            std::to_string(kSchemaVersion) + ".";
    return nullptr;
  }
  // A reader stops here, because everything below writes to the file.
  if (use == StoreUse::Reader) return store;

  // WAL lets readers (a summary) run beside a batch; FULL makes each reservation durable
  // before the chip's data goes out, so even a power cut cannot hand a number out twice.
  // The index keeps an overview of the last hours quick in a journal of years.
  if (!store->Execute("PRAGMA journal_mode = WAL") ||
      !store->Execute("PRAGMA synchronous = FULL") ||
      (store->SchemaVersion() < kSchemaVersion && !store->Settle(tables)) ||
      !store->Execute("CREATE INDEX IF NOT EXISTS chips_started ON chips (started_ms)")) {
    error = Sentence(path, "cannot be written", store->FailureReason());
    return nullptr;
  }
  return store;
}

}  // namespace tarkon::journal
