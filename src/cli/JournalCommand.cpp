// journal: what a production journal holds, as a summary (chips, passed, failed by reason,
// serial numbers, yield) and, with --csv, every row for a spreadsheet or an audit.
#include <cstdio>
#include <sstream>

#include "cli/Commands.h"
#include "core/image/formats/SafeSave.h"
#include "journal/ProductionJournal.h"

namespace tarkon::cli {

ExitStatus RunJournal(const CliOptions& options, RunReport& report) {
  const std::string& path = options.files.front();
  std::string error;
  auto journal = journal::Journal::Open(path, error);
  if (!journal) {
    report.Error(error);
    return ExitStatus::BadInput;
  }
  const auto attempts = journal->Attempts(error);
  if (!error.empty()) {
    report.Error(error);
    return ExitStatus::BadInput;
  }
  const journal::Summary summary = journal::Summarize(attempts);
  if (!options.csv.empty()) {
    std::ostringstream rows;
    journal::WriteCsv(attempts, rows);
    const std::string text = rows.str();
    if (options.csv == "-") {
      std::fputs(text.c_str(), stdout);
      return ExitStatus::Success;
    }
    const bool saved = formats::SaveFile(
        options.csv,
        [&text](std::FILE* file) {
          return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        },
        error);
    if (!saved) {
      report.Error(error);
      return ExitStatus::BadInput;
    }
  }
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
    details["passedPerHour"] = summary.passedPerHour;
  } else {
    std::fputs(journal::DescribeSummary(summary).c_str(), stdout);
  }
  return ExitStatus::Success;
}

}  // namespace tarkon::cli
