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
  if (stm8Family) return job.SeriesCode < 0xE0 ? 128 : 15;
  if (job.SeriesCode >= 0x40) return 10;
  if (job.SeriesCode == 0x20) return 32;
  return 15;
}

}  // namespace

// ---- Gauge and operation state ----

void Engine::SetGaugeMaximum(int maximum) {
  gaugeMaximum_ = maximum;
  presenter_.SetGaugeMaximum(maximum);
  if (gaugeProgress_ > maximum) SetProgress(maximum);
}

void Engine::SetProgress(int progress) {
  gaugeProgress_ = std::clamp(progress, 0, std::max(gaugeMaximum_, 0));
  presenter_.SetGaugeProgress(gaugeProgress_);
  presenter_.OnOperationProgress({job_.OperationCode, gaugeProgress_, gaugeMaximum_});
}

void Engine::StartProgress(uint16_t maximum) {
  job_.OperationPhase = 0;
  job_.BlockIndex = 0;
  job_.RxCount = 0;
  job_.OperationActive = 1;
  // Never more blocks than the family's largest chip has, whatever the job says: a size no
  // chip has would otherwise run the 16-bit block index round and round.
  job_.BlockCount = std::min(job_.FlashSizeKB,
                             CatalogueRanges(job_.IsStm32 ? kFamilyStm32 : kFamilyStm8).flashMaxKB);
  outcome_ = OperationOutcome::Running;
  lastResultCode_ = 0;
  presenter_.OnOperationStarted({job_.OperationCode});
  SetProgress(5);
  presenter_.ShowPage(control::ChipSett);
  SetGaugeMaximum(maximum);
  presenter_.SetGaugeColour(GaugeColour::Blue);
}

void Engine::EndOperation(bool failed) {
  EndOperationAs(failed ? OperationOutcome::Failed : OperationOutcome::Succeeded);
}

void Engine::EndOperationAs(OperationOutcome outcome) {
  const bool failed = outcome != OperationOutcome::Succeeded;
  job_.OperationActive = 0;
  outcome_ = outcome;
  if (failed) {
    presenter_.SetGaugeColour(GaugeColour::Red);
  } else {
    presenter_.SetGaugeColour(GaugeColour::Blue);
    if (job_.OperationCode == kOpDownload) presenter_.AppendLog(">下载操作成功！");
  }
  SetProgress(gaugeMaximum_);
  presenter_.OnOperationFinished(
      {job_.OperationCode, outcome_, failed ? lastResultCode_ : uint8_t{0}});
}

void Engine::ReportResult(uint8_t code) {
  if (Accepted(code)) presenter_.Beep();
  presenter_.AppendLog(ResultLine(code, job_.OperationCode));
}

void Engine::Fail(uint8_t code) {
  lastResultCode_ = code;
  EndOperation(true);
  ReportResult(code);
}

void Engine::Timer1Timer() {
  // An open question holds the operation: its time does not count.
  if (!job_.OperationActive || questionOpen()) return;
  const uint8_t code = job_.OperationCode;
  if (code == kOpErase || code == kOpBlankCheck || code == kOpWriteOptions ||
      code == kOpReadOptions) {
    SetProgress(gaugeProgress_ + 1);
  }
  --job_.ReplyTimeout;
  if (job_.ReplyTimeout <= 0) {
    presenter_.AppendLog(code == kOpDownload ? ">编程器1 ：操作超时！" : ">芯片 ：操作超时！");
    EndOperationAs(OperationOutcome::TimedOut);
  }
}

// ---- Receiving ----

std::span<const uint8_t> Engine::ReplyPayload() const {
  const std::size_t length = replyLength_ >= 10 ? replyLength_ - 10U : 0;
  return std::span<const uint8_t>(job_.TxPacket.data() + kPayloadOffset, length);
}

bool Engine::ReplyCarries(uint16_t bytes) {
  const uint16_t declared = ReadU16(job_.TxPacket, 6);
  if (declared >= bytes && ReplyPayload().size() >= bytes) return true;
  // A data reply without its data: stale buffer contents must never be compared or stored.
  Fail(kStatusDamaged);
  return false;
}

uint8_t Engine::HandleReply() {
  const uint8_t status = ExtractFrame(job_.RxBuffer, job_.RxCount, job_.TxPacket, replyLength_);
  if (status != 0) {
    Fail(status);
    return status;
  }
  DispatchReply(CheckReply(job_.TxPacket, replyLength_));
  return 0;
}

void Engine::DispatchReply(uint8_t code) {
  switch (job_.OperationCode) {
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
      job_.OperationActive = 0;
      break;
  }
}

// ---- Steps chained during an automatic run ----

void Engine::ChainErase() {
  job_.OperationCode = kOpErase;
  job_.ReplyTimeout = 1000;
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubErase);
}

void Engine::ChainProgram() {
  job_.OperationCode = kOpProgram;
  StartProgress(job_.FlashSizeKB);
  SendProgramStep();
}

void Engine::ChainVerify() {
  job_.OperationCode = kOpVerify;
  StartProgress(job_.FlashSizeKB);
  SendReadStep();
}

void Engine::ChainWriteOptions() {
  presenter_.AppendLog(">芯片 ：写Option Byte......");
  job_.OperationCode = kOpWriteOptions;
  job_.ReplyTimeout = 300;
  StartProgress(500);
  SendOptionBytes();
}

// ---- Download ----

void Engine::DownloadReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  if (IsStm32L1(job_.SeriesCode)) {
    AdvanceDownloadL1();
  } else {
    AdvanceDownload();
  }
}

void Engine::AdvanceDownload() {
  if (job_.OperationPhase == 0) {
    job_.BlockIndex = 0;
    job_.OperationPhase = EepEnabledWithData() ? 1 : 2;
    SendDownloadStep();
  } else if (job_.OperationPhase == 1) {
    job_.OperationPhase = 2;
    job_.BlockIndex = 0;
    SendDownloadStep();
  } else {
    job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
    if (job_.BlockIndex < job_.BlockCount) {
      SendDownloadStep();
    } else {
      EndOperation(false);
    }
  }
  SetProgress(job_.BlockIndex + 1);
}

void Engine::AdvanceDownloadL1() {
  if (job_.OperationPhase == 0) {
    job_.BlockIndex = 0;
    job_.OperationPhase = 2;
    SendDownloadStep();
    SetProgress(1);
  } else if (job_.OperationPhase == 2) {
    job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
    SetProgress(job_.BlockIndex + 1);
    if (job_.BlockIndex < job_.BlockCount) {
      SendDownloadStep();
    } else if (controls_.EnWrtEep) {
      job_.OperationPhase = 1;
      job_.BlockIndex = 0;
      SendDownloadEepBlock(job_.BlockCount);
    } else {
      EndOperation(false);
    }
  } else {
    job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
    if (static_cast<uint32_t>(job_.BlockIndex) * 1024U < job_.EepSize) {
      SendDownloadEepBlock(static_cast<uint16_t>(job_.BlockCount + job_.BlockIndex));
    } else {
      EndOperation(false);
    }
    SetProgress(job_.BlockCount + job_.BlockIndex + 1);
  }
}

// ---- Erase and blank check ----

void Engine::EraseReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  presenter_.AppendLog(">芯片 ：擦除芯片操作成功！");
  if (job_.AutoRunActive) {
    presenter_.AppendLog(">芯片 ：开始芯片编程...");
    ChainProgram();
  } else {
    EndOperation(false);
  }
}

void Engine::BlankCheckReply(uint8_t code) {
  if (Accepted(code)) {
    presenter_.AppendLog(">芯片 ：芯片为空！");
    if (job_.AutoRunActive) {
      presenter_.AppendLog(">芯片 ：开始芯片编程...");
      ChainProgram();
    } else {
      EndOperation(false);
    }
  } else if (code == kResultNotBlank) {
    presenter_.AppendLog(">芯片 ：芯片不为空！");
    if (job_.AutoRunActive) {
      presenter_.AppendLog(">芯片 ：芯片擦除......");
      ChainErase();
    } else {
      EndOperation(true);
    }
  } else if ((code == kResultWriteProtected || code == kResultReadProtected) &&
             job_.AutoRunActive) {
    presenter_.AppendLog(">芯片 ：芯片已保护，擦除芯片...");
    ChainErase();
  } else {
    Fail(code);
  }
}

// ---- Program ----

void Engine::ProgramReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  if (job_.OperationPhase == 0) {
    job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
    SetProgress(job_.BlockIndex + 1);
    if (job_.BlockIndex < job_.BlockCount) return SendProgramStep();
    job_.BlockIndex = 0;
    if (IsStm32F2F4(job_)) {
      if (controls_.EnWrtEep) {
        job_.OperationPhase = 1;
        presenter_.AppendLog(">芯片 ：写OTP Memory！");
        return SendProgramStep();
      }
    } else if (EepEnabledWithData()) {
      job_.OperationPhase = 1;
      presenter_.AppendLog(">芯片 ：写EEP Data！");
      SendProgramStep();
      SetGaugeMaximum(job_.EepSize / 1024);
      job_.ReplyTimeout = 500;
      SetProgress(3);
      return;
    }
  } else {
    job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
    SetProgress(job_.BlockIndex + 3);
    if (job_.BlockIndex < job_.EepSize / 1024) return SendProgramStep();
  }
  presenter_.AppendLog(">芯片 ：编程操作成功！");
  if (job_.AutoRunActive) {
    presenter_.AppendLog(">芯片 ：开始Flash数据校验......");
    ChainVerify();
  } else {
    EndOperation(false);
  }
}

// ---- Verify ----

// A verification that found no difference: an automatic run writes the option bytes next.
void Engine::EndVerify() {
  if (job_.AutoRunActive) {
    ChainWriteOptions();
  } else {
    EndOperation(false);
  }
}

void Engine::VerifyReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (job_.OperationPhase == 0) {
    CompareFlashBlock();
  } else if (IsStm32F2F4Code(job_.SeriesCode)) {
    CompareOtp(kResultSuccess);
  } else {
    CompareEepBlock();
  }
}

bool Engine::CompareImageRows(uint32_t firstRow, uint32_t rowCount, const char* format) {
  const uint32_t mask = ImageRowMask(job_.IsStm32 != 0);
  const uint8_t* reply = job_.TxPacket.data() + kPayloadOffset;
  // Each difference of the first row that holds one is shown, until the user says No.
  differences_.clear();
  for (uint32_t i = 0; i < rowCount && differences_.empty(); ++i) {
    const uint32_t offset = ((firstRow + i) & mask) * 16;
    for (uint32_t j = 0; j < 16; ++j) {
      const uint8_t chip = reply[16 * i + j];
      const uint8_t image = job_.MainImage[offset + j];
      if (chip == image) continue;
      differences_.push_back({{offset + j, image, chip}, Format(format, offset + j, image, chip)});
    }
  }
  if (differences_.empty()) return false;
  AskNextDifference();
  return true;
}

void Engine::AskNextDifference() {
  const PendingDifference next = differences_.front();
  differences_.pop_front();
  presenter_.OnDataDifference(next.difference);
  Ask(Question::ShowNextDifference, next.text);
}

// ---- Questions ----

void Engine::Ask(Question question, const std::string& text) {
  openQuestion_ = question;
  earlyAnswer_.reset();
  asking_ = true;
  presenter_.AskQuestion(question, text);
  asking_ = false;
  if (!earlyAnswer_) return;  // answered later, through AnswerQuestion
  const bool yes = *earlyAnswer_;
  earlyAnswer_.reset();
  openQuestion_.reset();
  ContinueAfterAnswer(question, yes);
}

void Engine::AnswerQuestion(bool yes) {
  if (!openQuestion_) return;
  if (asking_) {
    // Answered from inside AskQuestion: Ask goes on once the presenter has returned.
    earlyAnswer_ = yes;
    return;
  }
  const Question question = *openQuestion_;
  openQuestion_.reset();
  ContinueAfterAnswer(question, yes);
  ReleaseHeldWork();
}

void Engine::ContinueAfterAnswer(Question question, bool yes) {
  switch (question) {
    case Question::ShowNextDifference:
      if (yes && !differences_.empty()) return AskNextDifference();
      differences_.clear();
      Fail(kResultDataDiffer);
      break;
  }
}

void Engine::StoreImageRows(uint32_t firstRow, uint32_t rowCount, HexViewId view) {
  const uint32_t mask = ImageRowMask(job_.IsStm32 != 0);
  for (uint32_t i = 0; i < rowCount; ++i) {
    std::memcpy(job_.MainImage.data() + ((firstRow + i) & mask) * 16,
                job_.TxPacket.data() + kPayloadOffset + 16 * i, 16);
  }
  // The view follows the read as it goes: the rows it shows of this block are redrawn (two
  // rows a call), the rest of the view is left alone.
  for (uint32_t i = 0; i < rowCount; i += 2) {
    presenter_.RefreshHexViewRows(view, ((firstRow + i) & mask) * 16);
  }
}

void Engine::CompareFlashBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const bool stm32 = job_.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  const uint32_t first = (ImageRowOf(job_.ChipFlashStart, stm32) + 64U * job_.BlockIndex) & mask;
  // Every row of the block is compared, to the last row of the largest flash.
  // A difference ends the verification after its questions.
  if (CompareImageRows(first, kRowsPerBlock,
                       "Chip 1: Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X")) {
    return;
  }

  job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
  SetProgress(job_.BlockIndex + 1);
  if (job_.BlockIndex < job_.BlockCount) return SendReadStep();
  job_.BlockIndex = 0;
  if (IsStm32F2F4(job_)) {
    if (controls_.EnWrtEep) {
      job_.OperationPhase = 1;
      return SendReadStep();
    }
  } else if (EepEnabledWithData()) {
    presenter_.AppendLog(">芯片 ：Flash数据校验成功！");
    job_.OperationPhase = 1;
    job_.BlockIndex = 0;
    SetGaugeMaximum(job_.EepSize / 1024);
    SetProgress(3);
    presenter_.AppendLog(">芯片 ：开始EEP数据校验......");
    return SendReadStep();
  }
  presenter_.AppendLog(">芯片 ：Flash数据校验成功！");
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
  const EepRows rows = CurrentEepRows(job_);
  if (CompareImageRows(rows.first, rows.end - rows.first,
                       "Chip 1:Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X")) {
    return;
  }

  job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
  SetProgress(job_.BlockIndex + 3);
  if (job_.BlockIndex < job_.EepSize / 1024) return SendReadStep();
  presenter_.AppendLog(">芯片 ：EEP数据校验成功！");
  EndVerify();
}

void Engine::CompareOtp(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (!ReplyCarries(kOtpImageSize)) return;
  const uint8_t* reply = job_.TxPacket.data() + kPayloadOffset;
  // Every difference of the OTP data is shown, until the user says No.
  differences_.clear();
  for (uint32_t i = 0; i < kOtpImageSize; ++i) {
    if (reply[i] == job_.OtpImage[i]) continue;
    differences_.push_back({{kOtpBase + i, job_.OtpImage[i], reply[i]},
                            Format("Chip 1: OTP Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                                   kOtpBase + i, job_.OtpImage[i], reply[i])});
  }
  if (!differences_.empty()) return AskNextDifference();
  presenter_.AppendLog(">芯片 ：Flash数据校验成功！");
  EndVerify();
}

// ---- Read chip memory ----

void Engine::ReadReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (job_.OperationPhase == 0) {
    StoreFlashBlock();
  } else if (IsStm32F2F4(job_)) {
    StoreOtp();
  } else {
    StoreEepBlock();
  }
}

void Engine::ShowFlashAndEepViews() {
  if (job_.IsStm32) {
    ShowStm32FlashView(job_, presenter_, job_.RangeStart, job_.RangeEnd);
  } else {
    ShowStm8FlashView(job_, presenter_, job_.RangeStart, job_.RangeEnd);
  }
}

void Engine::StoreFlashBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  StoreImageRows((job_.IsStm32 ? 0U : 0x800U) + 64U * job_.BlockIndex, kRowsPerBlock,
                 HexViewId::Flash);
  job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
  SetProgress(job_.BlockIndex + 1);
  if (job_.BlockIndex < job_.BlockCount) return SendReadStep();

  presenter_.AppendLog(">芯片 ：Main Flash读取成功！");
  if (job_.EepSize != 0) {
    job_.BlockIndex = 0;
    job_.OperationPhase = 1;
    return SendReadStep();
  }
  EndOperation(false);
  if (!job_.OtpLoaded) {
    job_.OtpLoaded = 1;
    job_.ObjectLoaded = 1;
    ShowFlashAndEepViews();
    ReportRangesAndChecksums(job_, presenter_, job_.RangeStart, job_.RangeEnd);
  }
}

void Engine::StoreEepBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const EepRows rows = CurrentEepRows(job_);
  StoreImageRows(rows.first, rows.end - rows.first, HexViewId::Eep);
  job_.BlockIndex = static_cast<uint16_t>(job_.BlockIndex + 4);
  if (static_cast<uint32_t>(job_.BlockIndex) * 1024U < job_.EepSize) return SendReadStep();

  presenter_.AppendLog(">芯片 ：读取EEP数据成功！");
  EndOperation(false);
  if (!job_.OtpLoaded) {
    job_.OtpLoaded = 1;
    job_.ObjectLoaded = 1;
    ShowFlashAndEepViews();
    ReportRangesAndChecksums(job_, presenter_, job_.RangeStart, job_.RangeEnd);
    const auto first = static_cast<int32_t>(job_.ChipEepStart);
    const auto last = static_cast<int32_t>(job_.ChipEepEnd);
    if (job_.IsStm32) {
      ShowStm32EepView(job_, presenter_, first, last);
    } else {
      ShowStm8EepView(job_, presenter_, first, last);
    }
  }
}

void Engine::StoreOtp() {
  if (!ReplyCarries(kOtpImageSize)) return;
  std::memcpy(job_.OtpImage.data(), job_.TxPacket.data() + kPayloadOffset, kOtpImageSize);
  presenter_.AppendLog(">芯片 ：读取OTP数据成功！");
  EndOperation(false);
  if (!job_.OtpLoaded) {
    job_.OtpLoaded = 1;
    job_.EepCheck = GetDorlinCheckSum(job_.OtpImage, 0, kOtpImageSize - 1);
    job_.EepSum = NegatedByteSum(job_.OtpImage, 0, kOtpImageSize - 1);
    presenter_.AppendLog(Format(">OTP Data CheckSum  = 0x%04X", job_.EepSum));
    ShowStm32FlashView(job_, presenter_, job_.RangeStart, job_.RangeEnd);
    ShowStm32EepView(job_, presenter_, static_cast<int32_t>(job_.ChipEepStart),
                     static_cast<int32_t>(job_.ChipEepEnd));
  }
}

// ---- Option bytes, chip ID, OTP ----

void Engine::WriteOptionReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  presenter_.AppendLog(">芯片 ：写Option Byte操作成功！");
  EndOperation(false);
  if (job_.AutoRunActive) {
    AdvanceSerial();
    ++job_.OnlineCount;
    presenter_.SetStatusPanel(3, Format("联机计数器：%d", job_.OnlineCount));
  }
}

void Engine::ReadOptionReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  const bool stm8 = controls_.RadioButtonSTM8x;
  if (!ReplyCarries(OptionReadBackLength(job_, stm8))) return;
  EndOperation(false);
  StoreOptionReadBack(job_, stm8, ReplyPayload(), presenter_);
  ShowOptionByte1Click();
}

void Engine::ChipIdReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (!ReplyCarries(12)) return;
  std::string uid;
  for (std::size_t i = 0; i < 12; ++i) uid += Format("%02x ", job_.TxPacket[kPayloadOffset + i]);
  presenter_.AppendLog(Format(">芯片 ：UID=%s", uid.c_str()));
  EndOperation(false);
}

void Engine::WriteOtpReply(uint8_t code) {
  if (!Accepted(code)) return Fail(code);
  presenter_.AppendLog(">芯片 ：写OTP数据操作成功！");
  EndOperation(false);
}

}  // namespace tarkon
