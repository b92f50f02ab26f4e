// The window's Presenter: everything the engine shows, rendered on the widgets of the form, each
// found by its object name. Boxes and file dialogs are modal. The engine pauses itself under its
// own questions (a difference, a level-2 warning); any other box leaves the line and the timer
// running, and a run going on under it. What happened reaches the window as EngineSignals, not
// here. Tests answer the boxes through a hook instead of a person; without one the real boxes are
// shown.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>

#include "core/base/Presenter.h"

class QAbstractItemModel;
class QLabel;
class QMessageBox;
class QObject;
class QWidget;

namespace tarkon {

// OkCancel: a warning that the user confirms (OK) or withdraws (Cancel). ContinueOrStop: the
// question before the window closes during an operation (true: continue, the default).
enum class BoxKind { Information, Compare, YesNo, OkCancel, ContinueOrStop };
// The answers to the question asked before unsaved changes would be lost.
enum class SaveChoice { Save, Discard, Cancel };
struct FileDialogSetup;

class WindowPresenter : public Presenter {
 public:
  // Answers a box in place of a person: true for OK, Yes or continue.
  using BoxHook = std::function<bool(BoxKind kind, const QString& text)>;
  // Chooses a file in place of the file dialog: the path, or empty for cancel.
  using FileHook = std::function<QString(const QString& title)>;
  // Answers the Save / Discard / Cancel question in place of a person.
  using ChoiceHook = std::function<SaveChoice(const QString& text)>;
  // Types a line in place of a person: the text, or nothing for Cancel.
  using TextHook = std::function<std::optional<QString>(const QString& label)>;

  explicit WindowPresenter(QWidget& window);

  void SetBoxHook(BoxHook hook) { m_boxHook = std::move(hook); }
  void SetQuestionAnswerer(std::function<void(bool yes)> answer) {
    m_answerQuestion = std::move(answer);
  }
  void SetFileHook(FileHook hook) { m_fileHook = std::move(hook); }
  // The option pages: told after each page refresh.
  void SetOptionPageHandler(std::function<void(OptionPage)> handler) {
    m_optionPageShown = std::move(handler);
  }
  void SetChoiceHook(ChoiceHook hook) { m_choiceHook = std::move(hook); }
  void SetTextHook(TextHook hook) { m_textHook = std::move(hook); }
  // The production journal: asked before every automatic run (false: it does not start).
  void SetAutomaticRunGate(std::function<bool()> gate) { m_automaticRunGate = std::move(gate); }
  // The four panels of StatusBar1.
  void SetStatusPanels(std::array<QLabel*, 4> panels) { m_panels = panels; }
  // Where ShowStatusMessage writes: a label of StatusBar1 beside the panels, shown while it
  // holds a message.
  void SetStatusMessageLabel(QLabel* label);
  // Questions of the engine closed without an answer (a box hook sees no close).
  int withdrawnQuestions() const { return m_withdrawnQuestions; }
  // The hexadecimal views' models, once the views have them.
  using HexViewShow = std::function<void(HexViewId, const HexViewLayout&)>;
  using HexViewRefresh = std::function<void(HexViewId, uint32_t)>;
  void SetHexViewHandlers(HexViewShow show, HexViewRefresh refresh) {
    m_showHexView = std::move(show);
    m_refreshHexView = std::move(refresh);
  }

  // While held, information boxes (the engine's and the window's) wait instead of opening: a
  // key that the window handles first must still reach its control whole, and a box opened
  // under its press would take its release.
  void HoldInformationBoxes(bool hold) { m_holdInformation = hold; }
  bool HasHeldBoxes() const { return !m_heldInformation.isEmpty(); }
  // Opens the boxes that waited, in the order they were asked for.
  void ShowHeldBoxes();

  // A modal box as the engine's boxes are shown (used by the window's own boxes too).
  bool Box(BoxKind kind, const QString& text);
  // A modal box with Save, Discard and Cancel.
  SaveChoice AskSaveChanges(const QString& text);
  // A modal box asking for one line of text, shown with value: the text, or nothing for Cancel.
  std::optional<QString> AskText(const QString& label, const QString& value);
  // One of the window's file dialogs: the chosen path or empty.
  QString ChooseFile(const FileDialogSetup& setup);

  // Presenter.
  void AppendLog(std::string_view line) override;
  void ShowInformation(std::string_view text) override;
  // Shown from the event loop once the engine call that asked has returned; the answer goes
  // back through the answerer (Engine::AnswerQuestion).
  void AskQuestion(Question question, std::string_view text) override;
  void WithdrawQuestion() override;
  bool AskYesNo(std::string_view text) override;
  void ShowStatusMessage(std::string_view text) override;
  void Beep() override;
  std::string ChooseObjectFile() override;
  void SetGaugeEnabled(bool enabled) override;
  void SetStatusPanel(int panel, std::string_view text) override;
  void ShowHexView(HexViewId view, const HexViewLayout& layout) override;
  void RefreshHexViewRows(HexViewId view, uint32_t imageOffset) override;
  void SetControlText(std::string_view control, std::string_view text) override;
  void SetControlChecked(std::string_view control, bool checked) override;
  void SetControlVisible(std::string_view control, bool visible) override;
  void SetControlEnabled(std::string_view control, bool enabled) override;
  void SetItemIndex(std::string_view control, int index) override;
  void ShowPage(std::string_view page) override;
  void RefreshOptionPage(OptionPage page) override;
  void SetFocus(std::string_view control) override;
  void SetPortList(const std::vector<std::string>& ports, int selected,
                   std::string_view text) override;
  bool AutomaticRunStarting() override;

  // The control of that name, or null (controls of editor pages not built yet).
  QObject* Find(std::string_view name);

  // Log lines are gathered and appended to InfoMemo in one go when control returns to the event
  // loop (a line at a time lays the text out again for every line: a busy operation logs
  // thousands). Flushes what is waiting now; anything that reads or clears the log calls it.
  void FlushLog();
  // Drops the lines not yet shown (the log is being cleared).
  void DiscardPendingLog() { m_pendingLog.clear(); }

 private:
  // Box, and the real box it shows kept in shown while it is open.
  bool ShowBox(BoxKind kind, const QString& text, QPointer<QMessageBox>* shown);

  QWidget& m_window;
  QHash<QString, QPointer<QObject>> m_controls;
  QStringList m_pendingLog;
  bool m_holdInformation = false;
  QStringList m_heldInformation;
  std::array<QLabel*, 4> m_panels{};
  QPointer<QLabel> m_statusMessage;
  QTimer m_statusMessageTimer;
  // The engine's open question: its number (0: none), and its box while one is shown.
  int m_questionsAsked = 0;
  int m_openQuestion = 0;
  int m_withdrawnQuestions = 0;
  QPointer<QMessageBox> m_questionBox;
  BoxHook m_boxHook;
  std::function<void(bool)> m_answerQuestion;
  FileHook m_fileHook;
  ChoiceHook m_choiceHook;
  TextHook m_textHook;
  HexViewShow m_showHexView;
  HexViewRefresh m_refreshHexView;
  std::function<void(OptionPage)> m_optionPageShown;
  std::function<bool()> m_automaticRunGate;
};

// "0x%0.2x"-style texts reach the widgets as UTF-8.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace tarkon
