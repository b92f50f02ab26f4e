// Paints the cells of a hexadecimal view: one short line of text each, centred for the bytes.
// It draws the text straight away instead of laying it out through the style as the standard
// delegate does for every cell, which makes a page of the view several times cheaper to paint.
#pragma once

#include <QStyledItemDelegate>

namespace tarkon {

class HexCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace tarkon
