// A hexadecimal view of MainImage or OtpImage (HexViewer, EEPDataView): 18 columns, the row's
// address, its 16 bytes and the row as text, under a fixed header naming the byte columns 0 to F.
// Rows are formatted by the core when the view paints them, so a view of 131,072 rows costs
// no more to show than one of ten: the model holds the layout, never the text.
// Bytes a comparison found to differ on the chip are marked: the model keeps them sorted by
// address and looks each painted cell up, so thousands of marks cost a cell no more than a
// binary search.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/EngineEvents.h"
#include "core/base/HexView.h"
#include "core/base/JobState.h"

class QTableView;

namespace tarkon {

class HexViewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kAddressColumn = 0;
  static constexpr int kFirstByteColumn = 1;
  static constexpr int kTextColumn = 17;
  static constexpr int kColumnCount = 18;
  // True on a byte cell whose byte the chip holds otherwise.
  static constexpr int kDifferenceRole = Qt::UserRole + 1;

  HexViewModel(const JobState& job, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The view shows this run of image rows from now on (rowCount 0: the header only).
  void ShowLayout(const HexViewLayout& layout);
  // MainImage changed in the rows at imageOffset and imageOffset + 16 (16-aligned): the view
  // rows that show them are repainted; rows the view does not show are left alone.
  void RefreshRows(uint32_t imageOffset);

  const HexViewLayout& layout() const { return m_layout; }

  // Marks these bytes (by chip address) in place of the marks before; none clears them.
  void SetMarks(std::vector<DataDifference> marks);
  std::size_t markCount() const { return m_marks.size(); }
  // The mark at a chip address, when there is one.
  const DataDifference* MarkAt(uint32_t address) const;
  // The byte cell of a chip address; invalid when the view does not show it.
  QModelIndex IndexOfAddress(uint32_t address) const;

 private:
  std::span<const uint8_t> image() const;
  void RefreshImageRow(uint32_t imageRow);

  const JobState& m_job;
  HexViewLayout m_layout;
  std::vector<DataDifference> m_marks;  // sorted by address
};

// Puts the model into the view and sets the view up as a hexadecimal grid: a fixed-pitch font,
// column widths from the font (so it scales with the screen), one fixed row height and no
// per-row sizing, which keeps 131,072 rows as cheap as ten.
void SetUpHexView(QTableView* view, HexViewModel* model);

}  // namespace tarkon
