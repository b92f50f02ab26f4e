/*
 * Turns mouse and key input on a grid of labels into edits of single bits in the engine's option
 * image. The constructor tags each label it finds with its group, and the event filter combines
 * that tag with the label's optionBit to record a selection. ApplyBit changes the selected bit, so
 * a selection has to be recorded first; the popup's two actions rely on this, as they know no cell
 * themselves.
 */
#include "gui/options/Stm32F1OptionForm.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "core/base/ControlNames.h"
#include "core/engine/Engine.h"
#include "core/options/Stm32F1BitPanels.h"
#include "ui_Stm32F1OptionForm.h"

namespace tarkon {

Stm32F1OptionForm::Stm32F1OptionForm(Engine& engine, WindowPresenter& presenter,
                                     const ChipOptionBytes& chip, QWidget* parent)
    : OptionPageForm(OptionPage::Stm32F1, engine, presenter, chip, parent),
      m_ui(std::make_unique<Ui::Stm32F1OptionForm>()) {
  m_ui->setupUi(this);
  auto* menu = new QMenu(this);
  menu->setObjectName(QString::fromLatin1(control::PopupMenu1));
  QAction* clear = menu->addAction(QStringLiteral("0"));
  clear->setObjectName(QString::fromLatin1(control::N03));
  QAction* set = menu->addAction(QStringLiteral("1"));
  set->setObjectName(QString::fromLatin1(control::N110));
  connect(clear, &QAction::triggered, this, [this] { ApplyBit(false); });
  connect(set, &QAction::triggered, this, [this] { ApplyBit(true); });
  // Goes before WireTable, which attaches menus by object name and skips a widget whose menu is
  // not registered yet.
  AddMenu(menu);
  WireTable();

  const auto groups = Stm32F1BitGroups();
  for (int group = 0; group < static_cast<int>(groups.size()); ++group) {
    for (int bit = 0; bit < 8; ++bit) {
      auto* panel = findChild<QLabel*>(QString::fromStdString(Stm32F1BitPanelName(group, bit)));
      if (panel == nullptr) continue;
      panel->setProperty("bitGroup", group);
      panel->setProperty("bitCell", true);
      // A byte's row of cells is one Tab stop, the arrow keys move along it; 0 and 1 in a cell
      // are the popup's own items.
      panel->setFocusPolicy(bit == 7 ? Qt::StrongFocus : Qt::ClickFocus);
      panel->installEventFilter(this);
    }
  }
}

// Defined here, where the Ui class is complete, because the unique_ptr has to delete it.
Stm32F1OptionForm::~Stm32F1OptionForm() = default;

bool Stm32F1OptionForm::eventFilter(QObject* watched, QEvent* event) {
  const QVariant group = watched->property("bitGroup");
  // Objects without the tag are no bit cells; their events pass to the base class.
  if (!group.isValid()) return OptionPageForm::eventFilter(watched, event);
  const auto select = [this, watched, &group] {
    m_selectedGroup = group.toInt();
    // For example, optionBit 3 gives the mask 0x08.
    m_selectedMask = static_cast<uint8_t>(1u << watched->property("optionBit").toInt());
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
      // Any mouse button on a panel selects it (PnlD0B7MouseDown ... PnlP3B0MouseDown).
      select();
      // The event is not consumed, so the label still goes on to request its popup, by then with
      // the right cell selected.
      break;
    case QEvent::MouseButtonRelease: {
      // A left click flips the bit: the menu's item for the value it does not have.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      auto* panel = static_cast<QWidget*>(watched);
      // A press dragged off the cell before release changes nothing.
      if (mouse->button() == Qt::LeftButton &&
          panel->rect().contains(mouse->position().toPoint())) {
        select();
        const auto& chosen = Stm32F1BitGroups()[static_cast<std::size_t>(m_selectedGroup)];
        // With byte 0xA5, mask 0x02 finds the bit clear and sets it, while mask 0x04 finds it set
        // and clears it.
        ApplyBit((m_engine.job().OptionImage[chosen.byte] & m_selectedMask) == 0);
        return true;
      }
      break;
    }
    case QEvent::KeyPress: {
      // 0 and 1 as the popup's items; Space stays the window's key for the automatic run.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->modifiers() & ~Qt::KeypadModifier) break;
      if (key->key() == Qt::Key_0 || key->key() == Qt::Key_1) {
        select();
        ApplyBit(key->key() == Qt::Key_1);
        return true;
      }
      if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
        // Bit 7 stands leftmost.
        const int bit =
            watched->property("optionBit").toInt() + (key->key() == Qt::Key_Left ? 1 : -1);
        // At either end of the row the key is consumed and focus stays: Left on bit 7 would give
        // 8.
        if (bit < 0 || bit > 7) return true;
        const QString name = QString::fromStdString(Stm32F1BitPanelName(group.toInt(), bit));
        if (auto* next = findChild<QWidget*>(name)) next->setFocus(Qt::OtherFocusReason);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return OptionPageForm::eventFilter(watched, event);
}

void Stm32F1OptionForm::ApplyBit(bool set) {
  // The page is redrawn only when the call reports true.
  if (ApplyStm32F1BitPanel(m_engine.job().OptionImage, m_selectedGroup, m_selectedMask, set)) {
    Refresh();
  }
}

}  // namespace tarkon
