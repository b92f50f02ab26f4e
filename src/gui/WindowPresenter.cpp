/*
 * Carries out what the engine wants shown, finding most controls by their object name in the
 * window and trying the widget types that can take the change. A control that is missing or of
 * another type is passed over silently. Log lines are gathered and written in one go, and are
 * flushed before a box or dialog opens. Questions to the user are numbered and answered later
 * through a callback, so that one withdrawn in the meantime gets no answer. Hooks, where set,
 * stand in for the boxes and dialogs.
 */
#include "gui/WindowPresenter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <utility>

#include "gui/files/FileDialogs.h"
#include "gui/files/FileNames.h"

namespace tarkon {
namespace {

// Controls of editor pages that are not built yet are looked for too: say so only on request.
Q_LOGGING_CATEGORY(lcPresenter, "tarkon.presenter", QtWarningMsg)

const char* const kBoxTitle = "TarkonST8";
// Long enough to read a sentence, short enough not to be taken for the state of a later run.
constexpr int kStatusMessageMs = 6000;

// The page control a tab sheet belongs to (its parent is the control's page stack).
QTabWidget* TabControlOf(QWidget* page) {
  // A widget without a parent, or one that is not a tab page, gives null, since qobject_cast
  // passes null through. Callers use this to tell pages from ordinary widgets.
  QWidget* stack = page->parentWidget();
  if (qobject_cast<QStackedWidget*>(stack) == nullptr) return nullptr;
  return qobject_cast<QTabWidget*>(stack->parentWidget());
}

// The items of a radio group, in form order.
QList<QRadioButton*> RadioItems(QGroupBox* group) {
  // Direct children only: buttons of a nested group would shift the indexes.
  return group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

}  // namespace

WindowPresenter::WindowPresenter(QWidget& window) : m_window(window) {}

// Hits are cached by name, and an entry whose control has been destroyed is looked up again.
// Misses are not cached, so a control created later is still found.
QObject* WindowPresenter::Find(std::string_view name) {
  const QString key = ToQString(name);
  auto found = m_controls.find(key);
  if (found != m_controls.end() && !found->isNull()) return found->data();
  QObject* control = m_window.findChild<QObject*>(key);
  if (control == nullptr) {
    qCDebug(lcPresenter) << "no control named" << key;
    return nullptr;
  }
  m_controls.insert(key, control);
  return control;
}

bool WindowPresenter::Box(BoxKind kind, const QString& text) {
  // Only information boxes can wait, as their answer is known in advance. The other kinds need a
  // real choice and open at once.
  if (m_holdInformation && kind == BoxKind::Information) {
    m_heldInformation.append(text);
    return true;  // its only button
  }
  return ShowBox(kind, text, nullptr);
}

// True only when the button held in yes was clicked. With a box hook set no box is created and
// shown stays untouched; otherwise shown lets other code close the box while exec runs.
bool WindowPresenter::ShowBox(BoxKind kind, const QString& text, QPointer<QMessageBox>* shown) {
  FlushLog();  // the user reads the log up to the line that opened the box
  if (m_boxHook) return m_boxHook(kind, text);
  QMessageBox box(&m_window);
  box.setWindowTitle(QString::fromLatin1(kBoxTitle));
  box.setText(text);
  QAbstractButton* yes = nullptr;
  switch (kind) {
    case BoxKind::Information:
      box.setIcon(QMessageBox::Information);
      yes = box.addButton(QMessageBox::Ok);
      break;
    case BoxKind::Compare:
      box.setIcon(QMessageBox::Critical);
      yes = box.addButton(QMessageBox::Yes);
      box.addButton(QMessageBox::Abort);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case BoxKind::YesNo:
      // An information box with Yes and No, as the relocation question is asked.
      box.setIcon(QMessageBox::Information);
      yes = box.addButton(QMessageBox::Yes);
      box.addButton(QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case BoxKind::OkCancel:
      // Cancel is the default and Escape's answer: Enter must not confirm what cannot be undone.
      box.setIcon(QMessageBox::Warning);
      yes = box.addButton(QMessageBox::Ok);
      box.setDefaultButton(box.addButton(QMessageBox::Cancel));
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case BoxKind::ContinueOrStop: {
      box.setIcon(QMessageBox::Question);
      yes = box.addButton(QObject::tr("继续"), QMessageBox::RejectRole);
      box.addButton(QObject::tr("停止并退出"), QMessageBox::DestructiveRole);
      // Continue answers both Enter and Escape, so stopping takes a deliberate choice of the other
      // button.
      box.setDefaultButton(qobject_cast<QPushButton*>(yes));
      box.setEscapeButton(yes);
      break;
    }
  }
  if (shown != nullptr) *shown = &box;
  box.exec();
  return box.clickedButton() == yes;
}

SaveChoice WindowPresenter::AskSaveChanges(const QString& text) {
  FlushLog();
  if (m_choiceHook) return m_choiceHook(text);
  const auto button = QMessageBox::question(
      &m_window, QString::fromLatin1(kBoxTitle), text,
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (button == QMessageBox::Save) return SaveChoice::Save;
  if (button == QMessageBox::Discard) return SaveChoice::Discard;
  // Closing the box without a choice also ends here, so it never counts as Discard.
  return SaveChoice::Cancel;
}

// An empty optional means cancelled, while OK on an empty field returns an empty string.
std::optional<QString> WindowPresenter::AskText(const QString& label, const QString& value) {
  FlushLog();
  if (m_textHook) return m_textHook(label);
  bool ok = false;
  const QString text = QInputDialog::getText(&m_window, QString::fromLatin1(kBoxTitle), label,
                                             QLineEdit::Normal, value, &ok);
  if (!ok) return std::nullopt;
  return text;
}

QString WindowPresenter::ChooseFile(const FileDialogSetup& setup) {
  FlushLog();
  // A name from the hook passes the same check below as one from the dialog. A refused name is
  // logged and returned as empty.
  const QString chosen = m_fileHook ? m_fileHook(setup.title) : RunFileDialog(&m_window, setup);
  // Qt's dialog cannot pass on a name that is not UTF-8: say so rather than fail to find it.
  if (NameLost(NameBytes(chosen), setup.save)) {
    AppendLog(LostNameRefusal(NameBytes(chosen)).toStdString());
    return {};
  }
  return chosen;
}

// Without a gate the run may start.
bool WindowPresenter::AutomaticRunStarting() {
  return !m_automaticRunGate || m_automaticRunGate();
}

void WindowPresenter::AppendLog(std::string_view line) {
  // Only the first line of a batch schedules a flush: 200 lines added within one event handler
  // lead to a single append to the memo. If FlushLog was called earlier, the timer finds an empty
  // list or newer lines, and either is fine.
  if (m_pendingLog.isEmpty()) {
    QTimer::singleShot(0, &m_window, [this] { FlushLog(); });
  }
  m_pendingLog.append(ToQString(line));
}

void WindowPresenter::FlushLog() {
  if (m_pendingLog.isEmpty()) return;
  if (auto* memo = qobject_cast<QPlainTextEdit*>(Find("InfoMemo"))) {
    memo->appendPlainText(m_pendingLog.join(QLatin1Char('\n')));
  }
  m_pendingLog.clear();
}

void WindowPresenter::ShowInformation(std::string_view text) {
  Box(BoxKind::Information, ToQString(text));
}

void WindowPresenter::ShowHeldBoxes() {
  // Taken first: a box may run the event loop, where another key may hold boxes again.
  const QStringList held = std::exchange(m_heldInformation, {});
  // These pass through Box again, so while holding is switched on they return to the queue instead
  // of opening.
  for (const QString& text : held) Box(BoxKind::Information, text);
}

void WindowPresenter::AskQuestion(Question question, std::string_view text) {
  // A difference: show the next one (Yes) or no more (Abort). Level 2: OK or Cancel.
  const BoxKind kind =
      question == Question::ConfirmPermanentLock ? BoxKind::OkCancel : BoxKind::Compare;
  // The number ties the delayed lambda to its question. If question 3 is withdrawn and 4 asked
  // before the event loop runs, the lambda of 3 sees 4 in m_openQuestion and shows nothing.
  const int asked = ++m_questionsAsked;
  m_openQuestion = asked;
  // The engine holds the operation until the answer; the box opens from the event loop, never
  // inside the receive handler that asked.
  QTimer::singleShot(0, &m_window, [this, kind, asked, box = ToQString(text)] {
    if (m_openQuestion != asked) return;  // withdrawn before it could be shown
    const bool yes = ShowBox(kind, box, &m_questionBox);
    if (m_openQuestion != asked) return;  // withdrawn while open: nobody answered
    // Cleared before the answer is given, because the answer may lead straight to the next
    // question, whose number would otherwise be wiped out.
    m_openQuestion = 0;
    if (m_answerQuestion) m_answerQuestion(yes);
  });
}

// The number is cleared before the box is closed, so when exec returns the lambda in AskQuestion
// finds a mismatch and drops the result. With no box open yet, clearing the number is enough to
// keep it from opening.
void WindowPresenter::WithdrawQuestion() {
  if (m_openQuestion == 0) return;
  m_openQuestion = 0;
  ++m_withdrawnQuestions;
  if (m_questionBox) m_questionBox->done(QMessageBox::Cancel);
}

bool WindowPresenter::AskYesNo(std::string_view text) {
  return Box(BoxKind::YesNo, ToQString(text));
}

// Call once, before the first message: until then ShowStatusMessage does nothing. The label is the
// context of the connection, so the timeout no longer reaches it once it is destroyed.
void WindowPresenter::SetStatusMessageLabel(QLabel* label) {
  m_statusMessage = label;
  label->hide();
  m_statusMessageTimer.setSingleShot(true);
  QObject::connect(&m_statusMessageTimer, &QTimer::timeout, label, [label] {
    label->clear();
    label->hide();
  });
}

void WindowPresenter::ShowStatusMessage(std::string_view text) {
  if (m_statusMessage == nullptr) return;
  m_statusMessage->setText(ToQString(text));
  m_statusMessage->show();
  // Starting a running timer restarts it, so a message that replaces another gets its full 6
  // seconds.
  m_statusMessageTimer.start(kStatusMessageMs);
}

void WindowPresenter::Beep() {
  QApplication::beep();
}

std::string WindowPresenter::ChooseObjectFile() {
  return NameBytes(ChooseFile(OpenDialog1(QObject::tr("Load Object File")))).toStdString();
}

void WindowPresenter::SetGaugeEnabled(bool enabled) {
  if (auto* gauge = qobject_cast<QWidget*>(Find("Gauge1"))) gauge->setEnabled(enabled);
}

void WindowPresenter::SetStatusPanel(int panel, std::string_view text) {
  if (panel < 0 || panel >= static_cast<int>(m_panels.size())) return;
  // A panel number in range may still have no label.
  if (QLabel* label = m_panels[static_cast<std::size_t>(panel)]) label->setText(ToQString(text));
}

void WindowPresenter::ShowHexView(HexViewId view, const HexViewLayout& layout) {
  if (m_showHexView) m_showHexView(view, layout);
}

void WindowPresenter::RefreshHexViewRows(HexViewId view, uint32_t imageOffset) {
  if (m_refreshHexView) m_refreshHexView(view, imageOffset);
}

// The first type that fits decides what "text" means: contents, number, caption or title. QWidget
// has to be tried last, because the other widget types would match it too; it serves the tab
// pages, whose text is the title of their tab.
void WindowPresenter::SetControlText(std::string_view control, std::string_view text) {
  QObject* object = Find(control);
  const QString value = ToQString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    // Like the original field: the text is replaced only when it differs.
    if (edit->text() != value) edit->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(value);
  } else if (auto* spin = qobject_cast<QSpinBox*>(object)) {
    bool ok = false;
    const int number = value.toInt(&ok);
    // Text that is no number, such as an empty one, shows the minimum.
    spin->setValue(ok ? number : spin->minimum());
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    group->setTitle(value);
  } else if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(value);
  } else if (auto* page = qobject_cast<QWidget*>(object)) {
    if (QTabWidget* tabs = TabControlOf(page)) tabs->setTabText(tabs->indexOf(page), value);
  }
}

void WindowPresenter::SetControlChecked(std::string_view control, bool checked) {
  // setChecked does not emit clicked, so the handlers wired to the user's clicks do not run.
  if (auto* button = qobject_cast<QAbstractButton*>(Find(control))) button->setChecked(checked);
}

void WindowPresenter::SetControlVisible(std::string_view control, bool visible) {
  QObject* object = Find(control);
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setVisible(visible);
  } else if (auto* widget = qobject_cast<QWidget*>(object)) {
    if (QTabWidget* tabs = TabControlOf(widget)) {
      // A page is shown or hidden through its tab, since the tab widget itself controls which page
      // is visible.
      tabs->setTabVisible(tabs->indexOf(widget), visible);
    } else {
      widget->setVisible(visible);
    }
  }
}

void WindowPresenter::SetControlEnabled(std::string_view control, bool enabled) {
  QObject* object = Find(control);
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setEnabled(enabled);
  } else if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->setEnabled(enabled);
  }
}

// For a radio group an index out of range, such as -1, leaves the present choice, while a combo
// box takes -1 as no selection.
void WindowPresenter::SetItemIndex(std::string_view control, int index) {
  QObject* object = Find(control);
  if (auto* group = qobject_cast<QGroupBox*>(object)) {
    const QList<QRadioButton*> items = RadioItems(group);
    if (index >= 0 && index < items.size()) items[index]->setChecked(true);
  } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
    combo->setCurrentIndex(index);
  }
}

void WindowPresenter::ShowPage(std::string_view page) {
  if (auto* widget = qobject_cast<QWidget*>(Find(page))) {
    if (QTabWidget* tabs = TabControlOf(widget)) tabs->setCurrentWidget(widget);
  }
}

void WindowPresenter::RefreshOptionPage(OptionPage page) {
  if (m_optionPageShown) m_optionPageShown(page);
}

void WindowPresenter::SetFocus(std::string_view control) {
  if (auto* widget = qobject_cast<QWidget*>(Find(control))) widget->setFocus(Qt::OtherFocusReason);
}

void WindowPresenter::SetPortList(const std::vector<std::string>& ports, int selected,
                                  std::string_view text) {
  auto* combo = qobject_cast<QComboBox*>(Find("ComboBoxCOM"));
  if (combo == nullptr) return;
  // Clearing and refilling move the current index, which would otherwise be signalled as if a port
  // had been chosen.
  const QSignalBlocker block(combo);
  combo->clear();
  for (const std::string& port : ports) combo->addItem(QString::fromStdString(port));
  combo->setPlaceholderText(ToQString(text));
  // With selected at -1 the box shows the placeholder text set above.
  combo->setCurrentIndex(selected);
}

}  // namespace tarkon
