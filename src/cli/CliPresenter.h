// What the engine shows, on a console: log lines on stdout, message boxes as errors on
// stderr, the gauge as a progress bar when stdout is a terminal. A data difference aborts the
// operation unless the user is asked (--interactive).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Presenter.h"

namespace tarkon::cli {

class CliPresenter : public Presenter {
 public:
  CliPresenter(bool progressBar, bool interactive);

  void AppendLog(std::string_view line) override;
  void ShowInformation(std::string_view text) override;
  bool AskContinue(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;
  void SetGaugeMaximum(int maximum) override;
  void SetGaugeProgress(int progress) override;
  void SetControlText(std::string_view control, std::string_view text) override;

  // The command line's own lines: a note on stdout, an error on stderr.
  void Note(std::string_view line);
  void Error(std::string_view line);
  // A question for the operator on stderr, without a line end.
  void Prompt(std::string_view text);

  // The progress bar is drawn between these two calls.
  void BeginProgress();
  void EndProgress();

  // While held, message boxes and questions are only recorded: the caller reports them in a
  // line of its own.
  void holdMessages(bool hold) { m_holdMessages = hold; }
  // Message boxes shown since the last call of clearMessages().
  const std::vector<std::string>& messages() const { return m_messages; }
  const std::vector<std::string>& questions() const { return m_questions; }
  // Whether the last difference shown was answered "go on".
  bool lastAnswerContinued() const { return m_lastAnswerContinued; }
  void clearMessages();
  // The first log lines written since markLog() (a loader's reason for a refusal).
  void markLog() { m_linesSinceMark.clear(); }
  const std::vector<std::string>& linesSinceMark() const { return m_linesSinceMark; }
  // The text of InfoPanel as the engine last set it.
  const std::string& infoPanel() const { return m_infoPanel; }

 private:
  void ClearBar();
  void DrawBar();

  bool m_progressBar;
  bool m_interactive;
  bool m_holdMessages = false;
  bool m_barActive = false;
  bool m_barShown = false;
  int m_maximum = 100;
  int m_progress = 0;
  int m_drawnPercent = -1;
  std::vector<std::string> m_messages;
  std::vector<std::string> m_questions;
  bool m_lastAnswerContinued = false;
  std::string m_infoPanel;
  std::vector<std::string> m_linesSinceMark;
};

}  // namespace tarkon::cli
