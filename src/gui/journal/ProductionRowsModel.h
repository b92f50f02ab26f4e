// The last chips of a production journal, newest first, as a table. Only how many rows there
// are is read up front; rows are read a block at a time as a view shows them, so a journal of
// any size opens at once.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "journal/ProductionJournal.h"

namespace tarkon {

class ProductionRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The journal read from; null while none is open.
  using Source = std::function<journal::Journal*()>;
  enum Column { Time, Station, Serial, Result, Chip, ColumnCount };

  explicit ProductionRowsModel(Source source, QObject* parent = nullptr);

  // Shows count rows of filter; every row is read afresh when shown. With the filter shown
  // already, rows beyond those shown are taken as newer ones, inserted first.
  void Reload(const journal::RowFilter& filter, int64_t count);
  // A chip of the filter's that ended: updated where it shows as running, else shown first.
  void ChipEnded(const journal::ChipAttempt& row);
  // The row shown at index, read when needed; null when it cannot be read.
  const journal::ChipAttempt* RowAt(int index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  static constexpr int kBlock = 200;
  static constexpr std::size_t kBlocksKept = 32;

  Source m_source;
  journal::RowFilter m_filter;
  int64_t m_count = 0;
  // Rows read so far, by the index of their block's first row.
  mutable std::map<int64_t, std::vector<journal::ChipAttempt>> m_blocks;
};

}  // namespace tarkon
