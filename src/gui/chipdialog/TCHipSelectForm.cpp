#include "gui/chipdialog/TCHipSelectForm.h"

#include <QListWidgetItem>
#include <QShowEvent>
#include <QSignalBlocker>

#include "core/chips/Catalogue.h"
#include "core/engine/Engine.h"
#include "ui_TCHipSelectForm.h"

namespace tarkon {

namespace {

// List items carry their catalogue position: with a filter the row is not the position.
constexpr int kPositionRole = Qt::UserRole;

QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool ChipMatchesFilter(const ChipSeries& series, std::string_view chip, const QString& filter) {
  return filter.isEmpty() || ToQString(chip).contains(filter, Qt::CaseInsensitive) ||
         ToQString(series.name).contains(filter, Qt::CaseInsensitive);
}

bool SeriesMatchesFilter(const ChipSeries& series, const QString& filter) {
  for (const auto chip : series.chips) {
    if (ChipMatchesFilter(series, chip, filter)) return true;
  }
  return false;
}

int PositionOf(const QListWidgetItem* item) {
  return item != nullptr ? item->data(kPositionRole).toInt() : -1;
}

}  // namespace

TCHipSelectForm::TCHipSelectForm(Engine& engine, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TCHipSelectForm>()), m_engine(engine) {
  m_ui->setupUi(this);
  // A click counts even on the entry already highlighted (it takes back a typed name); keys
  // that move the highlight count as clicks too.
  connect(m_ui->ListBoxSeries, &QListWidget::currentRowChanged, this,
          &TCHipSelectForm::ListBoxSeriesClick);
  connect(m_ui->ListBoxSeries, &QListWidget::itemClicked, this,
          &TCHipSelectForm::ListBoxSeriesClick);
  connect(m_ui->ListBoxChips, &QListWidget::currentRowChanged, this,
          &TCHipSelectForm::ListBoxChipsClick);
  connect(m_ui->ListBoxChips, &QListWidget::itemClicked, this, &TCHipSelectForm::ListBoxChipsClick);
  // The first click of a double click has already highlighted the chip.
  connect(m_ui->ListBoxChips, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { BitBtnOKClick(); });
  connect(m_ui->BitBtnOK, &QPushButton::clicked, this, [this] {
    BitBtnOKClick();
    accept();
  });
  connect(m_ui->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_ui->EditFilter, &QLineEdit::textChanged, this, &TCHipSelectForm::EditFilterChange);
}

TCHipSelectForm::~TCHipSelectForm() = default;

QString TCHipSelectForm::SelectedChipText() const {
  return m_ui->EditSelChip->text();
}

int TCHipSelectForm::SeriesPosition() const {
  return PositionOf(m_ui->ListBoxSeries->currentItem());
}

int TCHipSelectForm::ChipPosition() const {
  return PositionOf(m_ui->ListBoxChips->currentItem());
}

void TCHipSelectForm::showEvent(QShowEvent* event) {
  // A window manager showing the dialog again (after minimising) is no new opening.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TCHipSelectForm::FormShow() {
  m_model.FormShow(m_engine.job().ChipDialogFamily);
  {
    const QSignalBlocker blocker(m_ui->EditFilter);
    m_ui->EditFilter->clear();
  }
  FillSeriesList();
}

void TCHipSelectForm::EditFilterChange() {
  FillSeriesList();
}

bool TCHipSelectForm::ChipMatches(const ChipSeries& series, std::string_view chip) const {
  return ChipMatchesFilter(series, chip, m_ui->EditFilter->text().trimmed());
}

bool TCHipSelectForm::SeriesMatches(const ChipSeries& series) const {
  return SeriesMatchesFilter(series, m_ui->EditFilter->text().trimmed());
}

void TCHipSelectForm::ShowOtherFamilyHint() {
  // A name of the other family would leave both lists empty without a word why.
  const QString filter = m_ui->EditFilter->text().trimmed();
  const uint8_t other = m_model.family() == 0 ? 1 : 0;
  bool elsewhere = false;
  if (m_ui->ListBoxSeries->count() == 0 && !filter.isEmpty()) {
    for (const ChipSeries& series : CatalogueSeries(other)) {
      if (SeriesMatchesFilter(series, filter)) {
        elsewhere = true;
        break;
      }
    }
  }
  if (elsewhere) {
    const QString family = other == 0 ? QStringLiteral("STM8xx") : QStringLiteral("STM32xx");
    m_ui->LabelOtherFamily->setText(
        tr("“%1”属于 %2 系列：请先在主窗口选择 %2，再选择芯片。").arg(filter, family));
  }
  m_ui->LabelOtherFamily->setVisible(elsewhere);
}

// Fills the series list of the family (the matching ones under a filter), highlights the first
// and fills its chips.
void TCHipSelectForm::FillSeriesList() {
  {
    const QSignalBlocker blocker(m_ui->ListBoxSeries);
    m_ui->ListBoxSeries->clear();
    const auto seriesList = CatalogueSeries(m_model.family());
    for (std::size_t position = 0; position < seriesList.size(); ++position) {
      if (!SeriesMatches(seriesList[position])) continue;
      auto* item = new QListWidgetItem(ToQString(seriesList[position].name));
      item->setData(kPositionRole, static_cast<int>(position));
      m_ui->ListBoxSeries->addItem(item);  // the list owns the item
    }
    if (m_ui->ListBoxSeries->count() > 0) m_ui->ListBoxSeries->setCurrentRow(0);
  }
  ShowOtherFamilyHint();
  ListBoxSeriesClick();
}

void TCHipSelectForm::ListBoxSeriesClick() {
  const int series = SeriesPosition();
  {
    const QSignalBlocker blocker(m_ui->ListBoxChips);
    m_ui->ListBoxChips->clear();
    if (series >= 0) {
      m_model.ListBoxSeriesClick(static_cast<uint8_t>(series));
      const ChipSeries& entry = *CatalogueSeriesAt(m_model.family(), series);
      for (std::size_t position = 0; position < entry.chips.size(); ++position) {
        if (!ChipMatches(entry, entry.chips[position])) continue;
        auto* item = new QListWidgetItem(ToQString(entry.chips[position]));
        item->setData(kPositionRole, static_cast<int>(position));
        m_ui->ListBoxChips->addItem(item);
      }
      if (m_ui->ListBoxChips->count() > 0) m_ui->ListBoxChips->setCurrentRow(0);
    }
  }
  // Without a series (a filter that matches nothing) there is no choice to confirm.
  m_ui->BitBtnOK->setEnabled(series >= 0);
  ListBoxChipsClick();
}

void TCHipSelectForm::ListBoxChipsClick() {
  const int chip = ChipPosition();
  if (chip < 0) {
    m_model.ListBoxChipsClick(kNoSelection);
    return;
  }
  m_model.ListBoxChipsClick(static_cast<uint8_t>(chip));
  m_ui->EditSelChip->setText(QString::fromStdString(m_model.editSelChip()));
}

void TCHipSelectForm::BitBtnOKClick() {
  if (SeriesPosition() < 0) return;
  m_model.SetEditSelChip(m_ui->EditSelChip->text().toStdString());
  tarkon::BitBtnOKClick(m_model.choice(), m_engine.job());
}

}  // namespace tarkon
