#include "gui/views/HexCellDelegate.h"

#include <QPainter>

#include "gui/Contrast.h"

namespace tarkon {

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  // The palette's text colour, unless it does not read on the cell (a dark palette's white
  // text on a light blue selection); greyed text stays as the palette greys it.
  const QColor background =
      option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
  const QColor pen =
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  painter->setPen(group == QPalette::Disabled ? pen : ReadableOn(background, pen));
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

}  // namespace tarkon
