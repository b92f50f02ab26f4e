// What the engine shows and reports, on a console: log lines on stdout, message boxes as errors
// on stderr, the gauge's progress events as a progress bar when stdout is a terminal, and the
// other events kept as values for the exit status and the journal. A data difference aborts the
// operation unless the user is asked (--interactive).
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/EngineEvents.h"
#include "core/base/Presenter.h"

namespace tarkon::cli {

class ProgressBoard;

class CliPresenter : public Presenter, public EngineEvents {
 public:
  CliPresenter(bool progressBar, bool interactive);

  void AppendLog(std::string_view line) override;
  void ShowInformation(std::string_view text) override;
  void AskQuestion(Question question, std::string_view text) override;
  bool AskYesNo(std::string_view text) override;
  void OnProgrammerConnected(const ProgrammerConnected& event) override;
  void OnProgrammerLost(const ProgrammerLost& event) override;
  void OnOperationStarted(const OperationStarted& event) override;
  void OnOperationFinished(const OperationFinished& event) override;
  void OnFileLoaded(const FileReport& event) override;
  void OnFileRefused(const FileReport& event) override;
  void OnChipImageReady(const ChipImageReady& event) override;
  void OnChipIdRead(const ChipIdRead& event) override;
  void OnDataDifference(const DataDifference& event) override;
  void OnDifferencesSeen(const DifferencesSeen& event) override;

  // Where the answers to questions go (the engine's AnswerQuestion).
  void SetAnswerQuestion(std::function<void(bool)> answer) { m_answer = std::move(answer); }
  void OnOperationProgress(const OperationProgress& event) override;

  // Where log lines and notes go: stdout, or stderr when stdout carries the JSON document
  // alone; nullptr drops them (info shows its own findings).
  void SetLogStream(std::FILE* stream) { m_logStream = stream; }
  // Put ahead of every log line, note and error: the port's name in a gang run ("[ttyACM0] ").
  void SetPrefix(std::string prefix) { m_prefix = std::move(prefix); }
  // Progress goes to a line of a board shared with other presenters instead of a bar of its
  // own (the board outlives this presenter's use of it).
  void SetBoard(ProgressBoard* board, std::size_t line) {
    m_board = board;
    m_boardLine = line;
  }
  // Every error line written, in order, for the JSON document.
  const std::vector<std::string>& errors() const { return m_errors; }
  // The warnings of the files loaded, in order, for the JSON document. Each is written to
  // stderr as it comes, unless told to go nowhere (info reports its own read's warnings).
  const std::vector<std::string>& warnings() const { return m_warnings; }
  void SetWarningStream(std::FILE* stream) { m_warningStream = stream; }

  // The command line's own lines: a note on stdout (stderr with --json), an error on stderr.
  void Note(std::string_view line);
  void Error(std::string_view line);
  // A question for the operator on stderr, without a line end.
  void Prompt(std::string_view text);

  // The progress bar is drawn between these two calls.
  void BeginProgress();
  void EndProgress();

  // While held, message boxes and questions are only recorded: the caller reports them in a
  // line of its own.
  void HoldMessages(bool hold) { m_holdMessages = hold; }
  // Message boxes shown since the last call of ClearMessages().
  const std::vector<std::string>& messages() const { return m_messages; }
  // The difference questions asked since ClearMessages(), and whether the last one was
  // answered "show the next".
  const std::vector<std::string>& questions() const { return m_questions; }
  bool lastAnswerContinued() const { return m_lastAnswerContinued; }
  void ClearMessages();

  // What the engine reported, as values. ClearEvents() forgets the operation and file events.
  const std::optional<ProgrammerConnected>& connected() const { return m_connected; }
  const std::optional<ProgrammerLost>& lost() const { return m_lost; }
  bool started() const { return m_started; }
  const std::optional<OperationFinished>& finished() const { return m_finished; }
  // The files loaded or refused, in order.
  const std::vector<FileReport>& files() const { return m_files; }
  // The image the running chip was sent: its number, flash checksum and the SHA-256 of every
  // byte it is sent, taken when the engine reported it (the record of a chip describes that
  // chip).
  struct ChipImage {
    std::optional<uint32_t> serial;
    uint16_t flashSum = 0;
    std::string imageSha256;
  };
  const std::optional<ChipImage>& chipImage() const { return m_chipImage; }
  // The running chip's unique ID, when it was read.
  const std::optional<ChipIdRead>& chipId() const { return m_chipId; }
  // The differences the running operation's comparison saw, in order.
  const std::vector<DataDifference>& differences() const { return m_differences; }
  // Every difference the running operation's comparison saw (a verification: those of the
  // first row that differs), and whether that is the whole chip's list.
  const std::vector<DataDifference>& seen() const { return m_seen; }
  bool seenWholeChip() const { return m_seenWholeChip; }
  void ClearEvents();

 private:
  void ClearBar();
  void DrawBar();

  std::FILE* m_logStream = stdout;
  std::string m_prefix;
  ProgressBoard* m_board = nullptr;
  std::size_t m_boardLine = 0;
  std::vector<std::string> m_errors;
  std::vector<std::string> m_warnings;
  std::FILE* m_warningStream = stderr;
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
  std::function<void(bool)> m_answer;
  std::optional<ProgrammerConnected> m_connected;
  std::optional<ProgrammerLost> m_lost;
  bool m_started = false;
  std::optional<OperationFinished> m_finished;
  std::vector<FileReport> m_files;
  std::optional<ChipImage> m_chipImage;
  std::optional<ChipIdRead> m_chipId;
  std::vector<DataDifference> m_differences;
  std::vector<DataDifference> m_seen;
  bool m_seenWholeChip = false;
};

}  // namespace tarkon::cli
