/*
 * Fixes the width of the scroll area to that of its contents plus the scroll bar and frame, and
 * leaves the height to QScrollArea. Both hints come from the contents, so a layout change inside
 * has to be passed on.
 */
#include "gui/VerticalScrollArea.h"

#include <QEvent>
#include <QScrollBar>

namespace tarkon {

VerticalScrollArea::VerticalScrollArea(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The contents' layout reports a new size to the viewport, their parent.
  viewport()->installEventFilter(this);
}

// Counted even while the bar is hidden: a 14 pixel bar and a 1 pixel frame add 16.
int VerticalScrollArea::ChromeWidth() const {
  return verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
}

QSize VerticalScrollArea::minimumSizeHint() const {
  const QSize least = QScrollArea::minimumSizeHint();
  if (widget() == nullptr) return least;
  return {widget()->minimumSizeHint().width() + ChromeWidth(), least.height()};
}

QSize VerticalScrollArea::sizeHint() const {
  const QSize hint = QScrollArea::sizeHint();
  if (widget() == nullptr) return hint;
  return {widget()->sizeHint().width() + ChromeWidth(), hint.height()};
}

bool VerticalScrollArea::eventFilter(QObject* watched, QEvent* event) {
  // updateGeometry makes the outer layout ask for the hints again.
  if (watched == viewport() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace tarkon
