/*
 * Shows the production figures of a shift: totals, yield, rate, reasons for failure, a bar plot by
 * hour and a table of rows. Reload reads everything from the journal for the current filter and
 * runs on a timer, when the page is shown and when the user changes the start or station. Between
 * reloads ChipEnded adds single chips to the figures already held. Both end in ShowFigures, which
 * fills the labels and hands the hours to the plot.
 */
#include "gui/journal/ProductionPage.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/Contrast.h"

namespace tarkon {
namespace {

// The plot shows no more hours than fit as bars; a longer shift shows its last ones.
constexpr int64_t kMostHoursPlotted = 48;

int64_t NowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

// One decimal place, so 97.46 shows as 97.5%; a missing value shows as "-".
QString Percent(std::optional<double> value) {
  return value ? QString::number(*value, 'f', 1) + QLatin1Char('%') : QStringLiteral("-");
}

}  // namespace

ProductionPlot::ProductionPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProductionPlot"));
}

// Both times must be starts of whole hours, because paintEvent finds an hour's figures by an exact
// match; ShowFigures rounds them down. The last hour is included, so the limit of 48 reaches back
// 47 hours: a shift of 60 hours loses its first 12 from the plot.
void ProductionPlot::SetHours(int64_t firstHourMs, int64_t lastHourMs,
                              const std::vector<journal::HourFigures>& hours) {
  m_last = lastHourMs;
  m_first = std::max(firstHourMs, lastHourMs - (kMostHoursPlotted - 1) * journal::kHourMs);
  m_hours = hours;
  update();
}

void ProductionPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const QColor background = colours.color(QPalette::Base);
  const QColor text = colours.color(QPalette::Text);
  // Green and red as far as they stand out on this palette's background.
  const QColor passed = StandingOut(QColor(0x2E, 0x9E, 0x44), {background}, kMarkContrast);
  const QColor failed = StandingOut(QColor(0xD7, 0x3A, 0x31), {background}, kMarkContrast);
  painter.fillRect(rect(), background);
  painter.setPen(text);

  const QFontMetrics metrics(font());
  const int line = metrics.height();
  // The legend on top, the hours below the bars.
  const QRect legend(4, 2, width() - 8, line);
  const int box = line * 2 / 3;
  int x = legend.left();
  // Each entry moves x on by the box, its gap and the width of its text, so translated names of
  // other lengths still fit side by side.
  for (const auto& [colour, name] :
       {std::pair{passed, tr("合格")}, std::pair{failed, tr("不合格")}}) {
    painter.fillRect(QRect(x, legend.top() + (line - box) / 2, box, box), colour);
    x += box + 4;
    painter.drawText(QRect(x, legend.top(), metrics.horizontalAdvance(name) + 2, line),
                     Qt::AlignVCenter, name);
    x += metrics.horizontalAdvance(name) + 12;
  }
  // What is left between the legend and one line of text kept free at the bottom for the hour
  // labels.
  const QRect area(4, legend.bottom() + 4, width() - 8, height() - legend.bottom() - 8 - line);
  // With too little height, or a start later than the last hour, such as one picked in the future,
  // only the legend is drawn. The check also keeps count below at least 1.
  if (area.height() < 10 || m_last < m_first) return;

  // Both ends count: from 08:00 to 11:00 is a difference of 3 and makes 4 bars.
  const int count = static_cast<int>((m_last - m_first) / journal::kHourMs) + 1;
  // Starts at 1 so that an empty shift does not divide by zero below.
  int most = 1;
  for (const auto& hour : m_hours) most = std::max(most, hour.chips);
  const double slot = static_cast<double>(area.width()) / count;
  // The number of slots one label needs. With a label 20 pixels wide including its gap and slots
  // of 8, 20 / 8 is cut to 2 and 1 is added, so every third hour is labelled; with slots of 25 it
  // is 0 + 1, so each hour is. The inner limit keeps very narrow slots from inflating the result.
  const int labelEvery =
      std::max(1, static_cast<int>((metrics.horizontalAdvance(QStringLiteral("00")) + 6) /
                                   std::max(1.0, slot)) +
                      1);
  // The scale: the tallest bar's count, beside the legend, clear of the bars.
  painter.drawText(legend, Qt::AlignRight | Qt::AlignVCenter, QString::number(most));
  for (int i = 0; i < count; ++i) {
    const int64_t start = m_first + i * journal::kHourMs;
    // An hour without chips has no entry; it keeps its slot and label but gets no bar, so gaps in
    // production stay visible.
    const auto hour = std::find_if(m_hours.begin(), m_hours.end(),
                                   [start](const auto& h) { return h.hourMs == start; });
    // Computed from the fractional slot each time, so rounding does not add up: with slots of 7.5
    // the bars start at offsets 0, 7, 15 and 22, plus 1 for the gap.
    const int left = area.left() + static_cast<int>(i * slot) + 1;
    const int barWidth = std::max(1, static_cast<int>(slot) - 2);
    if (hour != m_hours.end()) {
      // Multiplied before dividing, or the whole-number division would give 0 for nearly all
      // hours. In an area 100 high with 10 chips as the most, 7 passed make 70 and 3 failed make
      // 30.
      const int passedHeight = area.height() * hour->passed / most;
      const int failedHeight = area.height() * hour->failed() / most;
      // The passed part stands on the base line and the failed part on top of it. QRect's bottom
      // is its last row inside, hence the + 1.
      painter.fillRect(QRect(left, area.bottom() - passedHeight + 1, barWidth, passedHeight),
                       passed);
      painter.fillRect(
          QRect(left, area.bottom() - passedHeight - failedHeight + 1, barWidth, failedHeight),
          failed);
    }
    if (i % labelEvery == 0) {
      // The label may use all the slots up to the next label, so it is not cut to a single narrow
      // bar. The hour is shown in local time.
      painter.drawText(
          QRect(left - 4, area.bottom() + 2, static_cast<int>(slot) * labelEvery, line),
          Qt::AlignLeft, QDateTime::fromMSecsSinceEpoch(start).toString(QStringLiteral("HH")));
    }
  }
  painter.drawLine(area.bottomLeft(), area.bottomRight());
}

ProductionPage::ProductionPage(ProductionRowsModel::Source source, QWidget* parent)
    : QWidget(parent), m_source(source), m_rows(source) {
  setObjectName(QStringLiteral("TabSheetProduction"));
  auto* layout = new QVBoxLayout(this);

  auto* shift = new QHBoxLayout;
  auto* sinceLabel = new QLabel(tr("起点："), this);
  m_sinceEdit = new QDateTimeEdit(this);
  m_sinceEdit->setObjectName(QStringLiteral("ProductionSinceEdit"));
  m_sinceEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  m_sinceEdit->setCalendarPopup(true);
  sinceLabel->setBuddy(m_sinceEdit);
  auto* lastHours = new QPushButton(tr("最近12小时"), this);
  lastHours->setObjectName(QStringLiteral("ProductionShiftBtn"));
  m_stationLabel = new QLabel(tr("工位："), this);
  m_station = new QComboBox(this);
  m_station->setObjectName(QStringLiteral("ProductionStationBox"));
  m_station->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  m_stationLabel->setBuddy(m_station);
  shift->addWidget(sinceLabel);
  shift->addWidget(m_sinceEdit);
  shift->addWidget(lastHours);
  shift->addSpacing(12);
  shift->addWidget(m_stationLabel);
  shift->addWidget(m_station);
  shift->addStretch(1);
  layout->addLayout(shift);

  auto* body = new QHBoxLayout;
  auto* numbers = new QVBoxLayout;
  m_totals = new QLabel(this);
  m_totals->setObjectName(QStringLiteral("ProductionTotalsLabel"));
  m_yield = new QLabel(this);
  m_yield->setObjectName(QStringLiteral("ProductionYieldLabel"));
  m_rate = new QLabel(this);
  m_rate->setObjectName(QStringLiteral("ProductionRateLabel"));
  m_failures = new QLabel(this);
  m_failures->setObjectName(QStringLiteral("ProductionFailuresLabel"));
  m_failures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_failures->setWordWrap(true);
  for (QLabel* label : {m_totals, m_yield, m_rate}) numbers->addWidget(label);
  numbers->addWidget(m_failures, 1);
  m_plot = new ProductionPlot(this);
  auto* left = new QVBoxLayout;
  left->addLayout(numbers);
  left->addWidget(m_plot, 1);
  body->addLayout(left, 2);
  m_table = new QTableView(this);
  m_table->setObjectName(QStringLiteral("ProductionRowsView"));
  m_table->setModel(&m_rows);
  m_table->verticalHeader()->setVisible(false);
  m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setColumnWidth(
      ProductionRowsModel::Time,
      m_table->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12);
  body->addWidget(m_table, 3);
  layout->addLayout(body, 1);

  // Starts without the station choice; it needs the label and the box created above.
  SetServer(false);
  // Leaving the field without changing it keeps the shift as it is.
  connect(m_sinceEdit, &QDateTimeEdit::editingFinished, this, [this] {
    const int64_t since = m_sinceEdit->dateTime().toMSecsSinceEpoch();
    if (since != m_filter.sinceMs) SetSince(since);
  });
  // No fixed start means the shift follows the clock again, where an edited start stays put.
  connect(lastHours, &QPushButton::clicked, this, [this] { SetSince(std::nullopt); });
  // activated comes only from the user's choice, so refilling the box in ShowStations does not
  // start another reload.
  connect(m_station, &QComboBox::activated, this, [this] { Reload(); });
  m_refresh.setInterval(kRefreshMs);
  connect(&m_refresh, &QTimer::timeout, this, [this] {
    // A hidden page skips the journal queries; showEvent catches up when it is shown again.
    if (isVisible()) Reload();
  });
  m_refresh.start();
}

// The fields lose their focus as the page goes, after its own members have gone: nothing they
// say then is heard.
ProductionPage::~ProductionPage() {
  m_sinceEdit->blockSignals(true);
  m_station->blockSignals(true);
}

void ProductionPage::SetServer(bool server) {
  m_server = server;
  m_stationLabel->setVisible(server);
  m_station->setVisible(server);
}

void ProductionPage::SetSince(std::optional<int64_t> sinceMs) {
  m_since = sinceMs;
  Reload();
}

// Without a chosen start the shift covers kShiftHours clock hours, the current one included. If
// that were 12, at 14:25 UTC the hour 14 less 11 gives 03:00 as the start. The start therefore
// moves on by itself as reloads cross an hour.
journal::RowFilter ProductionPage::Filter() const {
  journal::RowFilter filter;
  filter.sinceMs =
      m_since ? *m_since : (NowMs() / journal::kHourMs - (kShiftHours - 1)) * journal::kHourMs;
  // Index 0 is the entry for all stations and -1 an empty box; both leave the host empty, which
  // ChipEnded takes as no restriction.
  if (m_server && m_station->currentIndex() > 0) {
    filter.host = m_station->currentText().toStdString();
  }
  return filter;
}

void ProductionPage::ShowStations() {
  journal::Journal* journal = m_source();
  if (!m_server || journal == nullptr) return;
  std::string error;
  const auto hosts = journal->Stations(error);
  // If the stations cannot be read, the box keeps its list and the user's choice.
  if (!error.empty()) return;
  // Remembered by name before the box is cleared, since the position may shift when stations are
  // added.
  const QString chosen = m_station->currentIndex() > 0 ? m_station->currentText() : QString();
  m_station->clear();
  m_station->addItem(tr("全部工位"));
  for (const std::string& host : hosts) m_station->addItem(QString::fromStdString(host));
  const int at = chosen.isEmpty() ? 0 : m_station->findText(chosen);
  // findText gives -1 for a station that is no longer listed; the choice then falls back to all
  // stations.
  m_station->setCurrentIndex(std::max(0, at));
}

// The order matters: the stations come first because Filter reads the box, and the filter is
// stored before the queries because the figures, the rows and later ChipEnded calls must agree on
// it.
void ProductionPage::Reload() {
  ShowStations();
  m_filter = Filter();
  // While the user is typing a start, the timer's reload must not overwrite it.
  if (!m_sinceEdit->hasFocus()) {
    m_sinceEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(m_filter.sinceMs));
  }
  journal::Journal* journal = m_source();
  std::string error;
  std::optional<journal::Figures> figures;
  std::optional<int64_t> count;
  if (journal != nullptr) {
    figures = journal->ReadFigures(m_filter, error);
    if (figures) count = journal->CountRows(m_filter, error);
  }
  // Figures and row count are shown together or not at all: if either query fails, the labels show
  // empty figures and the table gets a count of zero.
  m_figures = figures && count ? *figures : journal::Figures{};
  m_rows.Reload(m_filter, count.value_or(0));
  ShowFigures();
  // Comes after ShowFigures, which writes the same label and would otherwise replace the message.
  if (journal == nullptr || !error.empty()) {
    m_failures->setText(journal == nullptr ? tr("生产日志未打开。")
                                           : QString::fromStdString(error));
  }
}

// Reads just the one row instead of the whole shift. It is tested against the filter of the last
// reload, not a new one, so that it joins figures counted from the same start and station. A chip
// that started before the shift is left out even if it ended within it.
void ProductionPage::ChipEnded(int64_t id) {
  journal::Journal* journal = m_source();
  if (journal == nullptr) return;
  std::string error;
  const auto row = journal->Attempt(id, error);
  if (!row || row->startedMs < m_filter.sinceMs ||
      (!m_filter.host.empty() && row->host != m_filter.host)) {
    return;
  }
  journal::AddToFigures(m_figures, *row);
  m_rows.ChipEnded(*row);
  ShowFigures();
}

void ProductionPage::ShowFigures() {
  const journal::Figures& f = m_figures;
  m_totals->setText(
      tr("芯片：%1　合格：%2　不合格：%3").arg(f.chips).arg(f.passed).arg(f.failed()));
  m_yield->setText(tr("良率：%1").arg(Percent(f.YieldPercent())));
  m_rate->setText(
      tr("每小时芯片数：%1（%2小时有芯片）")
          .arg(f.ChipsPerHour() ? QString::number(*f.ChipsPerHour(), 'f', 1) : QStringLiteral("-"))
          .arg(f.hours.size()));
  QString failures = tr("不合格原因：");
  if (f.failedBy.empty()) failures += tr("无");
  for (const auto& [reason, count] : f.failedBy) {
    failures += QStringLiteral("\n  %1：%2").arg(QString::fromStdString(reason)).arg(count);
  }
  m_failures->setText(failures);
  // Whole-number division drops the minutes, so 14:25 becomes 14:00.
  const int64_t nowHour = NowMs() / journal::kHourMs * journal::kHourMs;
  // The plot runs to the present hour even if no chip has ended in it, and further if an entry
  // lies ahead of this computer's clock. The back of the list is taken as the latest hour, so
  // hours must be in ascending order.
  const int64_t lastHour = f.hours.empty() ? nowHour : std::max(nowHour, f.hours.back().hourMs);
  // A start of 08:40 is plotted from 08:00, so the first bar may stand for only part of an hour.
  m_plot->SetHours(m_filter.sinceMs / journal::kHourMs * journal::kHourMs, lastHour, f.hours);
}

void ProductionPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Reload();
}

}  // namespace tarkon
