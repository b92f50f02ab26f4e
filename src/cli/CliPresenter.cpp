/*
 * Turns engine callbacks into console output and stored values. Text output follows one pattern:
 * ClearBar takes the progress display off the terminal, the line is written, and DrawBar puts the
 * display back, so text and bar never share a line. The display is either a bar of the presenter's
 * own on stdout or one line of a shared ProgressBoard, and ClearBar and DrawBar hide that choice
 * from their callers. Most event handlers only store what they receive for the accessors to
 * return, until ClearEvents or ClearMessages drops it.
 */
#include "cli/CliPresenter.h"

#include "cli/ProgressBoard.h"
#include "journal/Sha256.h"

#include <algorithm>
#include <iostream>

namespace tarkon::cli {
namespace {

constexpr int kBarWidth = 40;

// Takes explicit lengths because a string_view need not end in a null character. The flush after
// each line keeps stdout and stderr output in the order it was written.
void WriteLine(std::FILE* stream, std::string_view prefix, std::string_view line) {
  if (stream == nullptr) return;
  std::fwrite(prefix.data(), 1, prefix.size(), stream);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

CliPresenter::CliPresenter(bool progressBar, bool interactive)
    : m_progressBar(progressBar), m_interactive(interactive) {}

void CliPresenter::AppendLog(std::string_view line) {
  ClearBar();
  WriteLine(m_logStream, m_prefix, line);
  DrawBar();
}

void CliPresenter::Note(std::string_view line) {
  ClearBar();
  WriteLine(m_logStream, m_prefix, line);
  DrawBar();
}

void CliPresenter::Error(std::string_view line) {
  ClearBar();
  // The stored text carries the port prefix but not the program name, which goes to stderr alone.
  m_errors.push_back(m_prefix + std::string(line));
  std::fputs("tarkonst8-cli: ", stderr);
  WriteLine(stderr, m_prefix, line);
  DrawBar();
}

// Leaves the bar cleared, so that it can't overwrite the question while the operator types; the
// caller redraws it.
void CliPresenter::Prompt(std::string_view text) {
  ClearBar();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void CliPresenter::ShowInformation(std::string_view text) {
  m_messages.emplace_back(text);
  if (!m_holdMessages) Error(text);
}

void CliPresenter::AskQuestion(Question question, std::string_view text) {
  if (question == Question::ConfirmPermanentLock) {
    // Only --allow-permanent-lock says yes to level 2, and it answers before the run starts.
    Error(text);
    // The refusal still goes through the callback, and the question is left out of m_questions.
    if (m_answer) m_answer(false);
    return;
  }
  m_questions.emplace_back(text);
  m_lastAnswerContinued = false;
  Error(text);
  bool yes = false;
  if (m_interactive) {
    Prompt("Continue despite the difference? [y/N] ");
    std::string answer;
    // End of input, an empty line or any other spelling, such as "YES", counts as no.
    yes = std::getline(std::cin, answer) &&
          (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes");
    DrawBar();
  }
  // Set before the callback runs, so code reached from it already sees this answer.
  m_lastAnswerContinued = yes;
  // Answered at once: the console waits for its operator, not the engine.
  if (m_answer) m_answer(yes);
}

bool CliPresenter::AskYesNo(std::string_view text) {
  // Questions that would open a file dialog have no answer on a command line.
  if (!m_holdMessages) Error(std::string(text) + " (answered No)");
  return false;
}

void CliPresenter::OnOperationProgress(const OperationProgress& event) {
  m_maximum = event.maximum;
  m_progress = event.progress;
  DrawBar();
}

// A new connection cancels an earlier loss. A loss leaves m_connected set, so both values can be
// present.
void CliPresenter::OnProgrammerConnected(const ProgrammerConnected& event) {
  m_connected = event;
  m_lost.reset();
}

void CliPresenter::OnProgrammerLost(const ProgrammerLost& event) {
  m_lost = event;
}

void CliPresenter::OnOperationStarted(const OperationStarted& event) {
  (void)event;
  m_started = true;
}

void CliPresenter::OnOperationFinished(const OperationFinished& event) {
  m_finished = event;
}

void CliPresenter::OnFileLoaded(const FileReport& event) {
  m_files.push_back(event);
  for (const FileWarning& warning : event.warnings) {
    // Recorded before the stream is tested, so a silenced warning still reaches warnings().
    m_warnings.push_back(m_prefix + warning.text);
    if (m_warningStream == nullptr) continue;
    ClearBar();
    std::fputs("tarkonst8-cli: warning: ", m_warningStream);
    WriteLine(m_warningStream, m_prefix, warning.text);
    DrawBar();
  }
}

void CliPresenter::OnFileRefused(const FileReport& event) {
  m_files.push_back(event);
}

void CliPresenter::OnChipImageReady(const ChipImageReady& event) {
  m_chipImage =
      ChipImage{event.serial, event.flashSum,
                journal::ChipImageSha256({event.flash, event.eeprom, event.otp, event.options})};
}

void CliPresenter::OnChipIdRead(const ChipIdRead& event) {
  m_chipId = event;
}

void CliPresenter::OnDataDifference(const DataDifference& event) {
  m_differences.push_back(event);
}

void CliPresenter::OnDifferencesSeen(const DifferencesSeen& event) {
  m_seen.assign(event.differences.begin(), event.differences.end());
  m_seenWholeChip = event.wholeChip;
}

void CliPresenter::ClearMessages() {
  m_messages.clear();
  m_questions.clear();
  m_lastAnswerContinued = false;
}

// The connection state, m_connected and m_lost, survives this call.
void CliPresenter::ClearEvents() {
  m_started = false;
  m_finished.reset();
  m_files.clear();
  m_chipImage.reset();
  m_chipId.reset();
  m_differences.clear();
  m_seen.clear();
  m_seenWholeChip = false;
}

void CliPresenter::BeginProgress() {
  m_barActive = m_progressBar;
  m_drawnPercent = -1;
  DrawBar();
}

void CliPresenter::EndProgress() {
  // Must come before m_barActive is reset, while the bar may still be on screen.
  ClearBar();
  m_barActive = false;
  if (m_board != nullptr) {
    m_board->Set(m_boardLine, std::nullopt);
    m_board->Draw();
  }
}

void CliPresenter::ClearBar() {
  if (m_board != nullptr) {
    m_board->Clear();
    return;
  }
  if (!m_barShown) return;
  // Returns to the first column and erases to the end of the line.
  std::fputs("\r\033[K", stdout);
  std::fflush(stdout);
  m_barShown = false;
  m_drawnPercent = -1;
}

void CliPresenter::DrawBar() {
  if (!m_barActive) return;
  // At least 1, so a maximum of zero can't cause a division by zero.
  const int maximum = std::max(m_maximum, 1);
  const int percent = std::clamp(m_progress * 100 / maximum, 0, 100);
  if (m_board != nullptr) {
    m_board->Set(m_boardLine, percent);
    m_board->Draw();
    return;
  }
  // Skips the redraw when the percentage on screen would not change.
  if (m_barShown && percent == m_drawnPercent) return;
  // With progress 50 of 200, percent is 25 and filled is 25 * 40 / 100 = 10, giving 10 '#' and 30
  // '.'.
  const int filled = percent * kBarWidth / 100;
  std::string bar = "\r[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  bar += "] " + std::to_string(percent) + "%\033[K";
  std::fputs(bar.c_str(), stdout);
  std::fflush(stdout);
  m_barShown = true;
  m_drawnPercent = percent;
}

}  // namespace tarkon::cli
