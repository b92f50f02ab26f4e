// What the command line and the window make of a journal's rows: result names, the summary
// and the CSV. The same for every store.
#include <cstdio>
#include <ctime>

#include "journal/JournalText.h"
#include "journal/ProductionJournal.h"

namespace tarkon::journal {
namespace {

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

ChipResult ResultFromName(const std::string& name) {
  for (const auto& entry : kResults) {
    if (name == entry.name) return entry.result;
  }
  return ChipResult::Abandoned;  // a row this program did not write: it proves nothing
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
         "eeprom_checksum,serial,serial_state,result,result_code,host,programmer_serial,image_"
         "sha256,"
         "object_sha256,chip_uid,verify_address,verify_differences\n";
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
