// Production figures per hour and the journal's small reads behind an overview of production.
#include "journal/JournalQueries.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "journal/ProductionJournal.h"

namespace tarkon::journal {
namespace {

// Keeps the hours ascending and without duplicates: a missing hour is inserted with zero counts at
// the place the search found. The reference holds only until the next insertion, which may move
// the elements.
HourFigures& HourOf(Figures& figures, int64_t hourMs) {
  auto at =
      std::lower_bound(figures.hours.begin(), figures.hours.end(), hourMs,
                       [](const HourFigures& hour, int64_t start) { return hour.hourMs < start; });
  if (at == figures.hours.end() || at->hourMs != hourMs) {
    at = figures.hours.insert(at, HourFigures{hourMs, 0, 0});
  }
  return *at;
}

void Add(Figures& figures, int64_t hourMs, ChipResult result, int resultCode, int count) {
  // A running chip has no outcome yet, so it enters neither the totals nor an hour, and no empty
  // hour is created for it.
  if (result == ChipResult::Running || count <= 0) return;
  HourFigures& hour = HourOf(figures, hourMs);
  figures.chips += count;
  hour.chips += count;
  if (result == ChipResult::Passed) {
    figures.passed += count;
    hour.passed += count;
  } else {
    // Each chip not passed is booked under a failure name, so these counts add up to chips minus
    // passed.
    figures.failedBy[FailureName(result, resultCode)] += count;
  }
}

// The hour is formatted in UTC, with tm_year counting from 1900 and tm_mon from 0: 3,600,000 ms is
// 3,600 s and reads 1970-01-01 01:00.
std::string HourText(int64_t hourMs) {
  const std::time_t seconds = static_cast<std::time_t>(hourMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:00", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour);
  return text;
}

// Failures are derived, not passed in: 200 chips with 196 passed print 4 failed. Without a yield
// the column shows a dash, as for an idle hour.
std::string Line(const std::string& label, int chips, int passed, std::optional<double> yield) {
  char yieldText[16] = "-";
  if (yield) std::snprintf(yieldText, sizeof yieldText, "%.1f%%", *yield);
  char text[128];
  std::snprintf(text, sizeof text, "%-18s %7d %7d %7d %7s\n", label.c_str(), chips, passed,
                chips - passed, yieldText);
  return text;
}

}  // namespace

Figures TallyFigures(const std::vector<ResultCount>& counts) {
  Figures figures;
  for (const ResultCount& count : counts) {
    // The stored hour is used as the key unchanged, so it must already be the start of an hour in
    // milliseconds, as AddToFigures computes it.
    Add(figures, count.hour, count.result, count.resultCode, static_cast<int>(count.count));
  }
  return figures;
}

void AddToFigures(Figures& figures, const ChipAttempt& attempt) {
  // Integer division drops the part of the hour: with 3,600,000 ms to the hour, 7,500,000 becomes
  // 2 hours and then 7,200,000.
  Add(figures, attempt.startedMs / kHourMs * kHourMs, attempt.result, attempt.resultCode, 1);
}

std::string DescribeHours(const Figures& figures) {
  char header[128];
  std::snprintf(header, sizeof header, "%-18s %7s %7s %7s %7s\n", "Hour (UTC)", "Chips", "Passed",
                "Failed", "Yield");
  std::string text = header;
  // Returning here also protects the calls to front and back below, which need at least one hour.
  if (figures.hours.empty()) return text + "(no chips in these hours)\n";
  // Every hour from the first with chips to the last, an idle one too.
  auto next = figures.hours.begin();
  for (int64_t hour = figures.hours.front().hourMs; hour <= figures.hours.back().hourMs;
       hour += kHourMs) {
    // next advances only when its exact hour comes up, so this relies on sorted hours that lie
    // whole steps of kHourMs apart.
    if (next != figures.hours.end() && next->hourMs == hour) {
      text += Line(HourText(hour), next->chips, next->passed, next->YieldPercent());
      ++next;
    } else {
      text += Line(HourText(hour), 0, 0, std::nullopt);
    }
  }
  return text + Line("Total", figures.chips, figures.passed, figures.YieldPercent());
}

// Only a reader relabels rows, and only in the copies passed in; nothing is written to the store.
// The binary search needs the ids in ascending order. If they cannot be read, the rows stay as
// they were and error is set.
bool Journal::MarkGone(std::vector<ChipAttempt>& rows, std::string& error) {
  if (!m_reader) return true;
  std::vector<int64_t> gone;
  if (!m_store->RowsOfGoneStations(gone)) {
    error = Failure("cannot be read");
    return false;
  }
  for (ChipAttempt& row : rows) {
    if (std::binary_search(gone.begin(), gone.end(), row.id)) row.result = ChipResult::Abandoned;
  }
  return true;
}

std::optional<Figures> Journal::ReadFigures(const RowFilter& filter, std::string& error) {
  std::vector<ResultCount> counts;
  if (!m_store->CountResults(filter, counts)) {
    error = Failure("cannot be read");
    return std::nullopt;
  }
  Figures figures = TallyFigures(counts);
  if (m_reader) {
    // A gone station's running rows are abandoned chips to a reader too.
    std::vector<int64_t> gone;
    // The tally skipped these rows while they were Running, so adding them below counts them once.
    if (!m_store->RowsOfGoneStations(gone)) {
      error = Failure("cannot be read");
      return std::nullopt;
    }
    for (const int64_t id : gone) {
      std::optional<ChipAttempt> row;
      if (!m_store->ReadRow(id, row)) {
        error = Failure("cannot be read");
        return std::nullopt;
      }
      // The list of ids was read without the filter, so its start time and host are applied here
      // by hand. An empty host matches every station, and an id whose row is absent is passed
      // over.
      if (!row || row->startedMs < filter.sinceMs ||
          (!filter.host.empty() && row->host != filter.host)) {
        continue;
      }
      // Relabelled before it is added, since Add ignores Running; as Abandoned the chip counts as
      // a failure.
      row->result = ChipResult::Abandoned;
      AddToFigures(figures, *row);
    }
  }
  return figures;
}

// An empty result means the read failed, while a count of 0 is a valid answer.
std::optional<int64_t> Journal::CountRows(const RowFilter& filter, std::string& error) {
  int64_t count = 0;
  if (!m_store->CountRows(filter, count)) {
    error = Failure("cannot be read");
    return std::nullopt;
  }
  return count;
}

std::vector<ChipAttempt> Journal::NewestRows(const RowFilter& filter, int64_t offset, int limit,
                                             std::string& error) {
  std::vector<ChipAttempt> rows;
  if (!m_store->ReadNewestRows(filter, offset, limit, rows)) {
    error = Failure("cannot be read");
    // Drops rows that were read before the failure, so the caller gets no partial page.
    rows.clear();
    return rows;
  }
  MarkGone(rows, error);
  return rows;
}

// An empty result has two meanings: error is set when a read failed and left untouched when no row
// has this id.
std::optional<ChipAttempt> Journal::Attempt(int64_t id, std::string& error) {
  std::optional<ChipAttempt> row;
  if (!m_store->ReadRow(id, row)) {
    error = Failure("cannot be read");
    return std::nullopt;
  }
  if (row) {
    // MarkGone works on a list, so the single row goes through a list of one and is copied back.
    std::vector<ChipAttempt> one{*row};
    if (!MarkGone(one, error)) return std::nullopt;
    row = one.front();
  }
  return row;
}

std::vector<std::string> Journal::Stations(std::string& error) {
  std::vector<std::string> hosts;
  if (!m_store->ReadHosts(hosts)) error = Failure("cannot be read");
  return hosts;
}

}  // namespace tarkon::journal
