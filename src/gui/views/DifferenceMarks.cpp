/*
 * Keeps one list of differing bytes in step with two hexadecimal models, a tab widget and a status
 * label. A comparison's result enters through Mark, which splits it between the models; Next and
 * Previous move a position through the whole list, and GoTo brings that byte into view. Clear
 * empties the list and both models when an operation starts, a file loads or either model is
 * reset.
 */
#include "gui/views/DifferenceMarks.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include "gui/EngineSignals.h"
#include "gui/views/HexViewModel.h"

namespace tarkon {

DifferenceMarks::DifferenceMarks(EngineSignals& events, View flash, View eep, QTabWidget& pages,
                                 QLabel& status, QObject* parent)
    : QObject(parent), m_flash(flash), m_eep(eep), m_pages(pages), m_status(status) {
  m_status.hide();
  connect(&events, &EngineSignals::differencesSeen, this, &DifferenceMarks::Mark);
  connect(&events, &EngineSignals::operationStarted, this, &DifferenceMarks::Clear);
  connect(&events, &EngineSignals::fileLoaded, this, &DifferenceMarks::Clear);
  // A new layout is a new chip or a new read: the marks belonged to the old one.
  for (const View& view : {m_flash, m_eep}) {
    connect(view.model, &QAbstractItemModel::modelReset, this, &DifferenceMarks::Clear);
  }
}

void DifferenceMarks::Mark(const DifferencesSeen& seen) {
  m_all.assign(seen.differences.begin(), seen.differences.end());
  m_wholeChip = seen.wholeChip;
  m_current.reset();
  std::vector<DataDifference> flash;
  std::vector<DataDifference> eep;
  // Flash entries go to the flash model and everything else to the other. The list itself keeps
  // the order received, which is the order Next and Previous walk.
  for (const DataDifference& d : m_all) (d.area == MemoryArea::Flash ? flash : eep).push_back(d);
  m_flash.model->SetMarks(std::move(flash));
  m_eep.model->SetMarks(std::move(eep));
  ShowStatus();
  emit marksChanged(!m_all.empty());
}

void DifferenceMarks::Clear() {
  // With nothing marked, repeated resets or starts end here and emit no marksChanged.
  if (m_all.empty() && m_flash.model->markCount() == 0 && m_eep.model->markCount() == 0) return;
  m_all.clear();
  m_current.reset();
  m_flash.model->SetMarks({});
  m_eep.model->SetMarks({});
  ShowStatus();
  emit marksChanged(false);
}

void DifferenceMarks::Next() {
  if (m_all.empty()) return;
  // With three marks, position 2 wraps to 0; with no position yet, the walk starts at 0. Previous
  // mirrors this and starts at the last mark.
  GoTo(m_current && *m_current + 1 < m_all.size() ? *m_current + 1 : 0);
}

void DifferenceMarks::Previous() {
  if (m_all.empty()) return;
  GoTo(m_current && *m_current > 0 ? *m_current - 1 : m_all.size() - 1);
}

const DifferenceMarks::View& DifferenceMarks::ViewOf(const DataDifference& difference) const {
  return difference.area == MemoryArea::Flash ? m_flash : m_eep;
}

void DifferenceMarks::GoTo(std::size_t position) {
  m_current = position;
  const View& view = ViewOf(m_all[position]);
  const QModelIndex cell = view.model->IndexOfAddress(m_all[position].address);
  // An address outside the shown layout leaves page and selection alone, though the position still
  // moves and the status counts it.
  if (cell.isValid()) {
    m_pages.setCurrentWidget(view.page);
    view.table->setCurrentIndex(cell);
    view.table->scrollTo(cell, QAbstractItemView::PositionAtCenter);
  }
  ShowStatus();
}

void DifferenceMarks::ShowStatus() {
  if (m_all.empty()) {
    m_status.clear();
    m_status.hide();
    return;
  }
  const QString count = QString::number(m_all.size());
  // A verification stops at the first row that differs: it saw no more than that row.
  QString text =
      m_wholeChip ? tr("不同的字节：%1").arg(count) : tr("首个不同行中不同的字节：%1").arg(count);
  // The stored position counts from 0 and the display from 1: position 2 of 12 reads (3/12).
  if (m_current) text += QStringLiteral(" (%1/%2)").arg(*m_current + 1).arg(count);
  m_status.setText(text);
  m_status.show();
}

}  // namespace tarkon
