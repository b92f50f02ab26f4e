// What a production journal holds: one row for each chip attempt, and the serial-number
// sequence. The same in every store, so every reader makes the same summary and CSV of it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarkon::journal {

// The journal's schema version, the same in SQLite and PostgreSQL. 1: rows without the traced
// fields (station, programmer's USB serial number, hashes, chip ID, verify difference).
constexpr int kSchemaVersion = 2;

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
ChipResult ResultFromName(const std::string& name);

// What is known of a chip when it starts, before its data is sent.
struct ChipStart {
  std::string port;
  std::string programmer;
  std::string chip;
  std::string objectFile;
  uint32_t flashChecksum = 0;
  uint32_t eepromChecksum = 0;
  std::string programmerSerial;  // the USB serial number of the programmer's port
  std::string objectSha256;      // of the object file
};

// What is known of a chip when it ends.
struct ChipEnd {
  ChipResult result = ChipResult::Failed;
  int resultCode = 0;
  // What the chip was sent, once its image was complete (its serial number written in): its
  // flash checksum (empty: the one recorded at the start stands) and the SHA-256 of its bytes.
  std::optional<uint32_t> flashChecksum;
  std::string imageSha256;
  std::string chipUid;                    // when the chip ID was read
  std::optional<uint32_t> verifyAddress;  // the first address that differed
  std::string verifyDifferences;          // as the comparison saw them
};

struct ChipAttempt {
  int64_t id = 0;
  int64_t startedMs = 0;  // since the epoch, UTC
  std::optional<int64_t> endedMs;
  std::string host;  // the station
  ChipStart job;
  std::optional<uint32_t> serial;
  ChipResult result = ChipResult::Running;
  int resultCode = 0;
  std::string imageSha256;
  std::string chipUid;
  std::optional<uint32_t> verifyAddress;
  std::string verifyDifferences;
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
  int hoursWithChips = 0;  // clock hours (UTC) in which a chip started
  // Passed chips as a percentage of all chips; nothing without chips.
  std::optional<double> YieldPercent() const {
    if (chips == 0) return std::nullopt;
    return 100.0 * passed / chips;
  }
  // Over the hours that had chips, so a pause or a short batch does not bend it.
  std::optional<double> ChipsPerHour() const {
    if (hoursWithChips == 0) return std::nullopt;
    return static_cast<double>(chips) / hoursWithChips;
  }
};

constexpr int64_t kHourMs = 3'600'000;

// Which rows an overview of production reads.
struct RowFilter {
  int64_t sinceMs = 0;  // started at or after
  std::string host;     // of this station only; empty: every station
};

// How many rows of one result started in one clock hour.
struct ResultCount {
  int64_t hour = 0;  // the hour's start in ms since the epoch (UTC hours)
  ChipResult result = ChipResult::Running;
  int resultCode = 0;
  int64_t count = 0;
};

}  // namespace tarkon::journal
