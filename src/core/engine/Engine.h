// The engine: the one object that owns the job and runs every operation of the system as
// request and reply. Every input is a method call (a user command, a control change, a chunk
// of received bytes, a 10 ms tick); every output goes through the Link, the Presenter (what is
// shown) and the event sink (what happened).
// Method names follow the window's handlers and routines, so a front end wires each control to
// the method of the same name.
//
// Where the methods live (src/core/engine/):
// - Engine.cpp: construction, FormShow, ResetJobState, SelectShownRange, the window's handlers
// - ChipChange.cpp: family switch, chip choice, MCUNameEditChange, option-page refreshes
// - OptionPageSetup.cpp: SetupStm8OptionPages, SetupStm32OptionPages
// - Connection.cpp: port list, connection, identification, the receive path
// - Resync.cpp: the link's resynchronisation after a reply went missing
// - Settings.cpp: the settings controls and CollectSettings
// - SerialNumber.cpp: the serial-number controls, WriteSerialToImage, AdvanceSerial
// - Commands.cpp: the operation commands and their preconditions
// - OperationOwnership.cpp: busy refusals, Launch, RequestStop, the level-2 consent
// - OperationProgress.cpp: an operation's start, gauge, end, result line and Timer1Timer
// - RequestSenders.cpp: the Send... requests and steps
// - ReplySequencing.cpp: HandleReply, DispatchReply and each operation's reply handler
// - ReadBack.cpp: comparing and storing what the chip sends back, the views' refresh
// - Questions.cpp: Ask, AnswerQuestion and the work held while a question is open
// - ChipCompare.cpp: CompareWithChip1Click, reading the chip into an image of its own
// - JobSnapshot.cpp: TakeJob, a copy of another engine's job for a programmer of a station
// The file and project commands are free functions over an Engine (DataFiles.h, ProjectFile.h:
// FileCommands.cpp, ObjectFileLoad.cpp, AreaFileLoads.cpp, DataFileSaves.cpp, ProjectFile.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Controls.h"
#include "core/base/EngineEvents.h"
#include "core/base/JobState.h"
#include "core/base/Language.h"
#include "core/base/Link.h"
#include "core/base/Operation.h"
#include "core/base/Presenter.h"
#include "core/link/ConfigBlock.h"

namespace tarkon {

// Why a command that would change the job, the chip or the link does nothing during a run.
inline constexpr const char* kBusyRefusal = "操作进行中：结束前不能更改任务、芯片或连接。";
// Why an operation does not start: no programmer to send it to.
inline constexpr const char* kConnectProgrammer = "请连接好设备！";
// The level-2 question was answered no.
inline constexpr const char* kNothingSent = ">已取消：没有向编程器发送任何数据。";

class Engine {
 public:
  Engine(Link& link, Presenter& presenter, EngineEvents& events, uint32_t randomSeed = 0x1D2C3B4Au);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  JobState& job() { return m_job; }
  const JobState& job() const { return m_job; }
  Controls& controls() { return m_controls; }
  const Controls& controls() const { return m_controls; }
  Presenter& presenter() { return m_presenter; }
  EngineEvents& events() { return m_events; }
  Link& link() { return m_link; }

  // The language of every text the engine shows from now on (log lines, messages, status
  // panels, captions it sets). Texts already shown stay as they are; files and the programmer
  // see the same bytes in every language.
  void SetLanguage(Language language) { m_language = language; }
  Language language() const { return m_language; }
  // A text (or the format of one) in the engine's language.
  [[gnu::format_arg(2)]] const char* Tr(const char* chinese) const {
    return Translate(m_language, chinese);
  }

  // ---- Start-up and the window ----
  // Start-up: job state at its start values, the family's option defaults, the port list and a
  // first connection attempt (none when connect is false: the ports go to a station).
  void FormShow(bool connect = true);
  void ResetJobState();
  void SelectShownRange();
  // Space or Enter typed anywhere in the window starts an automatic run.
  void FormKeyPress(char key);
  void SpdBtnExitClick();
  void FormClose();

  // ---- Family and chip ----
  // Checks the family's radio button; like a click it runs the family switch when the
  // selection changes, or when force is set (a project file replays the click).
  void SelectFamily(bool stm8, bool force = false);
  void RadioButtonSTM8xClick();
  void RadioButtonSTM32xClick();
  // The chip dialog's OK for the family in ChipDialogFamily: writes the choice into the job,
  // puts the name into MCUNameEdit (running the chip change when it differs) and sets the size
  // labels.
  void ApplyChipDialogChoice(int seriesPosition, int chipPosition, const std::string& editText);
  // Chooses a catalogue chip of the current family by name (letter case ignored), as the
  // dialog does when the chip is highlighted and confirmed. False when no chip has the name.
  bool ChooseChip(std::string_view name);
  // MCUNameEdit receives a text; the chip change runs only when it differs from the shown text.
  void SetMcuName(const std::string& name);
  void MCUNameEditChange();
  void SetupStm8OptionPages();
  void SetupStm32OptionPages();
  void RefreshStm8OptionPage();
  void RefreshStm32OptionPage();

  // ---- A station: one editing engine, one engine per programmer ----
  // Takes the job of the editing engine: chip, loaded data and images, option bytes, settings
  // controls and a level-2 consent given for these option bytes. This engine's link, its
  // operation state and its counters stay its own. Refused (false) while this engine is busy.
  bool TakeJob(const Engine& editor);
  // The job is out with other engines (a station's round runs it on their programmers): while
  // held, this engine is busy as during an operation of its own, so every command that would
  // change the job, the chip or the link is refused, and the front ends grey them.
  void HoldJob(bool held);
  bool jobHeld() const { return m_jobHeld; }
  // The question an operation that writes the job's option bytes asks first, when they set read
  // protection level 2 and no consent was given for them; empty when none is needed.
  std::string PermanentLockQuestion() const;
  // For a front end that asks the level-2 question itself, answered before ask returns (a
  // station, once before its round): asks only when the option bytes need it, the engine paused
  // meanwhile. True when nothing needed asking or the answer was yes (the consent is then
  // given); false after the log says nothing was sent.
  bool ConfirmPermanentLock(const std::function<bool(const std::string& question)>& ask);
  // Counts chips passed elsewhere for this job (a station's programmers) in the online counter.
  void SetOnlineCount(int32_t count);
  // Closes the link and forgets the connection: the port goes to someone else (a station).
  void Disconnect();

  // ---- Programmer link ----
  void FreshBtnClick();
  void BitBtnFindDevClick();
  void SelectPort(int index);  // the user picks an entry of ComboBoxCOM
  // A refresh selects this port when it is listed, else the last entry: a front end sets the
  // port used last (or one named on its command line) for the start-up connection.
  void SetPreferredPort(std::string port) { m_preferredPort = std::move(port); }
  const std::vector<std::string>& ports() const { return m_ports; }
  int selectedPort() const { return m_selectedPort; }
  void SendIdentify();
  void SPCommReceiveData(std::span<const uint8_t> chunk);
  void SPCommReceiveError();
  void SPCommRequestHangup();
  void Timer1Timer();

  // ---- Settings controls ----
  void ChkBoxAutoClick();
  void CheckBoxCtrlClick();
  void SelectRadioGpVolt(int item);  // runs RadioGpVoltClick when the selection changes
  void RadioGpVoltClick();
  void RadioGroupBitFClick();
  void VfyChkBoxClick();
  void CheckBoxSNClick();
  void SNOrderChkClick();
  void ChkBoxSNDPClick();
  // A chip is chosen and, when needsData, an object file loaded; otherwise a box says which is
  // missing. What every operation checks of the job before the programmer.
  bool JobReady(bool needsData);
  // Copies the settings controls into the job. False (after showing why) when a field holds no
  // integer: the command stops before anything is sent.
  bool CollectSettings();

  // ---- Operation commands ----
  void AutoSpdBtnClick();
  void SpdBtnDownLoadClick();
  void SpdBtnBlankChkClick();
  void SpdBtnEraseClick();
  void SpdBtnProgClick();
  void SpdBtnVerifyClick();
  void ReadOptionByte1Click();
  void SpdBtnWrtOPBClick();
  void WriteOTPMemory1Click();
  void VerifyOTPMemory1Click();
  void ReadChipMemory1Click();
  void ReadSTM32xChipID1Click();
  void ShowOptionByte1Click();
  // Reads the whole chip (flash, and the EEPROM or OTP data the job holds) into an image of
  // its own and reports every byte that differs from the job; the job's images stay as they
  // are. Asks nothing; fails with the verification's result code when any byte differs.
  void CompareWithChip1Click();

  // ---- Serial number ----
  void WriteSerialToImage(uint8_t isStm32);
  void ReportChipImage(bool numbered);
  void AdvanceSerial();
  // Puts an online serial number into SNEdit, in the form the decimal setting asks for, and
  // reports it: a front end that hands out the numbers itself (a journal, a gang run) calls it
  // before the run collects its settings.
  void SetSerialNumber(uint32_t value);

  // ---- Requests (core/link builds each from the job into TxFrame; these write it) ----
  void SendChipCommand(uint8_t code, uint16_t argument);
  void SendProgramBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart);
  void SendOtpBlock(uint8_t lowArgument);
  void SendOptionBytes();
  void SendDownloadBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart);
  void SendDownloadEepBlock(uint16_t argument);
  void SendConfigBlock(uint8_t command, uint16_t argument);
  void SendReadStep();
  void SendDownloadStep();
  void SendProgramStep();

  // ---- Questions: the engine's one pause ----
  // The answer to the open question (Presenter::AskQuestion); ignored when none is open. The
  // held operation goes on from where it stopped, and what the line delivered meanwhile is
  // handled in order.
  void AnswerQuestion(bool yes);
  // True while a question is open: the operation waits, received bytes and receive errors are
  // held, the 10 ms ticks do nothing (the reply timeout does not count) and no operation
  // command starts. A hang-up is never held: it ends the run and withdraws the question.
  bool QuestionOpen() const { return m_openQuestion.has_value() || m_synchronousQuestions > 0; }

  // Pauses the engine as for an open question while a caller asks one that is answered before
  // it returns (the project loader's relocation question and its file dialog, a level-2 warning
  // on an option page: their nested event loop would otherwise let the timer and received bytes
  // run on). Held work goes on when the last hold ends.
  class QuestionHold {
   public:
    explicit QuestionHold(Engine& engine) : m_engine(engine) { ++m_engine.m_synchronousQuestions; }
    ~QuestionHold() {
      const EntryScope entry(m_engine);
      --m_engine.m_synchronousQuestions;
      m_engine.ReleaseHeldWork();
    }
    QuestionHold(const QuestionHold&) = delete;
    QuestionHold& operator=(const QuestionHold&) = delete;

   private:
    Engine& m_engine;
  };

  // ---- The running operation owns the job ----
  // From an operation's start (its level-2 question and the link's resynchronisation included)
  // to its end: every command that would change the job, the chip or the link is refused
  // meanwhile. Front ends follow it through EngineEvents::OnBusyChanged.
  bool Busy() const {
    return m_job.OperationActive != 0 || QuestionOpen() || m_resync != Resync::Idle || m_jobHeld;
  }
  // A job-changing command calls this first: while busy it says why in the status bar and
  // returns true, and the command does nothing.
  bool RefuseWhileBusy();
  // Ends the running operation as a failure once the reply to the request in flight is in
  // (closing the window, a signal): nothing more is sent. An open question of the operation is
  // withdrawn at once. OnBusyChanged(false) says when it has ended.
  void RequestStop();
  // The user confirmed, on the option page, read protection level 2 for the option bytes the
  // job holds now: a command that writes these very bytes asks no more.
  void GrantPermanentLockConsent();
  // A project replaced the job: a level-2 consent given before belongs to the old one.
  void NoteProjectLoaded() { m_consent.reset(); }

  OperationOutcome outcome() const { return m_outcome; }
  // The result code that ended the last failed operation (0 when none was reported).
  uint8_t lastResultCode() const { return m_lastResultCode; }

  // Gauge state as last set (the presenter shows it).
  int gaugeMaximum() const { return m_gaugeMaximum; }
  int gaugeProgress() const { return m_gaugeProgress; }

 private:
  // Every input that can end an operation runs inside one: the finished event of an operation
  // that ended during the call is sent when the outermost call returns, after the work that
  // followed the end (storing a read, the result line) is done.
  class EntryScope {
   public:
    explicit EntryScope(Engine& engine) : m_engine(engine) { ++m_engine.m_entryDepth; }
    ~EntryScope() {
      if (--m_engine.m_entryDepth == 0) m_engine.SendPendingFinish();
    }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

   private:
    Engine& m_engine;
  };
  // The finished event of the operation that has just ended, sent when the input's call ends.
  void QueueFinish();
  void SendPendingFinish();

  // Receive path and reply sequencing.
  void DropLink();
  uint8_t HandleIdentifyReply();
  void ReportProgrammerStatus();
  uint8_t HandleReply();
  void DispatchReply(uint8_t code);
  void StartProgress(uint16_t maximum);
  void EndOperation(bool failed);
  void EndOperationAs(OperationOutcome outcome);
  // The receive path after the bytes are in RxBuffer: handles every complete frame unless a
  // question opens.
  void ReceiveBytes(std::span<const uint8_t> chunk);
  void HandleReceived();
  void ReceiveError();
  // Asks a question (the answer may come from inside the call) and goes on after the answer.
  void Ask(Question question, const std::string& text);
  void ContinueAfterAnswer(Question question, bool yes);
  void ReleaseHeldWork();
  // The operation ended under its question: the box is withdrawn unanswered, and the
  // differences still to show and the bytes held for it go.
  void AbandonQuestion();
  void AskNextDifference();
  void Fail(uint8_t code);
  void ReportResult(uint8_t code);
  void SetProgress(int progress);
  void SetGaugeMaximum(int maximum);

  void ChainErase();
  void ChainProgram();
  void ChainVerify();
  void ChainWriteOptions();
  void ChainReadChipId();
  void CountAutomaticRun();

  void DownloadReply(uint8_t code);
  void AdvanceDownload();
  void AdvanceDownloadL1();
  void EraseReply(uint8_t code);
  void BlankCheckReply(uint8_t code);
  void ProgramReply(uint8_t code);
  void VerifyReply(uint8_t code);
  void EndVerify();
  // Compares rowCount image rows from firstRow with the reply's data. When they differ, the
  // differences of the first differing row are asked about one by one and the operation fails
  // after the last answer; true then.
  bool CompareImageRows(uint32_t firstRow, uint32_t rowCount, const char* format, MemoryArea area);
  // Reports what a comparison saw (m_seen) to the event sink.
  void ReportDifferencesSeen(bool wholeChip);
  // Stores read rows into MainImage and redraws the rows of `view` that show them.
  void StoreImageRows(uint32_t firstRow, uint32_t rowCount, HexViewId view);
  void CompareFlashBlock();
  void CompareEepBlock();
  void CompareOtp(uint8_t code);
  void ReadReply(uint8_t code);
  void StoreFlashBlock();
  void StoreEepBlock();
  void StoreOtp();
  void WriteOptionReply(uint8_t code);
  void ReadOptionReply(uint8_t code);
  void ChipIdReply(uint8_t code);
  void WriteOtpReply(uint8_t code);
  void CompareReply(uint8_t code);
  void AdvanceCompare();
  void FinishCompare();
  // The areas a compare reads besides the flash: those a verification compares.
  bool CompareReadsEep() const;
  bool CompareReadsOtp() const;

  // Payload of the reply in TxPacket, checked against the length a data reply must carry: a
  // short one ends the operation as a damaged packet instead of reading stale bytes.
  bool ReplyCarries(uint16_t bytes);
  std::span<const uint8_t> ReplyPayload() const;

  // Command helpers.
  enum class Needs { Chip, ChipAndData };
  using Start = void (Engine::*)();
  // Starts an operation whose checks have passed: asks for level 2 first when it writes
  // option bytes that set it, resynchronises the link when the last operation ended without
  // its reply, then runs start.
  void Launch(Start start, bool writesOptionBytes);
  void ContinueLaunch();
  // When the line needs resynchronising, starts it and runs command again afterwards: true then.
  bool ResyncFirst(Start command);
  bool PermanentLockConsented() const;
  void StartAutomaticRun();
  void StartDownload();
  void StartWriteOptionBytes();
  // The link after an operation that ended without its reply: the identification request as a
  // marker, every frame before its reply discarded.
  void StartResync();
  void ResyncReceived();
  void ProgrammerLost(LinkLoss reason);
  // Tells the front ends when Busy() has changed since the last call.
  void NoteBusy();
  bool CommandPreconditions(Needs needs);
  bool EepEnabledWithData() const;
  // Writes the first frameLength bytes of TxFrame to the link.
  void Transmit(uint16_t frameLength);
  void ShowFlashView();
  void ShowEepView();
  void ShowSizeLabels();
  // The family switch's part: nothing of the previous chip or file stays on screen.
  void ClearPreviousChipsView();

  Link& m_link;
  Presenter& m_presenter;
  EngineEvents& m_events;
  // The job, with its 2 MB image, is allocated once on the heap so that an Engine fits any
  // stack; m_job names it for the engine's own code.
  std::unique_ptr<JobState> m_jobStorage;
  JobState& m_job;
  Controls m_controls;
  std::vector<std::string> m_ports;
  int m_selectedPort = -1;
  std::string m_preferredPort;
  uint16_t m_replyLength = 0;  // decoded length of the reply in TxPacket
  int m_gaugeMaximum = 100;
  int m_gaugeProgress = 0;
  bool m_gaugeFailed = false;  // the gauge shows the last operation's failure in red
  FillerBytes m_filler;        // the configuration block's filler bytes
  OperationOutcome m_outcome = OperationOutcome::None;
  uint8_t m_lastResultCode = 0;
  Language m_language = Language::Chinese;

  // The open question, an answer given from inside AskQuestion, the differences still to be
  // shown and what the line delivered while a question was open: the bytes, and a receive
  // error behind them (what comes after an error belongs to no request and goes).
  struct PendingDifference {
    DataDifference difference;
    std::string text;
  };
  std::optional<Question> m_openQuestion;
  std::optional<bool> m_earlyAnswer;
  bool m_asking = false;
  int m_synchronousQuestions = 0;
  std::deque<PendingDifference> m_differences;
  // A compare's read of the chip, kept apart from the job's images; the buffer is made by the
  // first compare and kept for the next.
  std::unique_ptr<MainImageBuffer> m_chipImage;
  OtpImageBuffer m_chipOtp{};
  std::vector<DataDifference> m_seen;  // what the last comparison saw
  std::vector<uint8_t> m_heldBytes;
  bool m_heldReceiveError = false;

  int m_entryDepth = 0;
  std::optional<OperationFinished> m_pendingFinish;

  // An operation ended without its reply: a late reply may still be on its way.
  bool m_resyncNeeded = false;
  enum class Resync { Idle, Waiting };
  Resync m_resync = Resync::Idle;
  int m_resyncTicks = 0;
  std::size_t m_resyncDiscardedFrames = 0;
  std::size_t m_resyncDiscardedBytes = 0;
  Start m_launch = nullptr;  // the operation waiting for its question or the resynchronisation
  bool m_stopRequested = false;
  bool m_busyShown = false;
  bool m_jobHeld = false;
  // The option bytes, chip and line a level-2 consent was given for.
  struct Consent {
    OptionImageBuffer image{};
    uint8_t seriesCode = 0;
    uint8_t chipIndex = 0;
    uint8_t isStm32 = 0;
    bool operator==(const Consent&) const = default;
  };
  std::optional<Consent> m_consent;
  Consent CurrentConsentKey() const;
};

}  // namespace tarkon
