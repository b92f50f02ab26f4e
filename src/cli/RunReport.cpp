/*
 * Collects what a run reports and turns it into JSON at the end. Error and Warning also write to
 * stderr at once, while AddErrors and AddWarnings only record, so that lines a session has already
 * shown do not appear twice. Finish changes nothing in the report; it puts the document together
 * from what was gathered until then.
 */
#include "cli/RunReport.h"

#include <cstdio>

namespace tarkon::cli {

std::string OutcomeOf(ExitStatus status) {
  switch (status) {
    case ExitStatus::Success:
      return "passed";
    case ExitStatus::Usage:
      return "usage-error";
    case ExitStatus::NoProgrammer:
      return "no-programmer";
    case ExitStatus::Timeout:
      return "timeout";
    case ExitStatus::Failed:
      return "failed";
    case ExitStatus::BadInput:
      return "bad-input";
    case ExitStatus::JournalServer:
      return "journal-server";
    case ExitStatus::Interrupted:
      return "interrupted";
  }
  // Reached only by a value outside the enumerators.
  return "failed";
}

RunReport::RunReport(std::string command) : m_command(std::move(command)) {}

void RunReport::Error(std::string_view line) {
  m_errors.emplace_back(line);
  // A string_view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "tarkonst8-cli: %.*s\n", static_cast<int>(line.size()), line.data());
}

void RunReport::AddErrors(const std::vector<std::string>& errors) {
  m_errors.insert(m_errors.end(), errors.begin(), errors.end());
}

void RunReport::Warning(std::string_view line) {
  m_warnings.emplace_back(line);
  std::fprintf(stderr, "tarkonst8-cli: warning: %.*s\n", static_cast<int>(line.size()),
               line.data());
}

void RunReport::AddWarnings(const std::vector<std::string>& warnings) {
  m_warnings.insert(m_warnings.end(), warnings.begin(), warnings.end());
}

void RunReport::RecordOperation(double seconds, const std::optional<OperationFinished>& finished) {
  m_operationSeconds += seconds;
  // Without an end report the code of an earlier operation stays, while the seconds are added in
  // either case.
  if (finished) m_resultCode = finished->resultCode;
}

std::string RunReport::Finish(ExitStatus status, double totalSeconds) const {
  nlohmann::json document = nlohmann::json::object();
  document["command"] = m_command;
  document["outcome"] = OutcomeOf(status);
  document["exitStatus"] = ToExitCode(status);
  document["resultCode"] = m_resultCode;
  document["timings"] = {{"totalSeconds", totalSeconds}, {"operationSeconds", m_operationSeconds}};
  document["errors"] = m_errors;
  document["warnings"] = m_warnings;
  // Merged last and at the top level: a detail named like a field above, such as "errors", would
  // replace it.
  for (const auto& [key, value] : m_details.items()) document[key] = value;
  // Texts from files and the programmer need not be UTF-8: replace what is not.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace tarkon::cli
