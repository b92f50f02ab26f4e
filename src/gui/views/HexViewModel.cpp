/*
 * Serves table cells straight from the job's image buffers through a layout that says which rows
 * are shown. ShowLayout swaps the layout under a model reset, RefreshRows announces changed image
 * bytes and SetMarks replaces the marks; data then answers the view from the current image, layout
 * and marks. Cell text is not cached here, so whoever writes the image has to announce it for the
 * view to repaint. SetUpHexView connects a view to the model and restores column widths and scroll
 * position after a reset.
 */
#include "gui/views/HexViewModel.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "core/image/MemoryImage.h"
#include "gui/views/HexCellDelegate.h"

namespace tarkon {

HexViewModel::HexViewModel(const JobState& job, QObject* parent)
    : QAbstractTableModel(parent), m_job(job) {
  // Until the first ShowLayout the model has no rows, so data returns before it touches an image.
  m_layout.rowCount = 0;
}

int HexViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_layout.rowCount);
}

int HexViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

// The source is looked up on each call, so the span follows the current layout; a source other
// than OtpImage reads MainImage.
std::span<const uint8_t> HexViewModel::image() const {
  if (m_layout.source == ViewSource::OtpImage) return m_job.OtpImage;
  return m_job.MainImage;
}

QVariant HexViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    const std::string cell =
        FormatViewCell(image(), m_layout, static_cast<uint32_t>(index.row()), column);
    // Latin-1 turns each byte into one character, and the explicit length keeps a zero byte from
    // ending the text.
    return QString::fromLatin1(cell.data(), static_cast<qsizetype>(cell.size()));
  }
  if ((role == kDifferenceRole || role == Qt::ToolTipRole) && !m_marks.empty() &&
      column >= kFirstByteColumn && column < kTextColumn) {
    // With a first address of 0x08000000, row 2 and column 5 give 0x08000000 + 32 + 4 =
    // 0x08000024.
    const uint32_t address = m_layout.firstAddress + 16U * static_cast<uint32_t>(index.row()) +
                             static_cast<uint32_t>(column - kFirstByteColumn);
    const DataDifference* mark = MarkAt(address);
    if (role == kDifferenceRole) return mark != nullptr;
    if (mark == nullptr) return {};
    const auto hex = [](uint8_t byte) {
      return QStringLiteral("0x") + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    };
    return tr("芯片中为 %1，文件中为 %2").arg(hex(mark->found), hex(mark->expected));
  }
  if (role == Qt::TextAlignmentRole) {
    const Qt::Alignment horizontal =
        column >= kFirstByteColumn && column < kTextColumn ? Qt::AlignHCenter : Qt::AlignLeft;
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  return {};
}

QVariant HexViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < kFirstByteColumn || section >= kTextColumn) return QString();
  // "  %x" of the byte's place in the row: two spaces and one upper-case digit.
  return QStringLiteral("  ") + QString::number(section - kFirstByteColumn, 16).toUpper();
}

void HexViewModel::SetMarks(std::vector<DataDifference> marks) {
  if (marks.empty() && m_marks.empty()) return;
  // MarkAt uses a binary search and needs ascending addresses, whatever order the caller delivers.
  std::sort(marks.begin(), marks.end(),
            [](const auto& a, const auto& b) { return a.address < b.address; });
  m_marks = std::move(marks);
  // One signal for every byte cell: the view repaints what it shows, however many marks.
  if (rowCount() > 0) {
    emit dataChanged(index(0, kFirstByteColumn), index(rowCount() - 1, kTextColumn - 1),
                     {kDifferenceRole, Qt::ToolTipRole});
  }
}

// The search gives the first mark at or above the address, so equality is still checked. The
// pointer holds only until SetMarks replaces the vector.
const DataDifference* HexViewModel::MarkAt(uint32_t address) const {
  const auto at = std::lower_bound(m_marks.begin(), m_marks.end(), address,
                                   [](const auto& mark, uint32_t a) { return mark.address < a; });
  return at != m_marks.end() && at->address == address ? &*at : nullptr;
}

QModelIndex HexViewModel::IndexOfAddress(uint32_t address) const {
  // Checked before the subtraction, which would otherwise wrap to a huge unsigned distance.
  if (address < m_layout.firstAddress) return {};
  const uint32_t distance = address - m_layout.firstAddress;
  // The inverse of the address sum in data: 0x08000024 lies 36 bytes past 0x08000000, so row 2 and
  // byte 4, which is column 5.
  const uint32_t row = distance / 16;
  if (row >= m_layout.rowCount) return {};
  return index(static_cast<int>(row), kFirstByteColumn + static_cast<int>(distance % 16));
}

void HexViewModel::ShowLayout(const HexViewLayout& layout) {
  beginResetModel();
  m_layout = layout;
  endResetModel();
}

void HexViewModel::RefreshRows(uint32_t imageOffset) {
  // Serial numbers and read-backs write MainImage; the OTP view shows another image.
  if (m_layout.source != ViewSource::MainImage) return;
  const uint32_t imageRow = imageOffset / 16;
  RefreshImageRow(imageRow);
  // The mask wraps the row after the last one to the start: with a mask of 0xFFF, row 0xFFF is
  // followed by row 0.
  RefreshImageRow((imageRow + 1) & m_layout.rowMask);
}

void HexViewModel::RefreshImageRow(uint32_t imageRow) {
  const auto row = ViewRowOfImageOffset(m_layout, imageRow * 16);
  if (!row) return;
  const int r = static_cast<int>(*row);
  // A write changes no address, so the repaint starts at the first byte column; it includes the
  // text column, which shows the same bytes.
  emit dataChanged(index(r, kFirstByteColumn), index(r, kTextColumn), {Qt::DisplayRole});
}

namespace {

// Widths from the font, so the grid follows the font size and the screen's scale: the address
// column fits eight digits, a byte column its header, the text column 16 characters.
void SizeHexColumns(QTableView* view) {
  const QFontMetrics metrics(view->font());
  const int padding = metrics.horizontalAdvance(QLatin1Char('0'));
  QHeaderView* columns = view->horizontalHeader();
  // Setting the default size also resizes existing sections, so it must come before the address
  // and text columns get their own widths.
  columns->setDefaultSectionSize(metrics.horizontalAdvance(QStringLiteral("  F")) + padding);
  columns->resizeSection(HexViewModel::kAddressColumn,
                         metrics.horizontalAdvance(QStringLiteral("0x00000000")) + 2 * padding);
  columns->resizeSection(HexViewModel::kTextColumn,
                         metrics.horizontalAdvance(QString(16, QLatin1Char('0'))) + 2 * padding);
}

}  // namespace

void SetUpHexView(QTableView* view, HexViewModel* model) {
  // The model goes in first because the header has no sections to resize without it, and the font
  // is set before SizeHexColumns measures it.
  view->setModel(model);
  view->setItemDelegate(new HexCellDelegate(view));  // the view owns it
  const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  view->setFont(font);

  QHeaderView* rows = view->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(QFontMetrics(font).height() + 4);

  QHeaderView* columns = view->horizontalHeader();
  columns->setFont(font);
  columns->setSectionResizeMode(QHeaderView::Fixed);
  columns->setHighlightSections(false);
  columns->setMinimumSectionSize(1);
  columns->setStretchLastSection(true);
  SizeHexColumns(view);

  view->setWordWrap(false);
  view->setTextElideMode(Qt::ElideNone);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectItems);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setCornerButtonEnabled(false);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A reset gives the header its default sections back; a new range is read from the top.
  QObject::connect(model, &QAbstractItemModel::modelReset, view, [view] {
    SizeHexColumns(view);
    view->scrollToTop();
  });
}

}  // namespace tarkon
