/*
 * Switches the containers and the action group together from one busy flag; the group's enabled
 * state then also tells the shortcut test whether a run is on.
 */
#include "gui/BusyControls.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace tarkon {

BusyControls::BusyControls(const QList<QWidget*>& containers, const QList<QAction*>& actions,
                           QObject* parent)
    : QObject(parent), m_actions(new QActionGroup(this)) {
  for (QWidget* container : containers) m_containers.append(container);
  // A group for its enabled state only: none of these actions is checkable.
  m_actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  for (QAction* action : actions) m_actions->addAction(action);
}

void BusyControls::Follow(bool busy) {
  for (const QPointer<QWidget>& container : m_containers) {
    // A container destroyed since construction leaves a null QPointer and is skipped.
    if (container) container->setEnabled(!busy);
  }
  m_actions->setEnabled(!busy);
}

bool BusyControls::IsGreyedShortcut(const QKeyEvent& key) const {
  if (m_actions->isEnabled()) return false;
  const QKeySequence typed(key.keyCombination());
  for (const QAction* action : m_actions->actions()) {
    // Hidden actions do not count; an action's second shortcut counts like its first.
    if (action->isVisible() && action->shortcuts().contains(typed)) return true;
  }
  return false;
}

}  // namespace tarkon
