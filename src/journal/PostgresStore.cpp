#include "journal/PostgresStore.h"

#include <libpq-fe.h>

#include <initializer_list>
#include <vector>

namespace tarkon::journal {
namespace {

constexpr const char* kApplication = "tarkonst8-production-journal";
// The first key of every advisory lock the journal takes ("TS8J"); the second is the station.
constexpr const char* kLockClass = "1414740042";

struct ConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};
struct OptionsFreer {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;
using Result = std::unique_ptr<PGresult, ResultClearer>;
using Parameter = std::optional<std::string>;

// Every statement goes through here with its values as parameters, never in its text.
Result Run(PGconn* connection, const char* sql, std::initializer_list<Parameter> parameters) {
  std::vector<const char*> values;
  for (const Parameter& parameter : parameters) {
    values.push_back(parameter ? parameter->c_str() : nullptr);
  }
  return Result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0));
}

bool Succeeded(const Result& result) {
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

Parameter Number(std::optional<int64_t> value) {
  return value ? Parameter(std::to_string(*value)) : std::nullopt;
}

std::optional<int64_t> Integer(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return std::nullopt;
  return std::stoll(PQgetvalue(result, row, column));
}

std::string Text(const PGresult* result, int row, int column) {
  return PQgetvalue(result, row, column);
}

std::string FirstLine(const char* message) {
  std::string text = message ? message : "";
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

// The schema of version 2, the first this store had. Run by the owner only.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS journal_meta (key text PRIMARY KEY, value text NOT NULL);"
    "CREATE TABLE IF NOT EXISTS journal_sequence (id integer PRIMARY KEY CHECK (id = 1),"
    " next bigint NOT NULL, step bigint NOT NULL);"
    "CREATE SEQUENCE IF NOT EXISTS journal_station_ids AS integer;"
    "CREATE TABLE IF NOT EXISTS journal_chips (id bigserial PRIMARY KEY,"
    " started_ms bigint NOT NULL, ended_ms bigint, host text, pid bigint, station integer,"
    " port text, programmer text, chip text, object_file text, flash_checksum bigint,"
    " eeprom_checksum bigint, serial bigint UNIQUE, result text NOT NULL,"
    " result_code integer NOT NULL DEFAULT 0, programmer_serial text, image_sha256 text,"
    " object_sha256 text, chip_uid text, verify_address bigint, verify_differences text);"
    "CREATE INDEX IF NOT EXISTS journal_chips_running ON journal_chips (station)"
    " WHERE result = 'running';"
    "CREATE INDEX IF NOT EXISTS journal_chips_started ON journal_chips (started_ms)";

constexpr const char* kRowColumns =
    "SELECT id, started_ms, ended_ms, host, port, programmer, chip, object_file,"
    " flash_checksum, eeprom_checksum, serial, result, result_code, programmer_serial,"
    " image_sha256, object_sha256, chip_uid, verify_address, verify_differences"
    " FROM journal_chips ";

// The rows an overview takes: $1 the first start, $2 the station (empty: every one).
constexpr const char* kFiltered = "WHERE started_ms >= $1 AND ($2::text = '' OR host = $2::text) ";

void Collect(const PGresult* r, std::vector<ChipAttempt>& rows) {
  for (int i = 0; i < PQntuples(r); ++i) {
    ChipAttempt a;
    a.id = *Integer(r, i, 0);
    a.startedMs = *Integer(r, i, 1);
    a.endedMs = Integer(r, i, 2);
    a.host = Text(r, i, 3);
    a.job.port = Text(r, i, 4);
    a.job.programmer = Text(r, i, 5);
    a.job.chip = Text(r, i, 6);
    a.job.objectFile = Text(r, i, 7);
    a.job.flashChecksum = static_cast<uint32_t>(Integer(r, i, 8).value_or(0));
    a.job.eepromChecksum = static_cast<uint32_t>(Integer(r, i, 9).value_or(0));
    if (const auto serial = Integer(r, i, 10)) a.serial = static_cast<uint32_t>(*serial);
    a.result = ResultFromName(Text(r, i, 11));
    a.resultCode = static_cast<int>(Integer(r, i, 12).value_or(0));
    a.job.programmerSerial = Text(r, i, 13);
    a.imageSha256 = Text(r, i, 14);
    a.job.objectSha256 = Text(r, i, 15);
    a.chipUid = Text(r, i, 16);
    if (const auto address = Integer(r, i, 17)) a.verifyAddress = static_cast<uint32_t>(*address);
    a.verifyDifferences = Text(r, i, 18);
    rows.push_back(std::move(a));
  }
}

constexpr const char* kWriteSequence =
    "INSERT INTO journal_sequence (id, next, step) VALUES (1, $1, $2)"
    " ON CONFLICT (id) DO UPDATE SET next = excluded.next, step = excluded.step";

constexpr const char* kInsertRow =
    "INSERT INTO journal_chips (started_ms, host, pid, station, port, programmer, chip,"
    " object_file, flash_checksum, eeprom_checksum, serial, result, programmer_serial,"
    " object_sha256) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, 'running',"
    " $12, $13) RETURNING id";

std::optional<StoredSequence> SequenceOf(const PGresult* read) {
  if (PQntuples(read) != 1) return std::nullopt;
  return StoredSequence{*Integer(read, 0, 0), *Integer(read, 0, 1)};
}

class PostgresStore final : public JournalStore {
 public:
  PostgresStore(std::string name, Connection connection)
      : m_name(std::move(name)), m_connection(std::move(connection)) {}

  const std::string& name() const override { return m_name; }

  // Write transactions of every station take turns on one lock, so a sequence that is being
  // seeded (no row yet to lock) is as safe as one that is being advanced. They are durable on
  // commit; a station's other statements (a chip's end) need not wait for the disk, since an
  // end lost to a crash of the server leaves the row abandoned and its number void. One round
  // trip, and no value in its text.
  // The sequence is read in the same round trip (the lock is taken first, so it is the
  // current one) and kept for ReadSequence.
  bool Begin() override {
    m_pendingSequence.reset();
    m_readAhead.reset();
    const Result read = Result(PQexec(Db(),
                                      "BEGIN; SET LOCAL synchronous_commit TO on;"
                                      " SELECT pg_advisory_xact_lock(1414740042, 0);"
                                      " SELECT next, step FROM journal_sequence WHERE id = 1"));
    if (!Check(read)) return false;
    m_readAhead = SequenceOf(read.get());
    return true;
  }
  bool Commit() override {
    m_readAhead.reset();
    if (!m_pendingSequence) return Check(Run(Db(), "COMMIT", {}));
    return RunTogether({}, "COMMIT").has_value();
  }
  void Rollback() override {
    m_pendingSequence.reset();
    m_readAhead.reset();
    if (PQstatus(Db()) == CONNECTION_OK) Result(PQexec(Db(), "ROLLBACK"));
  }

  bool ReadSequence(std::optional<StoredSequence>& sequence) override {
    if (m_readAhead) {
      sequence = *m_readAhead;
      m_readAhead.reset();
      return true;
    }
    const Result read = Run(Db(), "SELECT next, step FROM journal_sequence WHERE id = 1", {});
    if (!Check(read)) return false;
    sequence = SequenceOf(read.get());
    return true;
  }

  // Sent with the next statement of the transaction, in the same round trip.
  bool WriteSequence(const StoredSequence& sequence) override {
    m_readAhead.reset();
    m_pendingSequence = sequence;
    return true;
  }

  std::optional<int64_t> InsertRow(const NewRow& row) override {
    const auto ids = InsertRows({row});
    if (!ids) return std::nullopt;
    return ids->front();
  }

  // The rows (and a sequence written before them, and with InsertRowsAndCommit the commit)
  // go out in one pipeline: one round trip.
  std::optional<std::vector<int64_t>> InsertRows(const std::vector<NewRow>& rows) override {
    return RunTogether(rows, nullptr);
  }
  std::optional<std::vector<int64_t>> InsertRowsAndCommit(
      const std::vector<NewRow>& rows) override {
    m_readAhead.reset();
    return RunTogether(rows, "COMMIT");
  }

  bool EndRow(int64_t id, const ChipEnd& end, std::optional<int64_t> endedMs) override {
    return Check(Run(Db(),
                     "UPDATE journal_chips SET ended_ms = $1, result = $2, result_code = $3,"
                     " chip_uid = $4, verify_address = $5, verify_differences = $6,"
                     " image_sha256 = $8, flash_checksum = coalesce($9, flash_checksum)"
                     " WHERE id = $7 AND result = 'running'",
                     {Number(endedMs), std::string(ResultName(end.result)), Number(end.resultCode),
                      end.chipUid, end.verifyAddress ? Number(*end.verifyAddress) : std::nullopt,
                      end.verifyDifferences, Number(id), end.imageSha256,
                      end.flashChecksum ? Number(*end.flashChecksum) : std::nullopt}));
  }

  bool ReadRows(std::vector<ChipAttempt>& rows) override {
    const Result read = Run(Db(), (std::string(kRowColumns) + "ORDER BY id").c_str(), {});
    if (!Check(read)) return false;
    Collect(read.get(), rows);
    return true;
  }

  bool CountResults(const RowFilter& filter, std::vector<ResultCount>& counts) override {
    const Result read = Run(Db(),
                            (std::string("SELECT started_ms / 3600000, result, result_code,"
                                         " count(*) FROM journal_chips ") +
                             kFiltered + "GROUP BY 1, 2, 3")
                                .c_str(),
                            {Number(filter.sinceMs), filter.host});
    if (!Check(read)) return false;
    const PGresult* r = read.get();
    for (int i = 0; i < PQntuples(r); ++i) {
      counts.push_back({*Integer(r, i, 0) * kHourMs, ResultFromName(Text(r, i, 1)),
                        static_cast<int>(Integer(r, i, 2).value_or(0)), *Integer(r, i, 3)});
    }
    return true;
  }

  bool CountRows(const RowFilter& filter, int64_t& count) override {
    const Result read =
        Run(Db(), (std::string("SELECT count(*) FROM journal_chips ") + kFiltered).c_str(),
            {Number(filter.sinceMs), filter.host});
    if (!Check(read)) return false;
    count = *Integer(read.get(), 0, 0);
    return true;
  }

  bool ReadNewestRows(const RowFilter& filter, int64_t offset, int limit,
                      std::vector<ChipAttempt>& rows) override {
    const Result read =
        Run(Db(),
            (std::string(kRowColumns) + kFiltered + "ORDER BY id DESC LIMIT $3 OFFSET $4").c_str(),
            {Number(filter.sinceMs), filter.host, Number(limit), Number(offset)});
    if (!Check(read)) return false;
    Collect(read.get(), rows);
    return true;
  }

  bool ReadRow(int64_t id, std::optional<ChipAttempt>& row) override {
    const Result read =
        Run(Db(), (std::string(kRowColumns) + "WHERE id = $1").c_str(), {Number(id)});
    if (!Check(read)) return false;
    std::vector<ChipAttempt> rows;
    Collect(read.get(), rows);
    row.reset();
    if (!rows.empty()) row = std::move(rows.front());
    return true;
  }

  bool ReadHosts(std::vector<std::string>& hosts) override {
    const Result read = Run(
        Db(), "SELECT DISTINCT host FROM journal_chips WHERE host IS NOT NULL ORDER BY host", {});
    if (!Check(read)) return false;
    for (int i = 0; i < PQntuples(read.get()); ++i) hosts.push_back(Text(read.get(), i, 0));
    return true;
  }

  // A station holds its lock from its open to its end; the server frees it when the
  // station's connection ends, however it ends (SIGKILL, a pulled cable, a crash).
  bool RowsOfGoneStations(std::vector<int64_t>& ids) override {
    const Result read =
        Run(Db(),
            "SELECT c.id FROM journal_chips c WHERE c.result = 'running' AND NOT EXISTS"
            " (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted"
            " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
            " AND l.classid = $1::bigint::oid AND l.objid = c.station::bigint::oid"
            " AND l.objsubid = 2) ORDER BY c.id",
            {kLockClass});
    if (!Check(read)) return false;
    for (int i = 0; i < PQntuples(read.get()); ++i) ids.push_back(*Integer(read.get(), i, 0));
    return true;
  }

  std::string FailureReason() const override {
    if (m_kind == FailureKind::Server) return "its server cannot be reached (" + m_reason + ")";
    return m_reason;
  }
  FailureKind failureKind() const override { return m_kind; }

  // Takes this station's number and its lock, held until the connection ends.
  bool StartStation() {
    if (!Check(Run(Db(), "SET synchronous_commit TO off", {}))) return false;
    const Result number = Run(Db(), "SELECT nextval('journal_station_ids')", {});
    if (!Check(number)) return false;
    m_station = Integer(number.get(), 0, 0);
    return Check(Run(Db(), "SELECT pg_advisory_lock($1::integer, $2::integer)",
                     {kLockClass, Number(m_station)}));
  }

  // The schema's version, 0 when the database holds no journal; nothing on failure.
  std::optional<int> SchemaVersion() {
    const Result exists = Run(Db(), "SELECT to_regclass('journal_meta') IS NOT NULL", {});
    if (!Check(exists)) return std::nullopt;
    if (Text(exists.get(), 0, 0) != "t") return 0;
    const Result read =
        Run(Db(), "SELECT key, value FROM journal_meta WHERE key IN ('application', 'format')", {});
    if (!Check(read)) return std::nullopt;
    std::string application;
    int version = 0;
    for (int i = 0; i < PQntuples(read.get()); ++i) {
      if (Text(read.get(), i, 0) == "application") application = Text(read.get(), i, 1);
      if (Text(read.get(), i, 0) == "format") version = std::atoi(PQgetvalue(read.get(), i, 1));
    }
    return application == kApplication ? version : -1;
  }

  bool CreateSchema() {
    if (!Check(Run(Db(), "BEGIN", {}))) return false;
    const bool done =
        Check(Result(PQexec(Db(), kSchema))) &&
        Check(Run(Db(),
                  "INSERT INTO journal_meta (key, value) VALUES ('application', $1), ('format', $2)"
                  " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                  {std::string(kApplication), std::to_string(kSchemaVersion)})) &&
        Check(Run(Db(), "COMMIT", {}));
    if (!done) Rollback();
    return done;
  }

  // The pending sequence write, then the rows' inserts, then a last statement (COMMIT), sent
  // in one libpq pipeline and read back in order. The ids of the rows; nothing on failure,
  // with the first failure's reason.
  std::optional<std::vector<int64_t>> RunTogether(const std::vector<NewRow>& rows,
                                                  const char* last) {
    if (PQenterPipelineMode(Db()) != 1) {
      Check(Result());
      return std::nullopt;
    }
    int sent = 0;
    bool sending = true;
    const auto send = [&](const char* sql, std::initializer_list<Parameter> parameters) {
      std::vector<const char*> values;
      for (const Parameter& parameter : parameters) {
        values.push_back(parameter ? parameter->c_str() : nullptr);
      }
      sending = sending && PQsendQueryParams(Db(), sql, static_cast<int>(values.size()), nullptr,
                                             values.data(), nullptr, nullptr, 0) == 1;
      if (sending) ++sent;
    };
    const bool sequenceSent = m_pendingSequence.has_value();
    if (m_pendingSequence) {
      send(kWriteSequence, {Number(m_pendingSequence->next), Number(m_pendingSequence->step)});
      m_pendingSequence.reset();
    }
    for (const NewRow& row : rows) {
      send(kInsertRow,
           {Number(row.startedMs), row.host, Number(row.pid), Number(m_station), row.job.port,
            row.job.programmer, row.job.chip, row.job.objectFile, Number(row.job.flashChecksum),
            Number(row.job.eepromChecksum), row.serial ? Number(*row.serial) : std::nullopt,
            row.job.programmerSerial, row.job.objectSha256});
    }
    if (last != nullptr) send(last, {});
    sending = sending && PQpipelineSync(Db()) == 1;

    bool ok = sending;
    std::vector<int64_t> ids;
    // A pipeline that could not be sent whole is not waited for: nothing of it may have gone.
    if (!sending) {
      Check(Result());
      sent = 0;
    }
    // Every result up to the sync point is read, so the connection is ready for the next
    // statement whatever failed.
    for (int i = 0; i < sent; ++i) {
      Result result(PQgetResult(Db()));
      if (!result) {
        // The connection went before every result came.
        if (ok) Check(result);
        ok = false;
        break;
      }
      while (Result(PQgetResult(Db()))) {
      }
      const int firstRow = sequenceSent ? 1 : 0;
      const bool isRow = i >= firstRow && i < firstRow + static_cast<int>(rows.size());
      if (ok && !Check(result)) ok = false;
      if (ok && isRow) {
        if (PQntuples(result.get()) != 1) {
          ok = false;
          SetFailure(FailureKind::Journal, "a row was not stored");
        } else {
          ids.push_back(*Integer(result.get(), 0, 0));
        }
      }
    }
    if (sending) {
      // The sync point's own result.
      for (Result result(PQgetResult(Db())); result; result.reset(PQgetResult(Db()))) {
        if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) break;
      }
    }
    PQexitPipelineMode(Db());
    if (!ok) return std::nullopt;
    return ids;
  }

  bool Check(const Result& result) {
    if (Succeeded(result)) return true;
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const std::string code = state ? state : "";
    m_reason = FirstLine(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(Db()));
    if (m_reason.empty()) m_reason = FirstLine(PQerrorMessage(Db()));
    // Class 08 is the connection, 57P the server shutting down or restarting.
    const bool lost =
        PQstatus(Db()) != CONNECTION_OK || code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0;
    m_kind = lost ? FailureKind::Server : FailureKind::Journal;
    return false;
  }
  bool Connected() {
    if (PQstatus(Db()) == CONNECTION_OK) return true;
    m_kind = FailureKind::Server;
    m_reason = FirstLine(PQerrorMessage(Db()));
    return false;
  }
  bool ReadOnly() {
    return Check(Run(Db(), "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", {}));
  }
  void SetFailure(FailureKind kind, std::string reason) {
    m_kind = kind;
    m_reason = std::move(reason);
  }

 private:
  PGconn* Db() const { return m_connection.get(); }

  std::string m_name;
  Connection m_connection;
  std::optional<int64_t> m_station;
  // Inside a write transaction: the sequence read with its start, and a write not yet sent.
  std::optional<std::optional<StoredSequence>> m_readAhead;
  std::optional<StoredSequence> m_pendingSequence;
  FailureKind m_kind = FailureKind::None;
  std::string m_reason;
};

// The connection string as messages show it: who, where and which database, never more.
std::string DisplayName(const PQconninfoOption* options) {
  std::string user;
  std::string host;
  std::string port;
  std::string database;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    const std::string keyword = option->keyword;
    const std::string value = option->val ? option->val : "";
    if (keyword == "user") user = value;
    if (keyword == "host") host = value;
    if (keyword == "port") port = value;
    if (keyword == "dbname") database = value;
  }
  std::string name = "postgresql://";
  if (!user.empty()) name += user + "@";
  name += host;
  if (!port.empty()) name += ":" + port;
  return name + "/" + database;
}

}  // namespace

bool IsServerLocation(const std::string& location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<JournalStore> OpenPostgresStore(const std::string& location, StoreUse use,
                                                std::string& error, FailureKind& kind) {
  kind = FailureKind::Usage;
  char* parseError = nullptr;
  const std::unique_ptr<PQconninfoOption, OptionsFreer> options(
      PQconninfoParse(location.c_str(), &parseError));
  if (!options) {
    // libpq's reason may quote the string, so it is not repeated.
    PQfreemem(parseError);
    error = "The production journal's connection string is not one PostgreSQL reads.";
    return nullptr;
  }
  for (const PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
    if (std::string(option->keyword) == "password" && option->val && *option->val) {
      error =
          "The production journal's connection string holds a password: leave it out and put "
          "it in libpq's password file (~/.pgpass, or the file PGPASSFILE names), which "
          "nothing else shows.";
      return nullptr;
    }
  }
  const std::string name = DisplayName(options.get());

  // A server that does not answer is given up after 10 s unless the string says otherwise.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "tarkonst8", location.c_str(), nullptr};
  Connection connection(PQconnectdbParams(keywords, values, 1));
  // The server's notices ("already exists, skipping" from --init) are not the user's business.
  PQsetNoticeProcessor(
      connection.get(), [](void*, const char*) {}, nullptr);
  auto store = std::make_unique<PostgresStore>(name, std::move(connection));
  const auto fail = [&](const std::string& sentence) {
    error = sentence;
    kind = store->failureKind();
    return nullptr;
  };
  const auto failWith = [&](const char* what) {
    return fail("The production journal " + name + " " + what + ": " + store->FailureReason() +
                ".");
  };
  if (!store->Connected()) return failWith("cannot be opened");

  const auto version = store->SchemaVersion();
  if (!version) return failWith("cannot be read");
  if (use == StoreUse::Owner) {
    if (*version < 0) {
      store->SetFailure(FailureKind::Journal, "its database holds tables of another program");
      return failWith("cannot be created");
    }
    if (*version > kSchemaVersion) {
      store->SetFailure(FailureKind::Journal, "it was made by a newer TarkonST8");
      return failWith("cannot be migrated");
    }
    if (!store->CreateSchema()) return failWith("cannot be created");
    return store;
  }
  store->SetFailure(FailureKind::Journal, "");
  if (*version < 0) {
    return fail("The database " + name + " holds tables but not a TarkonST8 production journal.");
  }
  if (*version == 0 || *version < kSchemaVersion) {
    return fail("The production journal " + name +
                (*version == 0 ? " has no schema yet" : " has an older schema") +
                ": its owner creates or migrates it with tarkonst8-cli journal " + name +
                " --init.");
  }
  if (*version > kSchemaVersion) {
    return fail("The production journal " + name +
                " was made by a newer TarkonST8 (schema version " + std::to_string(*version) +
                ").");
  }
  // A reader cannot write by mistake: the server refuses any write of this session.
  const bool ready = use == StoreUse::Reader ? store->ReadOnly() : store->StartStation();
  if (!ready) return failWith("cannot be opened");
  return store;
}

}  // namespace tarkon::journal
