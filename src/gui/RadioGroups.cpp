#include "gui/RadioGroups.h"

#include <QButtonGroup>
#include <QHash>
#include <QRadioButton>
#include <QWidget>
#include <utility>

namespace tarkon {

void GroupRadioButtons(QWidget& root) {
  QHash<QWidget*, QButtonGroup*> groups;
  for (QRadioButton* button : root.findChildren<QRadioButton*>()) {
    QButtonGroup*& group = groups[button->parentWidget()];
    if (group == nullptr) group = new QButtonGroup(button->parentWidget());  // owned by it
    group->addButton(button);
  }
  // Qt moves the Tab stop with each check from now on; the form's checks happened before.
  for (QButtonGroup* group : std::as_const(groups)) {
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop =
        group->checkedButton() != nullptr ? group->checkedButton() : buttons.constFirst();
    for (QAbstractButton* button : buttons) {
      button->setFocusPolicy(button == stop
                                 ? Qt::StrongFocus
                                 : Qt::FocusPolicy(button->focusPolicy() & ~Qt::TabFocus));
    }
  }
}

}  // namespace tarkon
