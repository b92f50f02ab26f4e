// Production figures over a span of the journal, per clock hour: what the window's production
// page and journal --by-hour show. Made from counts the store groups itself, so a journal of
// any size is tallied without reading its rows.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalRows.h"

namespace tarkon::journal {

struct HourFigures {
  int64_t hourMs = 0;  // the hour's start, ms since the epoch (UTC)
  int chips = 0;
  int passed = 0;
  int failed() const { return chips - passed; }
  std::optional<double> YieldPercent() const {
    if (chips == 0) return std::nullopt;
    return 100.0 * passed / chips;
  }
};

struct Figures {
  int chips = 0;  // ended ones; running chips are not counted yet
  int passed = 0;
  std::map<std::string, int> failedBy;  // as the summary names failures
  std::vector<HourFigures> hours;       // the hours that had chips, oldest first
  int failed() const { return chips - passed; }
  std::optional<double> YieldPercent() const {
    if (chips == 0) return std::nullopt;
    return 100.0 * passed / chips;
  }
  std::optional<double> ChipsPerHour() const {
    if (hours.empty()) return std::nullopt;
    return static_cast<double>(chips) / static_cast<double>(hours.size());
  }
};

// How the summary names a chip's failure ("failed (result code 0x45)", "timed out").
std::string FailureName(ChipResult result, int resultCode);

Figures TallyFigures(const std::vector<ResultCount>& counts);
// Adds one chip that has ended.
void AddToFigures(Figures& figures, const ChipAttempt& attempt);

// The figures per hour as the command line prints them: a header naming the time zone, then
// one line per hour.
std::string DescribeHours(const Figures& figures);

}  // namespace tarkon::journal
