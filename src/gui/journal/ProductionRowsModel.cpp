/*
 * Serves a journal's newest chips to a table view without holding them all. Reload fixes the
 * filter and the row count, then each cell the view paints goes from data to RowAt, which reads
 * the block around that row from the journal and keeps it in m_blocks. Blocks are keyed by
 * distance from the newest row, so a row added on top makes the kept ones stale; Reload and
 * ChipEnded therefore discard or rebuild them before the view reads again.
 */
#include "gui/journal/ProductionRowsModel.h"

#include <QDateTime>

#include "journal/JournalQueries.h"
#include "journal/JournalText.h"

namespace tarkon {

ProductionRowsModel::ProductionRowsModel(Source source, QObject* parent)
    : QAbstractTableModel(parent), m_source(std::move(source)) {}

// A changed start or station, or a lower count, resets the model, which loses the view's scroll
// position. Otherwise the growth is inserted on top: from 250 rows to 253, rows 0 to 2 are new.
void ProductionRowsModel::Reload(const journal::RowFilter& filter, int64_t count) {
  const bool sameRows = filter.sinceMs == m_filter.sinceMs && filter.host == m_filter.host;
  if (!sameRows || count < m_count) {
    beginResetModel();
    m_filter = filter;
    m_count = count;
    m_blocks.clear();
    endResetModel();
    return;
  }
  // The same rows and perhaps newer ones above them: a view scrolled down stays where it is.
  m_blocks.clear();
  if (count > m_count) {
    beginInsertRows(QModelIndex(), 0, static_cast<int>(count - m_count) - 1);
    m_count = count;
    endInsertRows();
  }
  // Older rows may have changed as well, so the whole range is repainted; an empty model has no
  // valid index to report.
  if (m_count > 0) {
    emit dataChanged(index(0, 0), index(static_cast<int>(m_count) - 1, ColumnCount - 1));
  }
}

// Matches by id within the first block only; a row not found there is inserted on top.
void ProductionRowsModel::ChipEnded(const journal::ChipAttempt& row) {
  auto first = m_blocks.find(0);
  if (first != m_blocks.end()) {
    auto& rows = first->second;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].id == row.id) {
        rows[i] = row;
        emit dataChanged(index(static_cast<int>(i), 0),
                         index(static_cast<int>(i), ColumnCount - 1));
        return;
      }
    }
  }
  beginInsertRows(QModelIndex(), 0, 0);
  ++m_count;
  // Every later row moves down one: the first block takes the row, the others are read again.
  std::vector<journal::ChipAttempt> newest;
  if (first != m_blocks.end()) newest = std::move(first->second);
  m_blocks.clear();
  if (!newest.empty()) {
    // A full block of 200 grows to 201 and gives up its oldest row, which now belongs to the next
    // block.
    newest.insert(newest.begin(), row);
    if (newest.size() > static_cast<std::size_t>(kBlock)) newest.pop_back();
    m_blocks.emplace(0, std::move(newest));
  }
  endInsertRows();
}

// Index 450 falls in the block starting at 400, at place 50. The pointer points into m_blocks, so
// it holds only until a later read, Reload or ChipEnded clears them.
const journal::ChipAttempt* ProductionRowsModel::RowAt(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  const int64_t start = index / kBlock * kBlock;
  auto block = m_blocks.find(start);
  if (block == m_blocks.end()) {
    journal::Journal* journal = m_source();
    if (journal == nullptr) return nullptr;
    std::string error;
    auto rows = journal->NewestRows(m_filter, start, kBlock, error);
    // A failed read is not kept, so the next request for the row tries again.
    if (!error.empty()) return nullptr;
    // A view scrolled far and wide keeps no more than a few blocks.
    if (m_blocks.size() >= kBlocksKept) m_blocks.clear();
    block = m_blocks.emplace(start, std::move(rows)).first;
  }
  const auto at = static_cast<std::size_t>(index - start);
  return at < block->second.size() ? &block->second[at] : nullptr;
}

int ProductionRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_count);
}

int ProductionRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductionRowsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const journal::ChipAttempt* row = RowAt(index.row());
  if (row == nullptr) return index.column() == Time ? QVariant(QStringLiteral("?")) : QVariant();
  switch (index.column()) {
    case Time:
      return QDateTime::fromMSecsSinceEpoch(row->startedMs)
          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Station:
      return QString::fromStdString(row->host);
    case Serial:
      return row->serial ? QString::fromStdString(journal::Hex32(*row->serial)) : QString();
    case Result:
      return QString::fromStdString(journal::FailureName(row->result, row->resultCode));
    case Chip:
      return QString::fromStdString(row->job.chip);
    default:
      return {};
  }
}

QVariant ProductionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case Time:
      return tr("开始时间");
    case Station:
      return tr("工位");
    case Serial:
      return tr("序列号");
    case Result:
      return tr("结果");
    case Chip:
      return tr("芯片");
    default:
      return {};
  }
}

}  // namespace tarkon
