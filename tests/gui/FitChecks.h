// What fitting a small screen means for the window: a screen of 960x520 logical pixels (1920x1080
// at 200 %), on which every control a user works with or reads is on screen or brought there by
// its scroll area, no tab is cut off and the status bar shows.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <string>

namespace tarkon::testing {

inline constexpr QSize kScreen(960, 520);

inline bool Fits(const QSize& size) {
  return size.width() <= kScreen.width() && size.height() <= kScreen.height();
}

inline std::string Text(const QSize& size) {
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// What a user works with or reads: buttons, fields, lists, views, the log, the gauge, captions
// and values. Parts that Qt builds into a control (a spin box's field, a tab bar's arrows)
// go with their control.
inline bool IsControl(QWidget* widget) {
  const QString name = widget->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
  if (qobject_cast<QTabBar*>(widget->parentWidget()) != nullptr) return false;
  return qobject_cast<QAbstractButton*>(widget) != nullptr ||
         qobject_cast<QComboBox*>(widget) != nullptr ||
         qobject_cast<QLineEdit*>(widget) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
         qobject_cast<QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<QPlainTextEdit*>(widget) != nullptr ||
         qobject_cast<QProgressBar*>(widget) != nullptr || qobject_cast<QLabel*>(widget) != nullptr;
}

// The control whole on the screen (the window's client area at its top left corner) and inside
// every parent that clips it (a scroll area's viewport among them), after the scroll areas
// holding it brought it into view.
inline bool ShownWhole(QWidget* window, QWidget* control) {
  for (QWidget* parent = control->parentWidget(); parent != window;
       parent = parent->parentWidget()) {
    auto* scroll = qobject_cast<QScrollArea*>(parent);
    if (scroll != nullptr && scroll->widget() != nullptr &&
        scroll->widget()->isAncestorOf(control)) {
      scroll->ensureWidgetVisible(control, 0, 0);
    }
  }
  QApplication::processEvents();
  const QRect whole(control->mapTo(window, QPoint(0, 0)), control->size());
  QRect shown = whole.intersected(QRect(QPoint(0, 0), kScreen));
  for (QWidget* parent = control->parentWidget(); parent != window;
       parent = parent->parentWidget()) {
    shown = shown.intersected(QRect(parent->mapTo(window, QPoint(0, 0)), parent->size()));
  }
  return !whole.isEmpty() && shown == whole;
}

// Faults on the page shown now: controls out of reach, tabs cut off, a hidden status bar.
inline QStringList Unusable(QWidget* window) {
  QStringList faults;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->window() != window || !widget->isVisible()) continue;
    if (IsControl(widget) && !ShownWhole(window, widget)) faults << widget->objectName();
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i) && !tabs->rect().contains(tabs->tabRect(i))) {
          faults << QStringLiteral("tab ") + tabs->tabText(i);
        }
      }
    }
  }
  auto* status = window->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
  if (!status->isVisible() || !ShownWhole(window, status)) faults << status->objectName();
  return faults;
}

}  // namespace tarkon::testing
