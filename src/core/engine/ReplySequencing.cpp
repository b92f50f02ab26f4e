// Reply handling: every operation runs as a chain of request and reply. The handler of the
// running operation stores or compares the returned data, sends the next request, chains the
// next step of an automatic run, or ends the operation.
#include <algorithm>
#include <cstring>

#include "core/base/ByteOrder.h"
#include "core/base/Checksums.h"
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/Catalogue.h"
#include "core/chips/CatalogueRanges.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "core/link/ResultCodes.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

constexpr std::size_t kPayloadOffset = 8;
constexpr uint32_t kRowsPerBlock = kDataBlockLength / 16;

bool Accepted(uint8_t code) {
  return code == kResultSuccess || code == kResultSuccessAlt;
}

// Option bytes a read-back reply must carry for the chosen line.
uint16_t OptionReadBackLength(const JobState& job, bool stm8Family) {
  switch (LineOf(!stm8Family, job.SeriesCode)) {
    case ChipLine::Stm8A:
    case ChipLine::Stm8S:
      return 128;
    case ChipLine::Stm32F2F4:
      return 10;
    case ChipLine::Stm32L1:
      return 32;
    default:
      return 15;
  }
}

}  // namespace

// ---- Gauge and operation state ----

void Engine::SetGaugeMaximum(int maximum) {
  m_gaugeMaximum = maximum;
  m_presenter.SetGaugeMaximum(maximum);
  if (m_gaugeProgress > maximum) SetProgress(maximum);
}

void Engine::SetProgress(int progress) {
  m_gaugeProgress = std::clamp(progress, 0, std::max(m_gaugeMaximum, 0));
  m_presenter.SetGaugeProgress(m_gaugeProgress);
  m_presenter.OnOperationProgress({m_job.OperationCode, m_gaugeProgress, m_gaugeMaximum});
}

void Engine::StartProgress(uint16_t maximum) {
  m_job.OperationPhase = 0;
  m_job.BlockIndex = 0;
  m_job.RxCount = 0;
  m_job.OperationActive = 1;
  // Never more blocks than the family's largest chip has, whatever the job says: a size no
  // chip has would otherwise run the 16-bit block index round and round.
  m_job.BlockCount = std::min(
      m_job.FlashSizeKB, CatalogueRanges(m_job.IsStm32 ? kFamilyStm32 : kFamilyStm8).flashMaxKB);
  m_outcome = OperationOutcome::Running;
  m_lastResultCode = 0;
  m_presenter.OnOperationStarted({m_job.OperationCode});
  SetProgress(5);
  m_presenter.ShowPage(control::ChipSett);
  SetGaugeMaximum(maximum);
  m_presenter.SetGaugeColour(GaugeColour::Blue);
}

void Engine::EndOperation(bool failed) {
  EndOperationAs(failed ? OperationOutcome::Failed : OperationOutcome::Succeeded);
}

void Engine::EndOperationAs(OperationOutcome outcome) {
  const bool failed = outcome != OperationOutcome::Succeeded;
  m_job.OperationActive = 0;
  m_outcome = outcome;
  if (failed) {
    m_presenter.SetGaugeColour(GaugeColour::Red);
  } else {
    m_presenter.SetGaugeColour(GaugeColour::Blue);
    if (m_job.OperationCode == kOpDownload) m_presenter.AppendLog(">下载操作成功！");
  }
  SetProgress(m_gaugeMaximum);
  m_presenter.OnOperationFinished(
      {m_job.OperationCode, m_outcome, failed ? m_lastResultCode : uint8_t{0}});
}

void Engine::ReportResult(uint8_t code) {
  if (Accepted(code)) m_presenter.Beep();
  m_presenter.AppendLog(ResultLine(code, m_job.OperationCode));
}

void Engine::Fail(uint8_t code) {
  m_lastResultCode = code;
  EndOperation(true);
  ReportResult(code);
}

void Engine::Timer1Timer() {
  // An open question holds the operation: its time does not count.
  if (!m_job.OperationActive || QuestionOpen()) return;
  const uint8_t code = m_job.OperationCode;
  if (code == kOpErase || code == kOpBlankCheck || code == kOpWriteOptions ||
      code == kOpReadOptions) {
    SetProgress(m_gaugeProgress + 1);
  }
  --m_job.ReplyTimeout;
  if (m_job.ReplyTimeout <= 0) {
    m_presenter.AppendLog(code == kOpDownload ? ">编程器1 ：操作超时！" : ">芯片 ：操作超时！");
    EndOperationAs(OperationOutcome::TimedOut);
  }
}

// ---- Receiving ----

std::span<const uint8_t> Engine::ReplyPayload() const {
  const std::size_t length = m_replyLength >= 10 ? m_replyLength - 10U : 0;
  return std::span<const uint8_t>(m_job.TxPacket.data() + kPayloadOffset, length);
}

bool Engine::ReplyCarries(uint16_t bytes) {
  const uint16_t declared = ReadU16(m_job.TxPacket, 6);
  if (declared >= bytes && ReplyPayload().size() >= bytes) return true;
  // A data reply without its data: stale buffer contents must never be compared or stored.
  Fail(kStatusDamaged);
  return false;
}

uint8_t Engine::HandleReply() {
  const uint8_t status = ExtractFrame(m_job.RxBuffer, m_job.RxCount, m_job.TxPacket, m_replyLength);
  if (status != 0) {
    Fail(status);
    return status;
  }
  DispatchReply(CheckReply(m_job.TxPacket, m_replyLength));
  return 0;
}

void Engine::DispatchReply(uint8_t code) {
  switch (m_job.OperationCode) {
    case kOpDownload:
      DownloadReply(code);
      break;
    case kOpErase:
      EraseReply(code);
      break;
    case kOpBlankCheck:
      BlankCheckReply(code);
      break;
    case kOpProgram:
      ProgramReply(code);
      break;
    case kOpVerify:
      VerifyReply(code);
      break;
    case kOpReadMemory:
      ReadReply(code);
      break;
    case kOpWriteOptions:
      WriteOptionReply(code);
      break;
    case kOpReadOptions:
      ReadOptionReply(code);
      break;
    case kOpReadChipId:
      ChipIdReply(code);
      break;
    case kOpWriteOtp:
      WriteOtpReply(code);
      break;
    case kOpVerifyOtp:
      CompareOtp(code);
      break;
    default:
      m_job.OperationActive = 0;
      break;
  }
}

// ---- Steps chained during an automatic run ----

void Engine::ChainErase() {
  m_job.OperationCode = kOpErase;
  m_job.ReplyTimeout = 1000;
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubErase);
}

void Engine::ChainProgram() {
  m_job.OperationCode = kOpProgram;
  StartProgress(m_job.FlashSizeKB);
  SendProgramStep();
}

void Engine::ChainVerify() {
  m_job.OperationCode = kOpVerify;
  StartProgress(m_job.FlashSizeKB);
  SendReadStep();
}

void Engine::ChainWriteOptions() {
  m_presenter.AppendLog(">芯片 ：写Option Byte......");
  m_job.OperationCode = kOpWriteOptions;
  m_job.ReplyTimeout = 300;
  StartProgress(500);
  SendOptionBytes();
}

// ---- Download ----

void Engine::DownloadReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  if (IsStm32L1(m_job.SeriesCode)) {
    AdvanceDownloadL1();
  } else {
    AdvanceDownload();
  }
}

void Engine::AdvanceDownload() {
  if (m_job.OperationPhase == 0) {
    m_job.BlockIndex = 0;
    m_job.OperationPhase = EepEnabledWithData() ? 1 : 2;
    SendDownloadStep();
  } else if (m_job.OperationPhase == 1) {
    m_job.OperationPhase = 2;
    m_job.BlockIndex = 0;
    SendDownloadStep();
  } else {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    if (m_job.BlockIndex < m_job.BlockCount) {
      SendDownloadStep();
    } else {
      EndOperation(false);
    }
  }
  SetProgress(m_job.BlockIndex + 1);
}

void Engine::AdvanceDownloadL1() {
  if (m_job.OperationPhase == 0) {
    m_job.BlockIndex = 0;
    m_job.OperationPhase = 2;
    SendDownloadStep();
    SetProgress(1);
  } else if (m_job.OperationPhase == 2) {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    SetProgress(m_job.BlockIndex + 1);
    if (m_job.BlockIndex < m_job.BlockCount) {
      SendDownloadStep();
    } else if (m_controls.EnWrtEep) {
      m_job.OperationPhase = 1;
      m_job.BlockIndex = 0;
      SendDownloadEepBlock(m_job.BlockCount);
    } else {
      EndOperation(false);
    }
  } else {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    if (static_cast<uint32_t>(m_job.BlockIndex) * 1024U < m_job.EepSize) {
      SendDownloadEepBlock(static_cast<uint16_t>(m_job.BlockCount + m_job.BlockIndex));
    } else {
      EndOperation(false);
    }
    SetProgress(m_job.BlockCount + m_job.BlockIndex + 1);
  }
}

// ---- Erase and blank check ----

void Engine::EraseReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  m_presenter.AppendLog(">芯片 ：擦除芯片操作成功！");
  if (m_job.AutoRunActive) {
    m_presenter.AppendLog(">芯片 ：开始芯片编程...");
    ChainProgram();
  } else {
    EndOperation(false);
  }
}

void Engine::BlankCheckReply(uint8_t code) {
  if (Accepted(code)) {
    m_presenter.AppendLog(">芯片 ：芯片为空！");
    if (m_job.AutoRunActive) {
      m_presenter.AppendLog(">芯片 ：开始芯片编程...");
      ChainProgram();
    } else {
      EndOperation(false);
    }
  } else if (code == kResultNotBlank) {
    m_presenter.AppendLog(">芯片 ：芯片不为空！");
    if (m_job.AutoRunActive) {
      m_presenter.AppendLog(">芯片 ：芯片擦除......");
      ChainErase();
    } else {
      EndOperation(true);
    }
  } else if ((code == kResultWriteProtected || code == kResultReadProtected) &&
             m_job.AutoRunActive) {
    m_presenter.AppendLog(">芯片 ：芯片已保护，擦除芯片...");
    ChainErase();
  } else {
    Fail(code);
  }
}

// ---- Program ----

void Engine::ProgramReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  if (m_job.OperationPhase == 0) {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    SetProgress(m_job.BlockIndex + 1);
    if (m_job.BlockIndex < m_job.BlockCount) return SendProgramStep();
    m_job.BlockIndex = 0;
    if (IsStm32F2F4(m_job)) {
      if (m_controls.EnWrtEep) {
        m_job.OperationPhase = 1;
        m_presenter.AppendLog(">芯片 ：写OTP Memory！");
        return SendProgramStep();
      }
    } else if (EepEnabledWithData()) {
      m_job.OperationPhase = 1;
      m_presenter.AppendLog(">芯片 ：写EEP Data！");
      SendProgramStep();
      SetGaugeMaximum(m_job.EepSize / 1024);
      m_job.ReplyTimeout = 500;
      SetProgress(3);
      return;
    }
  } else {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    SetProgress(m_job.BlockIndex + 3);
    if (m_job.BlockIndex < m_job.EepSize / 1024) return SendProgramStep();
  }
  m_presenter.AppendLog(">芯片 ：编程操作成功！");
  if (m_job.AutoRunActive) {
    m_presenter.AppendLog(">芯片 ：开始Flash数据校验......");
    ChainVerify();
  } else {
    EndOperation(false);
  }
}

// ---- Verify ----

// A verification that found no difference: an automatic run writes the option bytes next.
void Engine::EndVerify() {
  if (m_job.AutoRunActive) {
    ChainWriteOptions();
  } else {
    EndOperation(false);
  }
}

void Engine::VerifyReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (m_job.OperationPhase == 0) {
    CompareFlashBlock();
  } else if (LineOfCode(m_job.SeriesCode) == ChipLine::Stm32F2F4) {
    CompareOtp(kResultSuccess);
  } else {
    CompareEepBlock();
  }
}

bool Engine::CompareImageRows(uint32_t firstRow, uint32_t rowCount, const char* format) {
  const uint32_t mask = ImageRowMask(m_job.IsStm32 != 0);
  const uint8_t* reply = m_job.TxPacket.data() + kPayloadOffset;
  // Each difference of the first row that holds one is shown, until the user says No.
  m_differences.clear();
  for (uint32_t i = 0; i < rowCount && m_differences.empty(); ++i) {
    const uint32_t offset = ((firstRow + i) & mask) * 16;
    for (uint32_t j = 0; j < 16; ++j) {
      const uint8_t chip = reply[16 * i + j];
      const uint8_t image = m_job.MainImage[offset + j];
      if (chip == image) continue;
      m_differences.push_back({{offset + j, image, chip}, Format(format, offset + j, image, chip)});
    }
  }
  if (m_differences.empty()) return false;
  AskNextDifference();
  return true;
}

void Engine::AskNextDifference() {
  const PendingDifference next = m_differences.front();
  m_differences.pop_front();
  m_presenter.OnDataDifference(next.difference);
  Ask(Question::ShowNextDifference, next.text);
}

// ---- Questions ----

void Engine::Ask(Question question, const std::string& text) {
  m_openQuestion = question;
  m_earlyAnswer.reset();
  m_asking = true;
  m_presenter.AskQuestion(question, text);
  m_asking = false;
  if (!m_earlyAnswer) return;  // answered later, through AnswerQuestion
  const bool yes = *m_earlyAnswer;
  m_earlyAnswer.reset();
  m_openQuestion.reset();
  ContinueAfterAnswer(question, yes);
}

void Engine::AnswerQuestion(bool yes) {
  if (!m_openQuestion) return;
  if (m_asking) {
    // Answered from inside AskQuestion: Ask goes on once the presenter has returned.
    m_earlyAnswer = yes;
    return;
  }
  const Question question = *m_openQuestion;
  m_openQuestion.reset();
  ContinueAfterAnswer(question, yes);
  ReleaseHeldWork();
}

void Engine::ContinueAfterAnswer(Question question, bool yes) {
  switch (question) {
    case Question::ShowNextDifference:
      if (yes && !m_differences.empty()) return AskNextDifference();
      m_differences.clear();
      Fail(kResultDataDiffer);
      break;
  }
}

void Engine::StoreImageRows(uint32_t firstRow, uint32_t rowCount, HexViewId view) {
  const uint32_t mask = ImageRowMask(m_job.IsStm32 != 0);
  for (uint32_t i = 0; i < rowCount; ++i) {
    std::memcpy(m_job.MainImage.data() + ((firstRow + i) & mask) * 16,
                m_job.TxPacket.data() + kPayloadOffset + 16 * i, 16);
  }
  // The view follows the read as it goes: the rows it shows of this block are redrawn (two
  // rows a call), the rest of the view is left alone.
  for (uint32_t i = 0; i < rowCount; i += 2) {
    m_presenter.RefreshHexViewRows(view, ((firstRow + i) & mask) * 16);
  }
}

void Engine::CompareFlashBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const bool stm32 = m_job.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  const uint32_t first = (ImageRowOf(m_job.ChipFlashStart, stm32) + 64U * m_job.BlockIndex) & mask;
  // Every row of the block is compared, to the last row of the largest flash.
  // A difference ends the verification after its questions.
  if (CompareImageRows(first, kRowsPerBlock,
                       "Chip 1: Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X")) {
    return;
  }

  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  SetProgress(m_job.BlockIndex + 1);
  if (m_job.BlockIndex < m_job.BlockCount) return SendReadStep();
  m_job.BlockIndex = 0;
  if (IsStm32F2F4(m_job)) {
    if (m_controls.EnWrtEep) {
      m_job.OperationPhase = 1;
      return SendReadStep();
    }
  } else if (EepEnabledWithData()) {
    m_presenter.AppendLog(">芯片 ：Flash数据校验成功！");
    m_job.OperationPhase = 1;
    m_job.BlockIndex = 0;
    SetGaugeMaximum(m_job.EepSize / 1024);
    SetProgress(3);
    m_presenter.AppendLog(">芯片 ：开始EEP数据校验......");
    return SendReadStep();
  }
  m_presenter.AppendLog(">芯片 ：Flash数据校验成功！");
  EndVerify();
}

namespace {

// First and end (exclusive) image rows of the current EEPROM block.
struct EepRows {
  uint32_t first;
  uint32_t end;
};

EepRows CurrentEepRows(const JobState& job) {
  const bool stm32 = job.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  const uint32_t first = (ImageRowOf(job.ChipEepStart, stm32) + 64U * job.BlockIndex) & mask;
  const uint32_t end =
      job.EepSize >= 4096 ? first + kRowsPerBlock : ImageRowOf(job.ChipEepEnd + 1, stm32);
  // A block never carries more than 256 rows.
  return {first, std::min(end, first + kRowsPerBlock)};
}

}  // namespace

void Engine::CompareEepBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const EepRows rows = CurrentEepRows(m_job);
  if (CompareImageRows(rows.first, rows.end - rows.first,
                       "Chip 1:Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X")) {
    return;
  }

  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  SetProgress(m_job.BlockIndex + 3);
  if (m_job.BlockIndex < m_job.EepSize / 1024) return SendReadStep();
  m_presenter.AppendLog(">芯片 ：EEP数据校验成功！");
  EndVerify();
}

void Engine::CompareOtp(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (!ReplyCarries(kOtpImageSize)) return;
  const uint8_t* reply = m_job.TxPacket.data() + kPayloadOffset;
  // Every difference of the OTP data is shown, until the user says No.
  m_differences.clear();
  for (uint32_t i = 0; i < kOtpImageSize; ++i) {
    if (reply[i] == m_job.OtpImage[i]) continue;
    m_differences.push_back({{kOtpBase + i, m_job.OtpImage[i], reply[i]},
                             Format("Chip 1: OTP Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                                    kOtpBase + i, m_job.OtpImage[i], reply[i])});
  }
  if (!m_differences.empty()) return AskNextDifference();
  m_presenter.AppendLog(">芯片 ：Flash数据校验成功！");
  EndVerify();
}

// ---- Read chip memory ----

void Engine::ReadReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (m_job.OperationPhase == 0) {
    StoreFlashBlock();
  } else if (IsStm32F2F4(m_job)) {
    StoreOtp();
  } else {
    StoreEepBlock();
  }
}

void Engine::ShowFlashAndEepViews() {
  if (m_job.IsStm32) {
    ShowStm32FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
  } else {
    ShowStm8FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
  }
}

void Engine::StoreFlashBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  StoreImageRows((m_job.IsStm32 ? 0U : 0x800U) + 64U * m_job.BlockIndex, kRowsPerBlock,
                 HexViewId::Flash);
  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  SetProgress(m_job.BlockIndex + 1);
  if (m_job.BlockIndex < m_job.BlockCount) return SendReadStep();

  m_presenter.AppendLog(">芯片 ：Main Flash读取成功！");
  if (m_job.EepSize != 0) {
    m_job.BlockIndex = 0;
    m_job.OperationPhase = 1;
    return SendReadStep();
  }
  EndOperation(false);
  if (!m_job.OtpLoaded) {
    m_job.OtpLoaded = 1;
    m_job.ObjectLoaded = 1;
    ShowFlashAndEepViews();
    ReportRangesAndChecksums(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
  }
}

void Engine::StoreEepBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const EepRows rows = CurrentEepRows(m_job);
  StoreImageRows(rows.first, rows.end - rows.first, HexViewId::Eep);
  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  if (static_cast<uint32_t>(m_job.BlockIndex) * 1024U < m_job.EepSize) return SendReadStep();

  m_presenter.AppendLog(">芯片 ：读取EEP数据成功！");
  EndOperation(false);
  if (!m_job.OtpLoaded) {
    m_job.OtpLoaded = 1;
    m_job.ObjectLoaded = 1;
    ShowFlashAndEepViews();
    ReportRangesAndChecksums(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    const auto first = static_cast<int32_t>(m_job.ChipEepStart);
    const auto last = static_cast<int32_t>(m_job.ChipEepEnd);
    if (m_job.IsStm32) {
      ShowStm32EepView(m_job, m_presenter, first, last);
    } else {
      ShowStm8EepView(m_job, m_presenter, first, last);
    }
  }
}

void Engine::StoreOtp() {
  if (!ReplyCarries(kOtpImageSize)) return;
  std::memcpy(m_job.OtpImage.data(), m_job.TxPacket.data() + kPayloadOffset, kOtpImageSize);
  m_presenter.AppendLog(">芯片 ：读取OTP数据成功！");
  EndOperation(false);
  if (!m_job.OtpLoaded) {
    m_job.OtpLoaded = 1;
    m_job.EepCheck = GetDorlinCheckSum(m_job.OtpImage, 0, kOtpImageSize - 1);
    m_job.EepSum = NegatedByteSum(m_job.OtpImage, 0, kOtpImageSize - 1);
    m_presenter.AppendLog(Format(">OTP Data CheckSum  = 0x%04X", m_job.EepSum));
    ShowStm32FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
    ShowStm32EepView(m_job, m_presenter, static_cast<int32_t>(m_job.ChipEepStart),
                     static_cast<int32_t>(m_job.ChipEepEnd));
  }
}

// ---- Option bytes, chip ID, OTP ----

void Engine::WriteOptionReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  m_presenter.AppendLog(">芯片 ：写Option Byte操作成功！");
  EndOperation(false);
  if (m_job.AutoRunActive) {
    AdvanceSerial();
    ++m_job.OnlineCount;
    m_presenter.SetStatusPanel(3, Format("联机计数器：%d", m_job.OnlineCount));
  }
}

void Engine::ReadOptionReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  const bool stm8 = m_controls.RadioButtonSTM8x;
  if (!ReplyCarries(OptionReadBackLength(m_job, stm8))) return;
  EndOperation(false);
  StoreOptionReadBack(m_job, stm8, ReplyPayload(), m_presenter);
  ShowOptionByte1Click();
}

void Engine::ChipIdReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (!ReplyCarries(12)) return;
  std::string uid;
  for (std::size_t i = 0; i < 12; ++i) uid += Format("%02x ", m_job.TxPacket[kPayloadOffset + i]);
  m_presenter.AppendLog(Format(">芯片 ：UID=%s", uid.c_str()));
  EndOperation(false);
}

void Engine::WriteOtpReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  m_presenter.AppendLog(">芯片 ：写OTP数据操作成功！");
  EndOperation(false);
}

}  // namespace tarkon
