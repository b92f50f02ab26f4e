// The production page: shown while a journal is set, it tells the shift's chips, yield, chips
// per hour, failures, a plot per hour and the last chips newest first from a journal written
// over several hours, and it follows a chip as an automatic run ends it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <map>

#include "gui/Contrast.h"
#include "gui/DarkPalette.h"
#include "gui/WindowBench.h"
#include "gui/journal/ProductionPage.h"
#include "gui/journal/WindowJournal.h"
#include "journal/PostgresStore.h"
#include "journal/PostgresTestServer.h"
#include "journal/SqliteStore.h"

namespace tarkon {
namespace {

using testing::WindowBench;
using R = journal::ChipResult;

struct Row {
  int64_t startedMs;
  R result;
  int code;
};

// Rows another station wrote, at the times given.
void WriteJournal(const QString& location, const std::vector<Row>& rows,
                  const std::string& host = "line-1") {
  std::string error;
  journal::FailureKind kind = journal::FailureKind::None;
  const std::string at = location.toStdString();
  auto store = journal::IsServerLocation(at)
                   ? journal::OpenPostgresStore(at, journal::StoreUse::Station, error, kind)
                   : journal::OpenSqliteStore(at, journal::StoreUse::Station, error, kind);
  ASSERT_TRUE(store) << error;
  for (const Row& given : rows) {
    journal::NewRow row;
    row.startedMs = given.startedMs;
    row.host = host;
    row.pid = 1;
    row.job.chip = "STM8S105C6";
    const auto id = store->InsertRow(row);
    ASSERT_TRUE(id) << store->FailureReason();
    journal::ChipEnd end;
    end.result = given.result;
    end.resultCode = given.code;
    ASSERT_TRUE(store->EndRow(*id, end, given.startedMs + 3000)) << store->FailureReason();
  }
}

QString Label(WindowBench& bench, const char* name) {
  return bench.Get<QLabel>(name)->text();
}

TEST(WindowProduction, PageTellsTheShiftAndFollowsEachChipThatEnds) {
  WindowBench bench;
  auto* pages = bench.Get<QTabWidget>("ViewPageCtrl");
  auto* page = bench.Get<ProductionPage>("TabSheetProduction");
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(page))) << "no journal yet";

  const int64_t hour = journal::kHourMs;
  const int64_t thisHour = QDateTime::currentMSecsSinceEpoch() / hour * hour;
  const QString path = bench.dir.filePath("line.db");
  ASSERT_NO_FATAL_FAILURE(WriteJournal(path, {{thisHour - 13 * hour, R::Passed, 0},  // earlier
                                              {thisHour - 5 * hour + 10, R::Passed, 0},
                                              {thisHour - 5 * hour + 20, R::Failed, 0x45},
                                              {thisHour - 5 * hour + 30, R::Passed, 0},
                                              {thisHour - 2 * hour, R::TimedOut, 0}}));
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  ASSERT_EQ(bench.WithFile(path, [&] { bench.Trigger("ChooseJournal1"); }).size(), 1);
  ASSERT_TRUE(pages->isTabVisible(pages->indexOf(page)));
  EXPECT_EQ(pages->tabText(pages->indexOf(page)), "生产");
  pages->setCurrentWidget(page);
  QApplication::processEvents();

  EXPECT_EQ(Label(bench, "ProductionTotalsLabel"), "芯片：4　合格：2　不合格：2");
  EXPECT_EQ(Label(bench, "ProductionYieldLabel"), "良率：50.0%");
  EXPECT_EQ(Label(bench, "ProductionRateLabel"), "每小时芯片数：2.0（2小时有芯片）");
  EXPECT_TRUE(Label(bench, "ProductionFailuresLabel").contains("failed (result code 0x45)：1"));
  EXPECT_TRUE(Label(bench, "ProductionFailuresLabel").contains("timed out：1"));
  ASSERT_EQ(page->figures().hours.size(), 2U);
  EXPECT_EQ(page->figures().hours[0].hourMs, thisHour - 5 * hour);
  EXPECT_EQ(page->figures().hours[0].chips, 3);
  auto* view = bench.Get<QTableView>("ProductionRowsView");
  QAbstractItemModel* rows = view->model();
  ASSERT_EQ(rows->rowCount(), 4);
  EXPECT_EQ(rows->index(0, ProductionRowsModel::Result).data().toString(), "timed out");
  EXPECT_EQ(rows->index(3, ProductionRowsModel::Result).data().toString(), "passed");
  EXPECT_EQ(rows->index(3, ProductionRowsModel::Station).data().toString(), "line-1");

  // An automatic run's chip shows first, and the figures count it, as soon as it ends.
  bench.Click("AutoSpdBtn");
  bench.Run();
  EXPECT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  EXPECT_EQ(Label(bench, "ProductionTotalsLabel"), "芯片：5　合格：3　不合格：2");
  EXPECT_EQ(Label(bench, "ProductionYieldLabel"), "良率：60.0%");
  ASSERT_EQ(rows->rowCount(), 5);
  EXPECT_EQ(rows->index(0, ProductionRowsModel::Result).data().toString(), "passed");
  EXPECT_EQ(rows->index(0, ProductionRowsModel::Chip).data().toString(), "STM8S105C6");
  EXPECT_EQ(rows->index(1, ProductionRowsModel::Result).data().toString(), "timed out");
  EXPECT_EQ(page->figures().hours.back().hourMs, thisHour);
  const auto shown = page->figures();
  page->Reload();  // what the journal itself says
  EXPECT_EQ(page->figures().chips, shown.chips);
  EXPECT_EQ(page->figures().passed, shown.passed);
  EXPECT_EQ(page->figures().hours.size(), shown.hours.size());

  // A start of the user's own takes the earlier chip in too; recording stops: the page goes.
  page->SetSince(thisHour - 14 * hour);
  EXPECT_EQ(Label(bench, "ProductionTotalsLabel"), "芯片：6　合格：4　不合格：2");
  EXPECT_EQ(rows->rowCount(), 6);
  bench.Trigger("StopJournal1");
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(page)));
}

// The plot's bars are the two colours that cover most of it besides its background: green for
// passed, red for failed, each standing out 3:1 from the background in a light and a dark
// palette.
TEST(WindowProduction, PlotBarsStandOutInALightAndADarkPalette) {
  for (const QPalette& palette :
       {QApplication::style()->standardPalette(), testing::DarkPalette()}) {
    ProductionPlot plot;
    plot.setPalette(palette);
    plot.resize(240, 160);
    plot.SetHours(0, 0, {{0, 10, 5}});
    const QImage image = plot.grab().toImage();
    std::map<QRgb, int> pixels;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) ++pixels[image.pixel(x, y)];
    }
    const QColor background = palette.color(QPalette::Base);
    pixels.erase(background.rgb());
    std::vector<std::pair<int, QRgb>> most;
    for (const auto& [rgb, count] : pixels) most.emplace_back(count, rgb);
    std::sort(most.rbegin(), most.rend());
    ASSERT_GE(most.size(), 2U);
    const QColor first(most[0].second);
    const QColor second(most[1].second);
    const QColor passed = first.green() > first.red() ? first : second;
    const QColor failed = first.green() > first.red() ? second : first;
    EXPECT_GT(passed.green(), passed.red()) << passed.name().toStdString();
    EXPECT_GT(failed.red(), failed.green()) << failed.name().toStdString();
    EXPECT_GE(ContrastRatio(passed, background), kMarkContrast) << passed.name().toStdString();
    EXPECT_GE(ContrastRatio(failed, background), kMarkContrast) << failed.name().toStdString();
  }
}

// On a server: the whole line, or one station chosen in the list; another station's chips show
// when the page reads the journal again.
TEST(WindowProduction, ServerJournalShowsTheLineOrOneStation) {
  TARKON_NEED_POSTGRES();
  pgtest::TestDatabase database;
  ASSERT_EQ(database.error(), "");
  std::string error;
  ASSERT_TRUE(journal::Journal::Initialize(database.location(), error)) << error;
  const QString location = QString::fromStdString(database.location());
  const int64_t now = QDateTime::currentMSecsSinceEpoch();
  ASSERT_NO_FATAL_FAILURE(WriteJournal(
      location, {{now - 60'000, R::Passed, 0}, {now - 50'000, R::Failed, 0}}, "line-2"));

  WindowBench bench;
  bench.ChooseChip("STM8S105C6", true);
  bench.LoadObjectFile(32 * 1024);
  bench.window->presenter().SetTextHook([&](const QString&) { return location; });
  bench.Trigger("ChooseServerJournal1");
  ASSERT_TRUE(bench.boxes.empty()) << bench.BoxTexts().join('\n').toStdString();
  bench.Click("AutoSpdBtn");
  bench.Run();
  auto* page = bench.Get<ProductionPage>("TabSheetProduction");
  auto* pages = bench.Get<QTabWidget>("ViewPageCtrl");
  pages->setCurrentWidget(page);
  QApplication::processEvents();

  auto* stations = bench.Get<QComboBox>("ProductionStationBox");
  ASSERT_TRUE(stations->isVisible());
  ASSERT_EQ(stations->count(), 3) << "every station, line-2 and this one";
  EXPECT_EQ(stations->itemText(1), "line-2");
  EXPECT_EQ(Label(bench, "ProductionTotalsLabel"), "芯片：3　合格：2　不合格：1");

  stations->setCurrentIndex(1);
  emit stations->activated(1);
  EXPECT_EQ(Label(bench, "ProductionTotalsLabel"), "芯片：2　合格：1　不合格：1");
  EXPECT_EQ(bench.Get<QTableView>("ProductionRowsView")->model()->rowCount(), 2);

  // Reading the journal again inserts another station's new chip first; the table is not reset,
  // so a view scrolled down stays where it is.
  QAbstractItemModel* rows = bench.Get<QTableView>("ProductionRowsView")->model();
  int resets = 0;
  QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { ++resets; });
  page->Reload();
  EXPECT_EQ(rows->rowCount(), 2);
  ASSERT_NO_FATAL_FAILURE(WriteJournal(location, {{now, R::Passed, 0}}, "line-2"));
  page->Reload();
  EXPECT_EQ(resets, 0);
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(rows->index(0, ProductionRowsModel::Time).data().toString(),
            QDateTime::fromMSecsSinceEpoch(now).toString("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(Label(bench, "ProductionTotalsLabel"), "芯片：3　合格：2　不合格：1");
  EXPECT_EQ(stations->currentText(), "line-2") << "the choice stays";
}

}  // namespace
}  // namespace tarkon
