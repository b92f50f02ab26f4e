/*
 * Carries out the journal's rules over a JournalStore, which is an SQLite file or a PostgreSQL
 * server depending on the location. A station's attempt takes two calls: BeginChips reads the
 * sequence, moves it on and inserts the running rows in one transaction, and FinishChip later
 * closes a row by its id. Open also closes the rows of stations that are gone, while a reader only
 * shows them as abandoned. On an open journal, store failures and refused requests both come back
 * as a sentence in error, with their kind kept in m_failure.
 */
#include "journal/ProductionJournal.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "journal/JournalText.h"
#include "journal/PostgresStore.h"
#include "journal/SqliteStore.h"

namespace tarkon::journal {
namespace {

// One past the largest serial number. A stored next equal to it means the sequence is used up,
// which is why next is held in 64 bits and narrowed only after a check or a clamp.
constexpr int64_t kSerialLimit = int64_t{1} << 32;  // serial numbers are four bytes in the chip

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string HostName() {
  // The zeroed buffer and the length one short of it keep the name terminated even if gethostname
  // cuts it.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// A write transaction that rolls back unless committed, so a failure leaves no half event.
class Transaction {
 public:
  explicit Transaction(JournalStore& store) : m_store(store) {}
  ~Transaction() {
    // After a failed Begin there is nothing to roll back; after a failed Commit there is, since
    // m_committed stays false. This runs as the calling method returns, when its error text is
    // already built, so the rollback cannot replace the reason that text gives.
    if (m_open && !m_committed) m_store.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool Begin() { return m_open = m_store.Begin(); }
  bool Commit() { return m_committed = m_store.Commit(); }
  // The store committed it itself (InsertRowsAndCommit).
  void Committed() { m_committed = true; }

 private:
  JournalStore& m_store;
  bool m_open = false;
  bool m_committed = false;
};

std::unique_ptr<JournalStore> OpenAt(const std::string& location, StoreUse use, std::string& error,
                                     FailureKind* kind) {
  // The caller's kind may be null, so the store reports into a local; on success the caller's kind
  // is set to None.
  FailureKind failure = FailureKind::None;
  auto store = IsServerLocation(location) ? OpenPostgresStore(location, use, error, failure)
                                          : OpenSqliteStore(location, use, error, failure);
  if (kind) *kind = store ? FailureKind::None : failure;
  return store;
}

}  // namespace

Journal::Journal(std::unique_ptr<JournalStore> store, bool reader)
    : m_store(std::move(store)), m_reader(reader) {}

Journal::~Journal() = default;

const std::string& Journal::path() const {
  return m_store->name();
}

// Asks the store about its latest error, so call it straight after the failed call, before another
// store call can replace that error.
std::string Journal::Failure(const char* what) {
  m_failure = m_store->failureKind();
  return "The production journal " + m_store->name() + " " + what + ": " +
         m_store->FailureReason() + ".";
}

// For requests that the journal's own rules turn down: the store has not failed, so it is not
// asked for a reason.
std::string Journal::Refusal(std::string sentence) {
  m_failure = FailureKind::Usage;
  return sentence;
}

std::unique_ptr<Journal> Journal::Open(const std::string& location, std::string& error,
                                       FailureKind* kind) {
  auto store = OpenAt(location, StoreUse::Station, error, kind);
  if (!store) return nullptr;
  std::unique_ptr<Journal> journal(new Journal(std::move(store), false));
  // Attempts left running by a station that is gone were cut off: their numbers are void from
  // now on. A live station's running row is its own and stays as it is.
  std::vector<int64_t> gone;
  if (!journal->m_store->RowsOfGoneStations(gone)) {
    error = journal->Failure("cannot be read");
    if (kind) *kind = journal->m_failure;
    return nullptr;
  }
  // Each row is closed on its own, not under one Transaction. The first one that cannot be closed
  // makes the whole opening fail, with the sentence FinishChip left in error.
  for (const int64_t id : gone) {
    if (!journal->FinishChip(id, ChipResult::Abandoned, 0, error)) {
      if (kind) *kind = journal->m_failure;
      return nullptr;
    }
  }
  return journal;
}

std::unique_ptr<Journal> Journal::OpenForReading(const std::string& location, std::string& error,
                                                 FailureKind* kind) {
  auto store = OpenAt(location, StoreUse::Reader, error, kind);
  if (!store) return nullptr;
  return std::unique_ptr<Journal>(new Journal(std::move(store), true));
}

bool Journal::Initialize(const std::string& location, std::string& error, FailureKind* kind) {
  // The store settles the schema while it opens for its owner; the opened store is then dropped at
  // once.
  return OpenAt(location, StoreUse::Owner, error, kind) != nullptr;
}

// Returns nothing both for a journal without a sequence and for a failed read. Only error tells
// them apart, and it is written only on failure, so pass it in empty.
std::optional<Sequence> Journal::CurrentSequence(std::string& error) {
  std::optional<StoredSequence> stored;
  if (!m_store->ReadSequence(stored)) {
    error = Failure("cannot be read");
    return std::nullopt;
  }
  if (!stored) return std::nullopt;
  // A used-up sequence has next at 2^32, which would become 0 in 32 bits; the clamp shows
  // 0xFFFFFFFF instead.
  return Sequence{static_cast<uint32_t>(std::min(stored->next, kSerialLimit - 1)),
                  static_cast<uint32_t>(stored->step)};
}

bool Journal::SetSequence(std::optional<uint32_t> first, uint32_t step, std::string& error) {
  if (step == 0) {
    error = Refusal("The serial-number step must not be 0.");
    return false;
  }
  // The read and the write share one transaction, so no other station can reserve numbers between
  // the check against next and the new value.
  Transaction transaction(*m_store);
  std::optional<StoredSequence> stored;
  if (!transaction.Begin() || !m_store->ReadSequence(stored)) {
    error = Failure("cannot be written");
    return false;
  }
  if (!stored && !first) {
    error = Refusal("The production journal " + m_store->name() +
                    " has no serial-number sequence yet: give the first number with --sn.");
    return false;
  }
  // A first number equal to next is accepted. With next at 500, 499 is refused and 500 passes;
  // once the sequence is used up, every 32-bit first number is below next and is refused.
  if (stored && first && static_cast<int64_t>(*first) < stored->next) {
    error = Refusal("Serial number " + Hex32(*first) +
                    " is below the production journal's next number, " +
                    Hex32(static_cast<uint32_t>(std::min(stored->next, kSerialLimit - 1))) +
                    ": numbers below it may be in chips already. Leave out --sn to go on from the "
                    "journal.");
    return false;
  }
  // Reading stored here is sound because the case with neither a sequence nor a first number was
  // refused above. The step is replaced in either case.
  const StoredSequence next{first ? static_cast<int64_t>(*first) : stored->next, step};
  if (!m_store->WriteSequence(next) || !transaction.Commit()) {
    error = Failure("cannot be written");
    return false;
  }
  return true;
}

std::optional<Journal::Started> Journal::BeginChip(const ChipStart& job, bool numbered,
                                                   std::string& error) {
  auto started = BeginChips({job}, numbered, error);
  if (!started) return std::nullopt;
  // A successful BeginChips returns one entry for each job, so front() exists.
  return started->front();
}

std::optional<std::vector<Journal::Started>> Journal::BeginChips(const std::vector<ChipStart>& jobs,
                                                                 bool numbered,
                                                                 std::string& error) {
  Transaction transaction(*m_store);
  if (!transaction.Begin()) {
    error = Failure("cannot be written");
    return std::nullopt;
  }
  // Time and host are taken once, so all the rows of a round carry the same start.
  const int64_t now = NowMs();
  const std::string host = HostName();
  std::vector<NewRow> rows;
  for (const ChipStart& job : jobs) rows.push_back(NewRow{now, host, getpid(), job, std::nullopt});
  if (numbered && !rows.empty()) {
    std::optional<StoredSequence> stored;
    if (!m_store->ReadSequence(stored)) {
      error = Failure("cannot be written");
      return std::nullopt;
    }
    if (!stored) {
      error = Refusal("The production journal " + m_store->name() +
                      " has no serial-number sequence yet: give the first number with --sn.");
      return std::nullopt;
    }
    const int64_t chips = static_cast<int64_t>(rows.size());
    // Checked apart from the round's size, so that a used-up sequence gets its own message.
    if (stored->next >= kSerialLimit) {
      error = Refusal("The production journal " + m_store->name() +
                      " has handed out every serial number up to " + Hex32(0xFFFFFFFF) + ".");
      return std::nullopt;
    }
    // The step is at least 1, so the round's last number is the largest.
    if (stored->next + (chips - 1) * stored->step >= kSerialLimit) {
      error = Refusal("The production journal " + m_store->name() + " has fewer serial numbers " +
                      "left up to " + Hex32(0xFFFFFFFF) + " than the " + std::to_string(chips) +
                      " chips of this round.");
      return std::nullopt;
    }
    for (int64_t i = 0; i < chips; ++i) {
      // With next 100, step 2 and three chips, the rows get 100, 102 and 104, and 106 is stored as
      // the new next. The checks above keep each value within 32 bits.
      rows[static_cast<std::size_t>(i)].serial =
          static_cast<uint32_t>(stored->next + i * stored->step);
    }
    // The new next may pass the limit although every number of the round fits: from 0xFFFFFFFF
    // with step 2 it would be 0x100000001, and 0x100000000 is stored. The next numbered round is
    // then refused as used up.
    if (!m_store->WriteSequence(
            {std::min(stored->next + chips * stored->step, kSerialLimit), stored->step})) {
      error = Failure("cannot be written");
      return std::nullopt;
    }
  }
  // The new sequence value and the rows become durable together here. Any return before this point
  // rolls both back, so no number is spent without a row.
  const auto ids = m_store->InsertRowsAndCommit(rows);
  if (!ids || ids->size() != rows.size()) {
    error = Failure("cannot be written");
    return std::nullopt;
  }
  transaction.Committed();
  std::vector<Started> started;
  for (std::size_t i = 0; i < rows.size(); ++i) started.push_back({(*ids)[i], rows[i].serial});
  return started;
}

// Only the end of a row is written with relaxed durability; the setting is put back on success and
// on failure, so that the next reservation is fully durable again.
bool Journal::FinishChip(int64_t id, const ChipEnd& end, std::string& error) {
  m_store->SetEndsRelaxed(true);
  // An abandoned attempt gets no end time, because nobody saw when it stopped.
  const std::optional<int64_t> endedMs =
      end.result == ChipResult::Abandoned ? std::nullopt : std::optional<int64_t>(NowMs());
  const bool recorded = m_store->EndRow(id, end, endedMs);
  // The sentence is built before the setting is restored, since that is another store call and
  // could replace the error.
  if (!recorded) error = Failure("cannot be written");
  m_store->SetEndsRelaxed(false);
  return recorded;
}

// An error can come with rows already read, so check error before using the result. It is written
// only on failure.
std::vector<ChipAttempt> Journal::Attempts(std::string& error) {
  std::vector<ChipAttempt> attempts;
  if (!m_store->ReadRows(attempts)) {
    error = Failure("cannot be read");
    return attempts;
  }
  if (m_reader) {
    // What a station opening the journal would make of them, without writing it.
    std::vector<int64_t> gone;
    if (!m_store->RowsOfGoneStations(gone)) {
      error = Failure("cannot be read");
      return attempts;
    }
    for (ChipAttempt& attempt : attempts) {
      // The search needs the ids in ascending order, which RowsOfGoneStations has to deliver. It
      // lists only rows still marked running, so a recorded result is not overwritten.
      if (std::binary_search(gone.begin(), gone.end(), attempt.id)) {
        attempt.result = ChipResult::Abandoned;
      }
    }
  }
  return attempts;
}

}  // namespace tarkon::journal
