#include "gui/options/OptionPageForm.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QValidator>
#include <algorithm>

#include "core/engine/Engine.h"
#include "core/options/OptionEdits.h"
#include "core/options/OptionPageView.h"
#include "core/options/PermanentLock.h"
#include "gui/Contrast.h"
#include "gui/RadioGroups.h"
#include "gui/WindowPresenter.h"

namespace tarkon {
namespace {

// What the colours of a page mean; the shades used are chosen against the palette.
const QColor kProtectionAccent(0xE0, 0x8A, 0x2E);  // orange: read and write protection rows
const QColor kChangedAccent(0xFF, 0xD8, 0x4A);     // yellow: a byte a write would change
const QColor kWrongAccent(0xC0, 0x00, 0x00);       // red: a value whose complement is wrong

// The page's style sheet for the palette: protection rows stand apart, marked bytes are coloured,
// and in a light or a dark palette every text keeps 4.5:1 to what it is drawn on, every outline
// 3:1 to what is around it. The rows' captions and buttons draw in the palette's window text,
// so the row's tint is as strong as that text allows.
QString PageStyle(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor windowText = palette.color(QPalette::WindowText);
  const QColor base = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::Text);
  const QColor rowFill = Tinted(kProtectionAccent, base, 0.2, windowText);
  const QColor changedFill = Blend(kChangedAccent, base, 0.85);
  const QColor colours[] = {
      rowFill,
      StandingOut(kProtectionAccent, {window, rowFill}, kMarkContrast),
      Blend(text, base, 0.45),  // a value box's frame
      base,
      ReadableOn(base, text),
      changedFill,
      ReadableOn(changedFill, text),
      StandingOut(kWrongAccent, {base}, kTextContrast),
      StandingOut(kWrongAccent, {window, rowFill}, kMarkContrast),
      StandingOut(kWrongAccent, {changedFill}, kTextContrast),
      StandingOut(palette.color(QPalette::Highlight), {window, rowFill}, kMarkContrast),
  };
  QString style = QStringLiteral(
      "QFrame[protection=\"true\"], QGroupBox[protection=\"true\"] {"
      " background-color: %1; border: 1px solid %2; border-radius: 3px; }"
      "QGroupBox[protection=\"true\"] { margin-top: 1.4em; padding-top: 0.3em; }"
      "QGroupBox[protection=\"true\"]::title { subcontrol-origin: margin; left: 8px;"
      " padding: 0 3px; }"
      "QGroupBox[flat=\"true\"] { border: none; margin-top: 1.2em; }"
      "QGroupBox[flat=\"true\"]::title { subcontrol-origin: margin; left: 2px; }"
      "QLabel[valueCaption=\"true\"] { border: 1px solid %3; background-color: %4; color: %5; }"
      "QLabel[differsFromChip=\"true\"], QLineEdit[differsFromChip=\"true\"],"
      " QCheckBox[differsFromChip=\"true\"] { background-color: %6; color: %7; }"
      "QLabel[complementWrong=\"true\"], QLineEdit[complementWrong=\"true\"] {"
      " color: %8; border: 2px solid %9; }"
      "QLabel[complementWrong=\"true\"][differsFromChip=\"true\"],"
      " QLineEdit[complementWrong=\"true\"][differsFromChip=\"true\"] { color: %10; }"
      "QLabel[bitCell=\"true\"]:focus { border: 2px solid %11; }");
  for (const QColor& colour : colours) style = style.arg(colour.name());
  return style;
}

// The key filter of the hexadecimal fields, applied to whatever reaches the text.
class HexByteValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override {
    (void)position;
    for (QChar& c : input) {
      if (c.unicode() >= 0x80) return Invalid;
      const std::optional<char> passed = FilterHexKey(static_cast<char>(c.unicode()));
      if (!passed || static_cast<unsigned char>(*passed) < 0x20) return Invalid;
      c = QChar::fromLatin1(*passed);
    }
    return Acceptable;
  }
};

// "0x" and two upper-case digits, as the pages show a byte.
QString HexCaption(uint8_t value) {
  return QStringLiteral("0x") +
         QString::number(value, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

void SetMark(QWidget* widget, const char* name, bool on) {
  if (widget->property(name).toBool() == on) return;
  widget->setProperty(name, on);
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

}  // namespace

OptionPageForm::OptionPageForm(OptionPage page, Engine& engine, WindowPresenter& presenter,
                               const ChipOptionBytes& chip, QWidget* parent)
    : QWidget(parent),
      m_engine(engine),
      m_presenter(presenter),
      m_page(page),
      m_table(OptionPageTableOf(page)),
      m_chip(chip) {
  FollowPalette();
}

void OptionPageForm::FollowPalette() {
  // A style sheet keeps the palette its widgets had when it was applied, and Qt passes no later
  // palette to them: without the sheet they take the palette in use again, then the sheet made
  // for that palette goes on.
  setStyleSheet(QString());
  setStyleSheet(PageStyle(palette()));
}

void OptionPageForm::WireTable() {
  for (const OptionControl& control : m_table.controls) {
    const QString name = ToQString(control.control);
    const std::string_view id = control.control;
    QObject* object = findChild<QObject*>(name);
    switch (control.kind) {
      case OptionControlKind::List:
        if (auto* combo = qobject_cast<QComboBox*>(object)) {
          connect(combo, &QComboBox::activated, this, [this, id](int item) { Choose(id, item); });
        } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
          const auto items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
          for (int item = 0; item < items.size(); ++item) {
            connect(items[item], &QRadioButton::clicked, this,
                    [this, id, item] { Choose(id, item); });
          }
        }
        break;
      case OptionControlKind::CheckBox:
        if (auto* box = qobject_cast<QCheckBox*>(object)) {
          connect(box, &QCheckBox::clicked, this,
                  [this, id](bool ticked) { Choose(id, ticked ? 1 : 0); });
        }
        break;
      case OptionControlKind::RadioButtons:
      case OptionControlKind::PopupMenu: {
        // A control may list an item once per chip line (the STM8L read protection).
        if (control.kind == OptionControlKind::PopupMenu && m_menus.contains(name)) break;
        QMenu* menu = nullptr;
        if (control.kind == OptionControlKind::PopupMenu) {
          menu = new QMenu(this);
          menu->setObjectName(name);
          m_menus.insert(name, menu);
        }
        QSet<int> items;
        for (const OptionRow& row : m_table.rows) {
          if (row.control != control.control || items.contains(row.item)) continue;
          items.insert(row.item);
          const int item = row.item;
          if (menu != nullptr) {
            QAction* action = menu->addAction(ToQString(row.caption));
            action->setObjectName(ToQString(row.itemName));
            action->setData(item);
            connect(action, &QAction::triggered, this, [this, id, item] { Choose(id, item); });
          } else if (auto* button = findChild<QRadioButton*>(ToQString(row.itemName))) {
            connect(button, &QRadioButton::clicked, this, [this, id, item] { Choose(id, item); });
          }
        }
        break;
      }
    }
  }
  AttachMenus();
  GroupRadioButtons(*this);
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (widget->property("optionByte").isValid()) m_byteWidgets.append(widget);
    if (widget->property("showsByte").toBool()) m_complementShown.append(widget);
  }
}

void OptionPageForm::AddMenu(QMenu* menu) {
  m_menus.insert(menu->objectName(), menu);
}

void OptionPageForm::AttachMenus() {
  for (QWidget* widget : findChildren<QWidget*>()) {
    const QString name = widget->property("popupMenu").toString();
    if (name.isEmpty()) continue;
    QMenu* menu = m_menus.value(name);
    if (menu == nullptr) continue;
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
  }
}

void OptionPageForm::Choose(std::string_view control, int item) {
  JobState& job = m_engine.job();
  const OptionRow* row = FindOptionRow(m_table, job, control, item);
  if (row == nullptr) return;
  const bool permanentLock = row->value == kRdpLevel2 && row->mask == 0xFF;
  if (permanentLock && !ConfirmPermanentLock()) {
    Refresh();  // the control goes back to what the image holds
    return;
  }
  ApplyOptionRow(job.OptionImage, *row);
  // The user's OK is the consent for these very bytes: the run that writes them asks no more.
  if (permanentLock) m_engine.GrantPermanentLockConsent();
  Refresh();
}

bool OptionPageForm::ConfirmPermanentLock() {
  // The engine waits as under its own questions: received bytes are held, no timeout counts.
  Engine::QuestionHold hold(m_engine);
  return m_presenter.Box(BoxKind::OkCancel, tr("警告：选择此设置芯片将不能再擦除和编程（OTP）!"));
}

void OptionPageForm::Refresh() {
  std::vector<OptionViewEntry> view = DescribeOptionPage(m_page, m_engine.job());
  std::erase_if(view, [this](const OptionViewEntry& entry) {
    const auto* field = findChild<QLineEdit*>(ToQString(entry.control));
    return field != nullptr && !field->isReadOnly();
  });
  ShowOptionPageView(view, m_presenter);
  m_presenter.RefreshOptionPage(m_page);
}

void OptionPageForm::MakeHexField(QLineEdit* field) {
  field->setMaxLength(2);
  field->setValidator(new HexByteValidator(field));
}

void OptionPageForm::Refreshed() {
  const JobState& job = m_engine.job();
  // Item captions may depend on the chip (the large STM8A parts name other functions).
  for (auto menu = m_menus.cbegin(); menu != m_menus.cend(); ++menu) {
    const std::string name = menu.key().toStdString();
    for (QAction* action : menu.value()->actions()) {
      if (!action->data().isValid()) continue;  // menus of the page's own (the bit panels)
      if (const OptionRow* row = FindOptionRow(m_table, job, name, action->data().toInt())) {
        action->setText(ToQString(OptionItemCaption(*row, job)));
      }
    }
  }
  for (QWidget* widget : m_complementShown) {
    const auto byte = static_cast<std::size_t>(widget->property("optionByte").toInt());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(HexCaption(job.OptionImage[byte]));
    }
  }
  MarkBytes();
}

void OptionPageForm::MarkBytes() {
  const JobState& job = m_engine.job();
  const bool stm8 = m_engine.controls().RadioButtonSTM8x;
  const OptionByteSet wrong = WrongComplementBytes(m_page, job.OptionImage);
  // The chip's bytes count only for the chip they were read from.
  const bool sameChip = m_chip.valid && m_chip.stm8Family == stm8 &&
                        m_chip.seriesCode == job.SeriesCode && m_chip.chipIndex == job.ChipIndex;
  for (QWidget* widget : m_byteWidgets) {
    const auto byte = static_cast<std::size_t>(widget->property("optionByte").toInt());
    if (byte >= kOptionImageSize) continue;
    const QVariant bit = widget->property("optionBit");
    const int mask = bit.isValid() ? 1 << bit.toInt() : 0xFF;
    const bool differs = sameChip && m_chip.read.test(byte) &&
                         ((job.OptionImage[byte] ^ m_chip.bytes[byte]) & mask) != 0;
    SetMark(widget, "differsFromChip", differs);
    if (widget->property("valueCaption").toBool()) {
      SetMark(widget, "complementWrong", wrong.test(byte));
    }
    if (differs) {
      widget->setToolTip(
          tr("The chip holds %1 here; a write changes it.").arg(HexCaption(m_chip.bytes[byte])));
    } else if (widget->property("popupMenu").isValid()) {
      widget->setToolTip(tr("用鼠标右键进行设定"));
    } else {
      widget->setToolTip(QString());
    }
  }
}

}  // namespace tarkon
