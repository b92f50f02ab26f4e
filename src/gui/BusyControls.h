// What the window greys while an operation owns the job: the containers and actions that would
// change the job, the chip or the link, and the operation commands (none starts beside a run).
// A disabled container keeps each child's own enabled state, and a disabled action group each
// action's, so the window's enable rules stand unchanged once the run has ended.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QActionGroup;
class QKeyEvent;
class QWidget;

namespace tarkon {

class BusyControls : public QObject {
  Q_OBJECT

 public:
  BusyControls(const QList<QWidget*>& containers, const QList<QAction*>& actions, QObject* parent);

  void Follow(bool busy);
  // True when the key is the shortcut of an action greyed now: the user meant a command that
  // the run refuses.
  bool IsGreyedShortcut(const QKeyEvent& key) const;

 private:
  QList<QPointer<QWidget>> m_containers;
  QActionGroup* m_actions;  // owned by this
};

}  // namespace tarkon
