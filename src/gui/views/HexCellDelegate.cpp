#include "gui/views/HexCellDelegate.h"

#include <QPainter>

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  painter->setPen(
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  const auto alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  // The same inner margin the style gives a cell's text.
  const int margin = option.fontMetrics.horizontalAdvance(QLatin1Char(' ')) / 2 + 1;
  QString text = index.data(Qt::DisplayRole).toString();
  // DEL (0x7F) is shown as a character but has no glyph: draw its control picture instead of
  // an empty box, or a dot where the font lacks that too.
  static constexpr QChar kDel(0x7F);
  if (text.contains(kDel)) {
    const QChar picture(0x2421);
    text.replace(kDel, option.fontMetrics.inFont(picture) ? picture : QChar(u'.'));
  }
  painter->drawText(option.rect.adjusted(margin, 0, -margin, 0), static_cast<int>(alignment), text);
}
