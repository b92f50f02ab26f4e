// A presenter and event sink that records what the core shows and reports, for tests.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/EngineEvents.h"
#include "core/base/Presenter.h"

namespace tarkon::testing {

// Takes the place of the user interface: what the core shows or reports is kept in public fields
// for a test to read, and the test's prepared answers are played back. Messages and events are
// appended in order of arrival, while controls, panels, gauge and ports keep just their latest
// state. A compare question is answered through a callback, a yes/no question by the return value.
// Nothing here empties the lists, so a test with several runs must clear them or remember where a
// run began, as LogFrom allows.
class RecordingPresenter : public Presenter, public EngineEvents {
 public:
  std::vector<std::string> log;
  std::vector<std::string> information;
  std::vector<std::string> questions;   // the compare boxes, in order
  std::vector<Question> questionKinds;  // what each of them asked
  std::vector<std::string> statusMessages;
  int withdrawals = 0;
  std::vector<bool> busyChanges;
  // Used up from the front, one for each question answered here.
  std::deque<bool> answers;  // their answers; Yes when none is queued
  // Where answers go (the engine's AnswerQuestion); a bench sets it. While holdAnswers is set,
  // questions stay open until the test answers them itself.
  std::function<void(bool)> answerQuestion;
  // Questions are still recorded while this is set, and the queued answers stay untouched.
  bool holdAnswers = false;
  std::vector<DataDifference> differences;
  std::vector<DataDifference> seen;  // what the last comparison saw, all at once
  bool seenWholeChip = false;
  std::vector<ProgrammerConnected> connections;
  std::vector<ProgrammerLost> losses;
  std::vector<OperationStarted> started;
  std::vector<OperationFinished> finished;
  std::vector<ChipIdRead> chipIds;
  std::function<void()> onFinished;  // runs as each finished event arrives
  std::vector<FileReport> filesLoaded;
  std::vector<FileReport> filesRefused;
  // Asked before an automatic run collects its settings; unset: the run goes ahead.
  std::function<bool()> automaticRunStarting;
  std::vector<std::string> yesNoQuestions;
  std::deque<bool> yesNoAnswers;  // No when none is queued
  int beeps = 0;
  // The gauge as the progress events left it.
  int gaugeMaximum = 0;
  int gaugeProgress = 0;
  bool gaugeFailed = false;
  bool gaugeEnabled = false;
  std::vector<SerialNumberChanged> serialNumbers;
  // Keyed by panel number; a panel that was never set has no entry.
  std::map<int, std::string> statusPanels;
  // std::less<> lets a test look up a control by string_view or literal without building a string.
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, bool, std::less<>> visible;
  std::map<std::string, bool, std::less<>> enabled;
  std::map<std::string, bool, std::less<>> checked;
  std::map<std::string, int, std::less<>> itemIndex;
  // Empty until the view is first shown, which lets a test tell never shown from shown with a
  // default layout.
  std::optional<HexViewLayout> flashView;  // HexViewer as last shown
  std::optional<HexViewLayout> eepView;    // EEPDataView as last shown
  std::vector<std::pair<HexViewId, uint32_t>> refreshedRows;
  std::vector<OptionPage> optionPages;
  std::vector<std::string> ports;
  // Stays -1 until the first SetPortList.
  int selectedPort = -1;
  std::string portText;

  void AppendLog(std::string_view line) override { log.emplace_back(line); }
  bool AutomaticRunStarting() override {
    return automaticRunStarting ? automaticRunStarting() : true;
  }
  void ShowInformation(std::string_view text) override { information.emplace_back(text); }
  // Records the question first, so it can be checked even when nobody answers. Otherwise the
  // answer is given before this method returns, so answerQuestion runs while the caller is still
  // inside its call to AskQuestion.
  void AskQuestion(Question question, std::string_view text) override {
    questionKinds.push_back(question);
    questions.emplace_back(text);
    if (holdAnswers || !answerQuestion) return;
    bool answer = true;
    if (!answers.empty()) {
      answer = answers.front();
      // Removed before the callback runs: if the answer leads straight to another question, that
      // nested call must find the next answer in the queue, not this one again.
      answers.pop_front();
    }
    answerQuestion(answer);
  }
  void OnDataDifference(const DataDifference& event) override { differences.push_back(event); }
  void OnDifferencesSeen(const DifferencesSeen& event) override {
    // Replaces the earlier comparison's entries instead of adding to them, and copies them so they
    // can be read after the event is gone.
    seen.assign(event.differences.begin(), event.differences.end());
    seenWholeChip = event.wholeChip;
  }
  void WithdrawQuestion() override { ++withdrawals; }
  void ShowStatusMessage(std::string_view text) override { statusMessages.emplace_back(text); }
  void OnBusyChanged(bool busy) override { busyChanges.push_back(busy); }
  void OnProgrammerConnected(const ProgrammerConnected& event) override {
    connections.push_back(event);
  }
  void OnProgrammerLost(const ProgrammerLost& event) override { losses.push_back(event); }
  void OnOperationStarted(const OperationStarted& event) override { started.push_back(event); }
  void OnOperationFinished(const OperationFinished& event) override {
    finished.push_back(event);
    // Runs after the event is stored, so the callback can already read it as finished.back().
    if (onFinished) onFinished();
  }
  void OnChipIdRead(const ChipIdRead& event) override { chipIds.push_back(event); }
  void OnFileLoaded(const FileReport& event) override { filesLoaded.push_back(event); }
  void OnFileRefused(const FileReport& event) override { filesRefused.push_back(event); }
  bool AskYesNo(std::string_view text) override {
    yesNoQuestions.emplace_back(text);
    // The default is No here, the opposite of AskQuestion, so a test must queue a true to let such
    // a step go ahead.
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }
  void Beep() override { ++beeps; }
  // Each event overwrites the one before, so steps in between are lost and a test sees the last
  // numbers. Whether the gauge is enabled is set separately, by SetGaugeEnabled.
  void OnOperationProgress(const OperationProgress& event) override {
    gaugeMaximum = event.maximum;
    gaugeProgress = event.progress;
    gaugeFailed = event.failed;
  }
  void OnSerialNumberChanged(const SerialNumberChanged& event) override {
    serialNumbers.push_back(event);
  }
  void SetGaugeEnabled(bool on) override { gaugeEnabled = on; }
  void SetStatusPanel(int panel, std::string_view text) override {
    statusPanels[panel] = std::string(text);
  }
  // Flash goes to flashView and any other id to eepView; the conditional picks the field that is
  // assigned to.
  void ShowHexView(HexViewId view, const HexViewLayout& layout) override {
    (view == HexViewId::Flash ? flashView : eepView) = layout;
  }
  void RefreshHexViewRows(HexViewId view, uint32_t imageOffset) override {
    refreshedRows.emplace_back(view, imageOffset);
  }
  void RefreshOptionPage(OptionPage page) override { optionPages.push_back(page); }
  void SetControlText(std::string_view control, std::string_view text) override {
    // Creates the entry on first use, so a control name the core misspells shows up as a new key,
    // not as an error.
    texts[std::string(control)] = std::string(text);
  }
  void SetControlChecked(std::string_view control, bool on) override {
    checked[std::string(control)] = on;
  }
  void SetControlVisible(std::string_view control, bool on) override {
    visible[std::string(control)] = on;
  }
  void SetControlEnabled(std::string_view control, bool on) override {
    enabled[std::string(control)] = on;
  }
  void SetItemIndex(std::string_view control, int index) override {
    itemIndex[std::string(control)] = index;
  }
  void SetPortList(const std::vector<std::string>& list, int selected,
                   std::string_view text) override {
    ports = list;
    selectedPort = selected;
    portText = std::string(text);
  }

  // The log lines from index `from` on.
  std::vector<std::string> LogFrom(std::size_t from) const {
    // The start is capped at the log's size, because an iterator past the end would be undefined:
    // with 3 lines, from = 5 gives an empty list.
    return {log.begin() + static_cast<std::ptrdiff_t>(std::min(from, log.size())), log.end()};
  }
  bool Logged(std::string_view line) const {
    for (const auto& l : log) {
      // The whole line must match; a part of it does not count.
      if (l == line) return true;
    }
    return false;
  }
};

}  // namespace tarkon::testing
