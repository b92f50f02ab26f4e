// What the command line and the window make of a journal's rows: result names, the summary
// and the CSV. The same for every store.
#include <cstdio>
#include <ctime>
#include <set>

#include "journal/JournalQueries.h"
#include "journal/JournalText.h"
#include "journal/ProductionJournal.h"

namespace tarkon::journal {
namespace {

// Turns chip attempts into what people read: a text summary and a CSV export. Summarize folds the
// rows into one Summary and DescribeSummary prints it, while WriteCsv goes from the rows straight
// to the stream. Both paths take their result words from one table, which also maps stored words
// back to results. Nothing here keeps state between calls.
struct ResultEntry {
  ChipResult result;
  const char* name;
};
// These words are stored as well as shown: the PostgreSQL store writes them to its result column
// and its SQL looks for 'running'. Rewording one makes existing rows read back as Abandoned.
constexpr ResultEntry kResults[] = {
    {ChipResult::Running, "running"},
    {ChipResult::Passed, "passed"},
    {ChipResult::Failed, "failed"},
    {ChipResult::TimedOut, "timed out"},
    {ChipResult::LineDropped, "line dropped"},
    {ChipResult::Abandoned, "abandoned"},
};

// Whole seconds go through gmtime_r, so the station's time zone plays no part, and the remainder
// becomes the fraction: 1500 gives 1970-01-01T00:00:01.500Z.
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

// Quotes a field only if it holds a comma, quote or line break, and doubles inner quotes: a"b
// becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

// The text is also the key failures are counted under, so each nonzero code gets its own count:
// code 69 gives "failed (result code 0x45)".
std::string FailureName(ChipResult result, int resultCode) {
  if (result == ChipResult::Failed && resultCode != 0) {
    char text[48];
    std::snprintf(text, sizeof text, "failed (result code 0x%02X)", resultCode);
    return text;
  }
  return ResultName(result);
}

const char* ResultName(ChipResult result) {
  for (const auto& entry : kResults) {
    if (entry.result == result) return entry.name;
  }
  return "abandoned";
}

ChipResult ResultFromName(const std::string& name) {
  for (const auto& entry : kResults) {
    if (name == entry.name) return entry.result;
  }
  return ChipResult::Abandoned;  // a row this program did not write: it proves nothing
}

// First and last serial follow the order of the rows, not the size of the numbers, so attempts
// must come oldest first.
Summary Summarize(const std::vector<ChipAttempt>& attempts) {
  Summary summary;
  std::set<int64_t> hours;
  for (const ChipAttempt& attempt : attempts) {
    if (attempt.result == ChipResult::Running) continue;
    ++summary.chips;
    // Integer division gives starts in the same clock hour the same key: 7200000 and 10799999 both
    // give 2, and the set keeps it once.
    hours.insert(attempt.startedMs / kHourMs);
    if (attempt.SerialVoid()) ++summary.voidSerials;
    if (attempt.result == ChipResult::Passed) {
      ++summary.passed;
      if (attempt.serial) {
        if (!summary.firstSerial) summary.firstSerial = attempt.serial;
        summary.lastSerial = attempt.serial;
      }
    } else {
      ++summary.failedBy[FailureName(attempt.result, attempt.resultCode)];
    }
  }
  summary.hoursWithChips = static_cast<int>(hours.size());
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
  // Past this check chips is above zero. Summarize records an hour for each chip it counts, so
  // ChipsPerHour has a value too.
  if (!summary.YieldPercent()) return text + "Yield: no chips yet\n";
  char yield[160];
  std::snprintf(yield, sizeof yield,
                "Yield: %.1f%% (%d of %d chips passed)\n"
                "Chips per hour: %.1f (over %d %s with chips)\n",
                *summary.YieldPercent(), summary.passed, summary.chips, *summary.ChipsPerHour(),
                summary.hoursWithChips, summary.hoursWithChips == 1 ? "hour" : "hours");
  return text + yield;
}

void WriteCsv(const std::vector<ChipAttempt>& attempts, std::ostream& out) {
  out << "id,started,ended,duration_ms,port,programmer,chip,object_file,flash_checksum,"
         "eeprom_checksum,serial,serial_state,result,result_code,host,programmer_serial,image_"
         "sha256,"
         "object_sha256,chip_uid,verify_address,verify_differences\n";
  // Fields must stay in the header's order, and an absent value still leaves its empty column.
  // SerialVoid is false for passed and running chips, so once "used" has taken the passed ones,
  // "reserved" means still running.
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
        << ',' << ResultName(a.result) << ',' << a.resultCode << ',' << CsvField(a.host) << ','
        << CsvField(a.job.programmerSerial) << ',' << a.imageSha256 << ',' << a.job.objectSha256
        << ',' << CsvField(a.chipUid) << ',' << (a.verifyAddress ? Hex32(*a.verifyAddress) : "")
        << ',' << CsvField(a.verifyDifferences) << '\n';
  }
}

}  // namespace tarkon::journal
