// journal: what a production journal holds, as a summary (chips, passed, failed by reason,
// serial numbers, yield) and, with --csv, every row for a spreadsheet or an audit; with
// --by-hour, its chips per clock hour (UTC) over a shift. Reading
// writes nothing, so a journal on a full disk, a read-only copy or a server reached with a
// read-only role is read alike. With --init: creates or migrates the journal's schema.
#include <chrono>
#include <cstdio>
#include <sstream>

#include "cli/Commands.h"
#include "cli/JournalStatus.h"
#include "core/image/formats/SafeSave.h"
#include "journal/ProductionJournal.h"

namespace tarkon::cli {
namespace {

// An empty optional becomes JSON null, so the key stays in the document and a script can tell "no
// value" from 0: the test asks whether a value is there, not what it is.
nlohmann::json Optional(const auto& value) {
  return value ? nlohmann::json(*value) : nlohmann::json();
}

// Every row with every field, as the CSV has them (numbers as numbers).
nlohmann::json RowsAsJson(const std::vector<journal::ChipAttempt>& attempts) {
  // Made an array at once, so that a journal without rows gives [] and not null.
  nlohmann::json rows = nlohmann::json::array();
  for (const journal::ChipAttempt& a : attempts) {
    rows.push_back({{"id", a.id},
                    {"startedMs", a.startedMs},
                    {"endedMs", Optional(a.endedMs)},
                    {"host", a.host},
                    {"port", a.job.port},
                    {"programmer", a.job.programmer},
                    {"programmerSerial", a.job.programmerSerial},
                    {"chip", a.job.chip},
                    {"objectFile", a.job.objectFile},
                    {"objectSha256", a.job.objectSha256},
                    {"flashChecksum", a.job.flashChecksum},
                    {"eepromChecksum", a.job.eepromChecksum},
                    {"imageSha256", a.imageSha256},
                    {"serialNumber", Optional(a.serial)},
                    {"serialVoid", a.SerialVoid()},
                    {"result", journal::ResultName(a.result)},
                    {"resultCode", a.resultCode},
                    {"chipUid", a.chipUid},
                    {"verifyAddress", Optional(a.verifyAddress)},
                    {"verifyDifferences", a.verifyDifferences}});
  }
  return rows;
}

// The hours of --by-hour: from sinceMs, or the last 12 clock hours with this one.
journal::RowFilter HoursFilter(const CliOptions& options) {
  journal::RowFilter filter;
  // A start given by the user is taken as it is, also in the middle of an hour; only the default
  // start falls on a full hour.
  if (options.sinceMs) {
    filter.sinceMs = *options.sinceMs;
  } else {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The integer division drops the part of the current hour already gone, and going back 11
    // hours leaves 12 with the current one: at 14:25 UTC the filter starts at 03:00.
    filter.sinceMs = (now / journal::kHourMs - 11) * journal::kHourMs;
  }
  return filter;
}

// Takes its numbers from ReadFigures with the hour filter, not from the rows that RunJournal sums
// up. With --json it only fills the report's details, which Finish later merges into the document;
// otherwise it prints the text itself.
ExitStatus RunByHour(journal::Journal& journal, const CliOptions& options, RunReport& report) {
  const journal::RowFilter filter = HoursFilter(options);
  std::string error;
  const auto figures = journal.ReadFigures(filter, error);
  if (!figures) {
    report.Error(error);
    // The kind of failure decides the status: Server gives JournalServer, while Journal gives
    // BadInput.
    return StatusOf(journal.failureKind());
  }
  if (options.json) {
    nlohmann::json hours = nlohmann::json::array();
    for (const journal::HourFigures& hour : figures->hours) {
      hours.push_back({{"hourStartMs", hour.hourMs},
                       {"chips", hour.chips},
                       {"passed", hour.passed},
                       {"failed", hour.failed()},
                       {"yieldPercent", Optional(hour.YieldPercent())}});
    }
    nlohmann::json& details = report.details();
    details["timeZone"] = "UTC";
    // The start in use is given back, since a script that named none cannot know which window was
    // chosen.
    details["sinceMs"] = filter.sinceMs;
    details["chips"] = figures->chips;
    details["passed"] = figures->passed;
    details["failed"] = figures->failed();
    details["failedBy"] = figures->failedBy;
    details["yieldPercent"] = Optional(figures->YieldPercent());
    details["chipsPerHour"] = Optional(figures->ChipsPerHour());
    details["hours"] = hours;
    return ExitStatus::Success;
  }
  std::fputs(journal::DescribeHours(*figures).c_str(), stdout);
  return ExitStatus::Success;
}

}  // namespace

// Takes the first of three ways that applies: create or migrate the schema, figures by hour, or
// the summary with its optional CSV. options.files must hold at least one entry, as front() on an
// empty container is undefined.
ExitStatus RunJournal(const CliOptions& options, RunReport& report) {
  const std::string& path = options.files.front();
  std::string error;
  journal::FailureKind failure = journal::FailureKind::None;
  if (options.init) {
    if (!journal::Journal::Initialize(path, error, &failure)) {
      report.Error(error);
      return StatusOf(failure);
    }
    std::printf("The production journal's schema is at version %d.\n", journal::kSchemaVersion);
    return ExitStatus::Success;
  }
  // Until a journal is open there is no object to ask, so the failure kind comes back through the
  // pointer; after that it is read from journal->failureKind().
  auto journal = journal::Journal::OpenForReading(path, error, &failure);
  if (!journal) {
    report.Error(error);
    return StatusOf(failure);
  }
  // Leaves before the rows are read and before --csv is looked at.
  if (options.byHour) return RunByHour(*journal, options, report);
  const auto attempts = journal->Attempts(error);
  // The error text decides, not the number of rows: an empty list can also come from a journal
  // that holds no chips yet.
  if (!error.empty()) {
    report.Error(error);
    return StatusOf(journal->failureKind());
  }
  const journal::Summary summary = journal::Summarize(attempts);
  if (!options.csv.empty()) {
    std::ostringstream rows;
    journal::WriteCsv(attempts, rows);
    const std::string text = rows.str();
    // With "-" the table itself is the standard output, so the run ends here: a summary printed
    // after it would end up among the rows.
    if (options.csv == "-") {
      std::fputs(text.c_str(), stdout);
      return ExitStatus::Success;
    }
    // The callback reports success only when fwrite took every byte, so a short write, as on a
    // full disk, counts as a failed save.
    const bool saved = formats::SaveFile(
        options.csv,
        [&text](std::FILE* file) {
          return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        },
        error);
    if (!saved) {
      report.Error(error);
      // Ends before the summary, so that a lost CSV cannot pass for a success. The journal itself
      // was read, hence no status from its failure kind.
      return ExitStatus::BadInput;
    }
  }
  // Also reached after a CSV was saved to a file: the summary follows in either form.
  if (options.json) {
    nlohmann::json& details = report.details();
    details["chips"] = summary.chips;
    details["passed"] = summary.passed;
    details["failedBy"] = summary.failedBy;
    details["firstSerialNumber"] =
        summary.firstSerial ? nlohmann::json(*summary.firstSerial) : nlohmann::json();
    details["lastSerialNumber"] =
        summary.lastSerial ? nlohmann::json(*summary.lastSerial) : nlohmann::json();
    details["voidSerialNumbers"] = summary.voidSerials;
    details["yieldPercent"] = Optional(summary.YieldPercent());
    details["chipsPerHour"] = Optional(summary.ChipsPerHour());
    details["hoursWithChips"] = summary.hoursWithChips;
    details["rows"] = RowsAsJson(attempts);
  } else {
    std::fputs(journal::DescribeSummary(summary).c_str(), stdout);
  }
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
