// The window's "生产" page, shown while a production journal is open: the chips of a shift
// (the last 12 hours, or since a start the user picks) as totals, yield, chips per hour,
// failures by reason, a plot of passed and failed chips per hour, and the last chips newest
// first. On a server journal the whole line shows, or one station. Only the journal's small
// reads are used: figures grouped by the store, a count, and rows a block at a time.
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

#include "gui/journal/ProductionRowsModel.h"
#include "journal/JournalQueries.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QTableView;

namespace tarkon {

// Passed and failed chips per hour, as bars, in the palette's colours.
class ProductionPlot : public QWidget {
  Q_OBJECT

 public:
  explicit ProductionPlot(QWidget* parent = nullptr);
  // The hours from firstHourMs to lastHourMs, each with its figures (an hour missing: none).
  void SetHours(int64_t firstHourMs, int64_t lastHourMs,
                const std::vector<journal::HourFigures>& hours);
  QSize sizeHint() const override { return {260, 150}; }
  QSize minimumSizeHint() const override { return {160, 100}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int64_t m_first = 0;
  int64_t m_last = 0;
  std::vector<journal::HourFigures> m_hours;
};

class ProductionPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 5000;
  static constexpr int kShiftHours = 12;

  explicit ProductionPage(ProductionRowsModel::Source source, QWidget* parent = nullptr);
  ~ProductionPage() override;
  ProductionPage(const ProductionPage&) = delete;
  ProductionPage& operator=(const ProductionPage&) = delete;

  // A server journal shows every station, or the one chosen.
  void SetServer(bool server);
  // Every figure and the rows read afresh.
  void Reload();
  // One of this station's chips ended: its row is read and added.
  void ChipEnded(int64_t id);
  // The start of the shift shown: the user's, or the last 12 clock hours.
  void SetSince(std::optional<int64_t> sinceMs);

  const journal::Figures& figures() const { return m_figures; }
  ProductionRowsModel& rows() { return m_rows; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  journal::RowFilter Filter() const;
  void ShowFigures();
  void ShowStations();

  ProductionRowsModel::Source m_source;
  ProductionRowsModel m_rows;
  journal::Figures m_figures;
  journal::RowFilter m_filter;  // of the figures shown
  std::optional<int64_t> m_since;
  bool m_server = false;
  QTimer m_refresh;
  QLabel* m_totals = nullptr;
  QLabel* m_yield = nullptr;
  QLabel* m_rate = nullptr;
  QLabel* m_failures = nullptr;
  QDateTimeEdit* m_sinceEdit = nullptr;
  QComboBox* m_station = nullptr;
  QLabel* m_stationLabel = nullptr;
  ProductionPlot* m_plot = nullptr;
  QTableView* m_table = nullptr;
};

}  // namespace tarkon
