// journal FILE --by-hour: chips, passed, failed and yield per clock hour of a shift, from a
// journal whose rows were written at times the test chooses; reading writes nothing.
#include <gtest/gtest.h>

#include <QDateTime>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "journal/SqliteStore.h"

namespace tarkon::clitest {
namespace {

// Builds journals with chosen start times through the SQLite store, then runs the command-line
// program on them and checks its hourly counts as a text table and as JSON. WriteJournal has to
// finish before a run, since the program opens the file by path. Times are in milliseconds since
// the epoch, so adding multiples of this constant to an hour's start gives the start of another
// hour. The last test needs no journal: it checks that wrong option combinations are refused.
constexpr int64_t kHour = 3'600'000;

struct Row {
  int64_t startedMs;
  journal::ChipResult result;
  int code;
};

// Rows written through the store, as a station would have written them then.
void WriteJournal(const std::string& path, const std::vector<Row>& rows) {
  std::string error;
  journal::FailureKind kind = journal::FailureKind::None;
  auto store = journal::OpenSqliteStore(path, journal::StoreUse::Station, error, kind);
  // A fatal assertion returns only from this helper, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(store) << error;
  for (const Row& given : rows) {
    journal::NewRow row;
    row.startedMs = given.startedMs;
    row.host = "line-1";
    row.pid = 1;
    const auto id = store->InsertRow(row);
    ASSERT_TRUE(id) << store->FailureReason();
    journal::ChipEnd end;
    end.result = given.result;
    end.resultCode = given.code;
    // Each chip ends four seconds after it started, which lets a row start in one hour and end in
    // the next.
    ASSERT_TRUE(store->EndRow(*id, end, given.startedMs + 4000)) << store->FailureReason();
  }
}

TEST(JournalHours, TableCountsEachHourFromSinceAndReadingLeavesTheFileAsItWas) {
  Files files;
  const int64_t h0 = QDateTime::fromString("2026-03-14T06:00:00Z", Qt::ISODate).toMSecsSinceEpoch();
  using R = journal::ChipResult;
  // The first row, at 05:30, lies before --since and must not be counted. The last starts 1 ms
  // before 09:00 and ends after it, yet belongs to 08:00: a chip counts in the hour it started.
  ASSERT_NO_FATAL_FAILURE(
      WriteJournal(files.path("line.db").toStdString(), {{h0 - kHour / 2, R::Passed, 0},
                                                         {h0 + 60'000, R::Passed, 0},
                                                         {h0 + 120'000, R::Failed, 0x45},
                                                         {h0 + 2 * kHour + 5, R::Passed, 0},
                                                         {h0 + 2 * kHour + 9, R::TimedOut, 0},
                                                         {h0 + 3 * kHour - 1, R::Passed, 0}}));
  const QByteArray before = files.Read("line.db");

  const CliResult table =
      RunCli({"journal", files.path("line.db"), "--by-hour", "--since", "2026-03-14T06:00"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // The empty 07:00 hour keeps its line, with a dash because no yield exists for zero chips. A
  // timeout counts as failed, so 08:00 has 2 of 3 passed, 66.7%. The total is 3 of 5, not an
  // average of the hourly yields.
  const char* expected =
      "Hour (UTC)           Chips  Passed  Failed   Yield\n"
      "2026-03-14 06:00         2       1       1   50.0%\n"
      "2026-03-14 07:00         0       0       0       -\n"
      "2026-03-14 08:00         3       2       1   66.7%\n"
      "Total                    5       3       2   60.0%\n";
  EXPECT_EQ(table.out, expected);

  // This --since has a space for the T, seconds and a Z, unlike the one above; both forms are
  // accepted.
  const CliResult json = RunCli(
      {"journal", files.path("line.db"), "--by-hour", "--since", "2026-03-14 08:00:00Z", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["timeZone"], "UTC");
  EXPECT_EQ(document["chips"], 3);
  EXPECT_EQ(document["failed"], 1);
  EXPECT_EQ(document["failedBy"]["timed out"], 1);
  EXPECT_NEAR(document["yieldPercent"].get<double>(), 200.0 / 3, 1e-9);
  // Three chips over the single hour listed.
  EXPECT_EQ(document["chipsPerHour"], 3.0);
  ASSERT_EQ(document["hours"].size(), 1U);
  EXPECT_EQ(document["hours"][0]["hourStartMs"], h0 + 2 * kHour);

  EXPECT_EQ(files.Read("line.db"), before) << "a reader writes nothing";
}

// Without --since: the last 12 clock hours, this one with them.
TEST(JournalHours, ShiftIsTheLastTwelveHoursByDefault) {
  Files files;
  const int64_t now = QDateTime::currentMSecsSinceEpoch();
  // Integer division drops the part of the hour already gone: 7,300,000 / 3,600,000 is 2, giving
  // 7,200,000.
  const int64_t thisHour = now / kHour * kHour;
  using R = journal::ChipResult;
  // Twelve hours including the current one begin 11 hours back, so the row at 12 is left out and
  // two remain.
  ASSERT_NO_FATAL_FAILURE(
      WriteJournal(files.path("line.db").toStdString(), {{thisHour - 12 * kHour, R::Passed, 0},
                                                         {thisHour - 11 * kHour, R::Failed, 0},
                                                         {thisHour, R::Passed, 0}}));
  const CliResult json = RunCli({"journal", files.path("line.db"), "--by-hour", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["sinceMs"], thisHour - 11 * kHour);
  EXPECT_EQ(document["chips"], 2) << json.out;
  EXPECT_EQ(document["passed"], 1);
}

TEST(JournalHours, MisusedOptionsAreRefused) {
  // The first two cases are an hour out of range and a time without a date; the others are valid
  // options in the wrong company.
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"journal", "x.db", "--by-hour", "--since", "2026-03-14T25:00"}, "is not a time"},
      {{"journal", "x.db", "--by-hour", "--since", "06:00"}, "is not a time"},
      {{"journal", "x.db", "--since", "2026-03-14T06:00"}, "--since goes with"},
      {{"journal", "x.db", "--by-hour", "--csv", "-"}, "--by-hour goes with neither"},
      {{"info", "x.hex", "--by-hour"}, "belong to the journal command"},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.args.join(' ').toStdString();
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tarkon::clitest
