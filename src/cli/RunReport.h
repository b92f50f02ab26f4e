// What a run of tarkonst8-cli did, as one JSON document for scripts (--json): the command, its
// outcome and exit status, the programmer's result code, timings, the error and warning lines and
// what the command itself found. Built with nlohmann-json; written once, at the end of the run.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ExitStatus.h"
#include "core/base/EngineEvents.h"

namespace tarkon::cli {

// The outcome word of an exit status: "passed", "usage-error", "no-programmer", "timeout",
// "failed", "bad-input" or "interrupted".
std::string OutcomeOf(ExitStatus status);

class RunReport {
 public:
  explicit RunReport(std::string command);

  // The command's own findings, added as fields of the document.
  nlohmann::json& details() { return m_details; }
  // An error of a command that runs without a session: written to stderr and recorded.
  void Error(std::string_view line);
  // Errors already written to stderr by a session, recorded for the document.
  void AddErrors(const std::vector<std::string>& errors);
  // A warning about an input file (the run goes on): written to stderr and recorded.
  void Warning(std::string_view line);
  // Warnings already written to stderr by a session, recorded for the document.
  void AddWarnings(const std::vector<std::string>& warnings);
  // The end of the operation a session ran last: its duration and, when it said how it ended,
  // its result code.
  void RecordOperation(double seconds, const std::optional<OperationFinished>& finished);
  // The result code the document shows, when several operations ran at once.
  void SetResultCode(int code) { m_resultCode = code; }
  // Adds the time of an operation to the total the document shows.
  void AddOperationSeconds(double seconds) { m_operationSeconds += seconds; }

  // The document for the run's end.
  std::string Finish(ExitStatus status, double totalSeconds) const;

 private:
  std::string m_command;
  nlohmann::json m_details = nlohmann::json::object();
  std::vector<std::string> m_errors;
  std::vector<std::string> m_warnings;
  nlohmann::json m_resultCode;  // null until an operation ended with a code
  double m_operationSeconds = 0;
};

}  // namespace tarkon::cli
