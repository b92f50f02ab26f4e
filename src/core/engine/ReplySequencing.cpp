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

// The same offset as in the read-back code: the 16-bit length at offset 6 comes just before the
// payload.
constexpr std::size_t kPayloadOffset = 8;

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

// ---- Receiving ----

std::span<const uint8_t> Engine::ReplyPayload() const {
  // Ten bytes of a frame are not payload: the 8 ahead of it and 2 more. A frame of 4106 bytes
  // carries 4096, and one shorter than 10 gives an empty span instead of a wrapped length.
  const std::size_t length = m_replyLength >= 10 ? m_replyLength - 10U : 0;
  return std::span<const uint8_t>(m_job.TxPacket.data() + kPayloadOffset, length);
}

// Both the length the reply declares and the bytes that really arrived must suffice: a reply
// declaring 4096 in a frame of 1034 bytes carries 1024 and is refused. On false the operation has
// already failed, so callers just return.
bool Engine::ReplyCarries(uint16_t bytes) {
  const uint16_t declared = ReadU16(m_job.TxPacket, 6);
  if (declared >= bytes && ReplyPayload().size() >= bytes) return true;
  // A data reply without its data: stale buffer contents must never be compared or stored.
  Fail(kStatusDamaged);
  return false;
}

// Moves one frame from the receive buffer into TxPacket and sets m_replyLength, which ReplyPayload
// and the handlers rely on. The return value covers the framing alone: it is 0 even when the
// reply's result code makes a handler fail the operation.
uint8_t Engine::HandleReply() {
  const uint8_t status = ExtractFrame(m_job.RxBuffer, m_job.RxCount, m_job.TxPacket, m_replyLength);
  if (status != 0) {
    Fail(status);
    return status;
  }
  // Tested before the dispatch, so the data of a stopped operation's last reply is neither
  // compared nor stored.
  if (m_stopRequested) {
    // The request in flight has its answer; nothing more is sent.
    EndOperation(true);
    m_presenter.AppendLog(Tr(">操作已停止！"));
    return 0;
  }
  DispatchReply(CheckReply(m_job.TxPacket, m_replyLength));
  return 0;
}

// OperationCode decides which handler gets the reply, so whoever sends a request must set it
// first. The Chain methods below do so when one operation follows another.
void Engine::DispatchReply(uint8_t code) {
  switch (m_job.OperationCode) {
    case Operation::Download:
      DownloadReply(code);
      break;
    case Operation::Erase:
      EraseReply(code);
      break;
    case Operation::BlankCheck:
      BlankCheckReply(code);
      break;
    case Operation::Program:
      ProgramReply(code);
      break;
    case Operation::Verify:
      VerifyReply(code);
      break;
    case Operation::ReadMemory:
      ReadReply(code);
      break;
    case Operation::WriteOptions:
      WriteOptionReply(code);
      break;
    case Operation::ReadOptions:
      ReadOptionReply(code);
      break;
    case Operation::ReadChipId:
      ChipIdReply(code);
      break;
    case Operation::WriteOtp:
      WriteOtpReply(code);
      break;
    case Operation::VerifyOtp:
      CompareOtp(code);
      break;
    case Operation::Compare:
      CompareReply(code);
      break;
    default:
      // With no handler for the code, the operation is just marked inactive; EndOperation is not
      // called.
      m_job.OperationActive = 0;
      NoteBusy();
      break;
  }
}

// ---- Steps chained during an automatic run ----

void Engine::ChainErase() {
  m_job.OperationCode = Operation::Erase;
  m_job.ReplyTimeout = 1000;
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubErase);
}

void Engine::ChainProgram() {
  m_job.OperationCode = Operation::Program;
  StartProgress(m_job.FlashSizeKB);
  SendProgramStep();
}

// Follows ProgramReply in an automatic run; when no difference is found, EndVerify goes on to the
// option bytes.
void Engine::ChainVerify() {
  m_job.OperationCode = Operation::Verify;
  StartProgress(m_job.FlashSizeKB);
  SendReadStep();
}

void Engine::ChainReadChipId() {
  m_presenter.AppendLog(Tr(">读取芯片......"));
  m_job.OperationCode = Operation::ReadChipId;
  m_job.ReplyTimeout = 1000;
  StartProgress(500);
  SendChipCommand(kCmdChip, kSubReadChipId);
}

// The chip of an automatic run is done: the next one gets the next number.
void Engine::CountAutomaticRun() {
  AdvanceSerial();
  SetOnlineCount(m_job.OnlineCount + 1);
}

void Engine::SetOnlineCount(int32_t count) {
  m_job.OnlineCount = count;
  m_presenter.SetStatusPanel(3, Format(Tr("联机计数器：%d"), m_job.OnlineCount));
}

void Engine::ChainWriteOptions() {
  m_presenter.AppendLog(Tr(">芯片 ：写Option Byte......"));
  m_job.OperationCode = Operation::WriteOptions;
  m_job.ReplyTimeout = 300;
  StartProgress(500);
  SendOptionBytes();
}

// ---- Download ----

void Engine::DownloadReply(uint8_t code) {
  if (!IsSuccessResult(code)) return Fail(code);
  if (IsStm32L1(m_job.SeriesCode)) {
    AdvanceDownloadL1();
  } else {
    AdvanceDownload();
  }
}

// Phases run 0, 1, 2: configuration block, a single EEPROM block if enabled with data, then flash.
// The phase changes before each send because SendDownloadStep picks the request by it. With a
// BlockCount of 64, flash goes out at indices 0, 4, up to 60, and the reply to the last moves the
// index to 64 and ends the operation.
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

// This line sends flash before EEPROM, so the phases run 0, 2, 1.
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
      // EEPROM blocks are numbered on from the flash: with a BlockCount of 128 their arguments are
      // 128, 132 and so on. SendDownloadEepBlock sets no ReplyTimeout, so the value from the last
      // SendDownloadStep stays.
      SendDownloadEepBlock(m_job.BlockCount);
    } else {
      EndOperation(false);
    }
  } else {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    // BlockIndex restarted at 0 for the EEPROM, and is scaled to bytes here: 4096 bytes are done
    // after one block, since 4 * 1024 is not below 4096.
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
  if (!IsSuccessResult(code)) return Fail(code);
  m_presenter.AppendLog(Tr(">芯片 ：擦除芯片操作成功！"));
  if (m_job.AutoRunActive) {
    m_presenter.AppendLog(Tr(">芯片 ：开始芯片编程..."));
    ChainProgram();
  } else {
    EndOperation(false);
  }
}

// In an automatic run a blank chip skips the erase, and one that is not blank or is protected gets
// it first. Run alone, the check reports a chip that is not blank as a result and ends with
// EndOperation(true), while a protected one goes through Fail.
void Engine::BlankCheckReply(uint8_t code) {
  if (IsSuccessResult(code)) {
    m_presenter.AppendLog(Tr(">芯片 ：芯片为空！"));
    if (m_job.AutoRunActive) {
      m_presenter.AppendLog(Tr(">芯片 ：开始芯片编程..."));
      ChainProgram();
    } else {
      EndOperation(false);
    }
  } else if (code == kResultNotBlank) {
    m_presenter.AppendLog(Tr(">芯片 ：芯片不为空！"));
    if (m_job.AutoRunActive) {
      m_presenter.AppendLog(Tr(">芯片 ：芯片擦除......"));
      ChainErase();
    } else {
      EndOperation(true);
    }
  } else if ((code == kResultWriteProtected || code == kResultReadProtected) &&
             m_job.AutoRunActive) {
    m_presenter.AppendLog(Tr(">芯片 ：芯片已保护，擦除芯片..."));
    ChainErase();
  } else {
    Fail(code);
  }
}

// ---- Program ----

void Engine::ProgramReply(uint8_t code) {
  if (!IsSuccessResult(code)) return Fail(code);
  if (m_job.OperationPhase == 0) {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    SetProgress(m_job.BlockIndex + 1);
    if (m_job.BlockIndex < m_job.BlockCount) return SendProgramStep();
    m_job.BlockIndex = 0;
    if (IsStm32F2F4(m_job)) {
      if (m_controls.EnWrtEep) {
        m_job.OperationPhase = 1;
        m_presenter.AppendLog(Tr(">芯片 ：写OTP Memory！"));
        return SendProgramStep();
      }
    } else if (EepEnabledWithData()) {
      m_job.OperationPhase = 1;
      m_presenter.AppendLog(Tr(">芯片 ：写EEP Data！"));
      SendProgramStep();
      SetGaugeMaximum(m_job.EepSize / 1024);
      // SendProgramStep has just set 1000, so this shorter timeout has to be assigned after the
      // call.
      m_job.ReplyTimeout = 500;
      SetProgress(3);
      return;
    }
  } else {
    m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
    SetProgress(m_job.BlockIndex + 3);
    // An EEPROM of 8192 bytes takes two blocks: 4 < 8 sends the second, and 8 < 8 falls through to
    // the success line.
    if (m_job.BlockIndex < m_job.EepSize / 1024) return SendProgramStep();
  }
  m_presenter.AppendLog(Tr(">芯片 ：编程操作成功！"));
  if (m_job.AutoRunActive) {
    m_presenter.AppendLog(Tr(">芯片 ：开始Flash数据校验......"));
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
    // The code was checked above, so CompareOtp gets kResultSuccess and goes straight to the data.
    CompareOtp(kResultSuccess);
  } else {
    CompareEepBlock();
  }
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

// ---- Option bytes, chip ID, OTP ----

void Engine::WriteOptionReply(uint8_t code) {
  if (!IsSuccessResult(code)) return Fail(code);
  m_presenter.AppendLog(Tr(">芯片 ：写Option Byte操作成功！"));
  if (m_job.AutoRunActive) {
    // The ID is read once the chip holds everything, so a chip whose ID is recorded passed.
    if (m_controls.RecordChipId && m_job.IsStm32) return ChainReadChipId();
    CountAutomaticRun();
  }
  EndOperation(false);
}

void Engine::ReadOptionReply(uint8_t code) {
  if (!IsSuccessResult(code)) return Fail(code);
  const bool stm8 = m_controls.RadioButtonSTM8x;
  if (!ReplyCarries(OptionReadBackLength(m_job, stm8))) return;
  EndOperation(false);
  // ReplyPayload is a view into TxPacket, so no other frame may be extracted into that buffer
  // before this call has read it.
  StoreOptionReadBack(m_job, stm8, ReplyPayload(), m_presenter);
  // The page's fields (the STM8S keys among them) show the bytes now in the image, which a
  // download or a write takes back from them.
  if (stm8) RefreshStm8OptionPage();
  ShowOptionByte1Click();
}

void Engine::ChipIdReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (!ReplyCarries(12)) return;
  ChipIdRead read;
  std::string uid;
  // The 12 bytes checked above must cover read.uid. Each byte adds two hex digits and a space:
  // 0x0A, 0xFF becomes "0a ff ".
  for (std::size_t i = 0; i < read.uid.size(); ++i) {
    read.uid[i] = m_job.TxPacket[kPayloadOffset + i];
    uid += Format("%02x ", read.uid[i]);
  }
  m_presenter.AppendLog(Format(Tr(">芯片 ：UID=%s"), uid.c_str()));
  // The event goes out before CountAutomaticRun advances the serial number, so listeners see the
  // ID while this chip is still the current one.
  m_events.OnChipIdRead(read);
  if (m_job.AutoRunActive) CountAutomaticRun();
  EndOperation(false);
}

// Answers the separate OTP write; OTP data written during programming is answered through
// ProgramReply.
void Engine::WriteOtpReply(uint8_t code) {
  if (!IsSuccessResult(code)) return Fail(code);
  m_presenter.AppendLog(Tr(">芯片 ：写OTP数据操作成功！"));
  EndOperation(false);
}

}  // namespace tarkon
