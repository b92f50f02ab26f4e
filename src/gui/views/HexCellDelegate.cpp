#include "gui/views/HexCellDelegate.h"

#include <QPainter>
#include <QPen>

#include "gui/Contrast.h"
#include "gui/views/HexViewModel.h"

namespace tarkon {
namespace {

// Red: a byte the chip holds otherwise. The shades come from the palette in use.
const QColor kDifferenceAccent(0xD0, 0x20, 0x20);

}  // namespace

void HexCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette::ColorGroup group =
      option.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  const QColor base = option.palette.color(group, QPalette::Base);
  const QColor pen =
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  QColor background = selected ? option.palette.color(group, QPalette::Highlight) : base;
  const bool marked = index.data(HexViewModel::kDifferenceRole).toBool();
  // A marked byte: a red tint as strong as its text allows, and a red frame that stands out
  // 3:1 from the unmarked cells around it (and from the selection).
  if (marked && !selected) background = Tinted(kDifferenceAccent, base, 0.45, pen);
  if (selected || marked) painter->fillRect(option.rect, background);
  if (marked) {
    const QColor frame = StandingOut(kDifferenceAccent, {base, background}, kMarkContrast);
    painter->setPen(QPen(frame, 2));
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
  }
  // The palette's text colour, unless it does not read on the cell (a dark palette's white
  // text on a light blue selection); greyed text stays as the palette greys it.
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
