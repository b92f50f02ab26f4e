// Data that comes back from the chip: a verification compares it with the images and asks
// about each difference, a read stores it into the images and redraws what shows it.
#include <algorithm>
#include <cstring>
#include "core/base/Checksums.h"
#include "core/base/ControlNames.h"
#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/engine/ReadBlocks.h"
#include "core/image/MemoryImage.h"
#include "core/image/RangeReport.h"
#include "core/image/Views.h"
#include "core/link/Protocol.h"
#include "core/link/ResultCodes.h"

namespace tarkon {
namespace {

// The payload starts right after the 16-bit length that ReplyCarries reads at offset 6 of the
// reply.
constexpr std::size_t kPayloadOffset = 8;

}  // namespace

// Returns true when a difference was found and a question opened. The presenter may answer while
// AskNextDifference is still running, and a No fails the operation, so after true the caller must
// return without touching the operation. The caller must also have checked with ReplyCarries that
// the reply holds rowCount rows, since nothing here bounds the reads.
bool Engine::CompareImageRows(uint32_t firstRow, uint32_t rowCount, const char* format,
                              MemoryArea area) {
  const bool stm32 = m_job.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  const uint8_t* reply = m_job.TxPacket.data() + kPayloadOffset;
  // Each difference of the first row that holds one is shown, until the user says No.
  m_differences.clear();
  m_seen.clear();
  // The condition is tested between rows, so a row with differences is scanned to its end, giving
  // at most 16 entries, and later rows are not looked at.
  for (uint32_t i = 0; i < rowCount && m_differences.empty(); ++i) {
    const uint32_t offset = ((firstRow + i) & mask) * 16;
    for (uint32_t j = 0; j < 16; ++j) {
      const uint8_t chip = reply[16 * i + j];
      const uint8_t image = m_job.MainImage[offset + j];
      if (chip == image) continue;
      // The box names the image offset, as it always has; the event the chip's address.
      const uint32_t address = (stm32 ? kStm32FlashBase : 0U) + offset + j;
      m_seen.push_back({address, image, chip, area});
      m_differences.push_back({m_seen.back(), Format(format, offset + j, image, chip)});
    }
  }
  if (m_differences.empty()) return false;
  // Listeners get the list before the first question, since an answer can end the operation at
  // once.
  ReportDifferencesSeen(false);
  AskNextDifference();
  return true;
}

void Engine::ReportDifferencesSeen(bool wholeChip) {
  m_events.OnDifferencesSeen({m_job.OperationCode, m_seen, wholeChip});
}

// Uses the same masked row numbers as CompareImageRows, so a read stores a row where a
// verification would look for it. The caller must have checked the reply's length.
void Engine::StoreImageRows(uint32_t firstRow, uint32_t rowCount, HexViewId view) {
  const uint32_t mask = ImageRowMask(m_job.IsStm32 != 0);
  for (uint32_t i = 0; i < rowCount; ++i) {
    std::memcpy(m_job.MainImage.data() + ((firstRow + i) & mask) * 16,
                m_job.TxPacket.data() + kPayloadOffset + 16 * i, 16);
  }
  // The view follows the read as it goes: the rows it shows of this block are redrawn (two
  // rows a call), the rest of the view is left alone.
  for (uint32_t i = 0; i < rowCount; i += 2) {
    // The offset is masked like the copies above: firstRow 0x800 with i at 2 redraws from offset
    // 0x8020.
    m_presenter.RefreshHexViewRows(view, ((firstRow + i) & mask) * 16);
  }
}

// Handles one flash reply of a verification and picks what follows: the next block, the OTP or
// EEPROM part, or the end. When ReplyCarries returns false it has already failed the operation, so
// a plain return is enough.
void Engine::CompareFlashBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const bool stm32 = m_job.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  // BlockIndex counts units of 1024 bytes, 64 rows each: index 4 lies 256 rows, or 4096 bytes,
  // after the flash start.
  const uint32_t first = (ImageRowOf(m_job.ChipFlashStart, stm32) + 64U * m_job.BlockIndex) & mask;
  // Every row of the block is compared, to the last row of the largest flash.
  // A difference ends the verification after its questions.
  if (CompareImageRows(first, kRowsPerBlock,
                       "Chip 1: Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                       MemoryArea::Flash)) {
    return;
  }

  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  SetProgress(m_job.BlockIndex + 1);
  if (m_job.BlockIndex < m_job.BlockCount) return SendReadStep();
  m_job.BlockIndex = 0;
  // On this line phase 1 reads the OTP data, whose reply VerifyReply hands to CompareOtp, and the
  // success line is left to that method. Without EnWrtEep, control falls through to the success
  // line below.
  if (IsStm32F2F4(m_job)) {
    if (m_controls.EnWrtEep) {
      m_job.OperationPhase = 1;
      return SendReadStep();
    }
  } else if (EepEnabledWithData()) {
    m_presenter.AppendLog(Tr(">芯片 ：Flash数据校验成功！"));
    // The phase is set before sending because SendReadStep picks the command by it and VerifyReply
    // routes the answer by it.
    m_job.OperationPhase = 1;
    m_job.BlockIndex = 0;
    SetGaugeMaximum(m_job.EepSize / 1024);
    SetProgress(3);
    m_presenter.AppendLog(Tr(">芯片 ：开始EEP数据校验......"));
    return SendReadStep();
  }
  m_presenter.AppendLog(Tr(">芯片 ：Flash数据校验成功！"));
  EndVerify();
}

// Reads BlockIndex, so callers take the rows before advancing it. An EEPROM under 4096 bytes fits
// one block and ends at the row of the address after ChipEepEnd: 2048 bytes from row r end at r +
// 128.
EepRows CurrentEepRows(const JobState& job) {
  const bool stm32 = job.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  const uint32_t first = (ImageRowOf(job.ChipEepStart, stm32) + 64U * job.BlockIndex) & mask;
  const uint32_t end =
      job.EepSize >= 4096 ? first + kRowsPerBlock : ImageRowOf(job.ChipEepEnd + 1, stm32);
  // A block never carries more than 256 rows.
  return {first, std::min(end, first + kRowsPerBlock)};
}

void Engine::CompareEepBlock() {
  // A full block is required even where CurrentEepRows then selects fewer rows.
  if (!ReplyCarries(kDataBlockLength)) return;
  const EepRows rows = CurrentEepRows(m_job);
  if (CompareImageRows(rows.first, rows.end - rows.first,
                       "Chip 1:Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                       MemoryArea::Eeprom)) {
    return;
  }

  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  SetProgress(m_job.BlockIndex + 3);
  // With 8192 bytes the first reply moves the index to 4, and 4 < 8 requests another block; the
  // second moves it to 8 and the walk ends.
  if (m_job.BlockIndex < m_job.EepSize / 1024) return SendReadStep();
  m_presenter.AppendLog(Tr(">芯片 ：EEP数据校验成功！"));
  EndVerify();
}

// Serves a separate OTP verification as well as the second phase of a chip verification, where
// VerifyReply has already checked the code and passes kResultSuccess.
void Engine::CompareOtp(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  if (!ReplyCarries(kOtpImageSize)) return;
  const uint8_t* reply = m_job.TxPacket.data() + kPayloadOffset;
  // Every difference of the OTP data is shown, until the user says No.
  m_differences.clear();
  m_seen.clear();
  // The whole OTP image is scanned here, not just up to the first differing row; the questions
  // then take the entries from the queue one at a time.
  for (uint32_t i = 0; i < kOtpImageSize; ++i) {
    if (reply[i] == m_job.OtpImage[i]) continue;
    m_seen.push_back({kOtpBase + i, m_job.OtpImage[i], reply[i], MemoryArea::Otp});
    m_differences.push_back(
        {m_seen.back(), Format("Chip 1: OTP Buffer Address 0x%08X = 0x%02X, Chip = 0x%02X",
                               kOtpBase + i, m_job.OtpImage[i], reply[i])});
  }
  if (!m_differences.empty()) {
    ReportDifferencesSeen(false);
    return AskNextDifference();
  }
  m_presenter.AppendLog(Tr(">芯片 ：Flash数据校验成功！"));
  EndVerify();
}

void Engine::ShowFlashView() {
  if (m_job.IsStm32) {
    ShowStm32FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
  } else {
    ShowStm8FlashView(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd);
  }
}

void Engine::ShowEepView() {
  const auto first = static_cast<int32_t>(m_job.ChipEepStart);
  const auto last = static_cast<int32_t>(m_job.ChipEepEnd);
  if (m_job.IsStm32) {
    ShowStm32EepView(m_job, m_presenter, first, last);
  } else {
    ShowStm8EepView(m_job, m_presenter, first, last);
  }
}

void Engine::StoreFlashBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  // STM32 flash starts at image row 0, STM8 flash at row 0x800, which is byte offset 0x8000. For
  // an STM8, index 4 therefore gives row 0x900.
  StoreImageRows((m_job.IsStm32 ? 0U : 0x800U) + 64U * m_job.BlockIndex, kRowsPerBlock,
                 HexViewId::Flash);
  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  SetProgress(m_job.BlockIndex + 1);
  if (m_job.BlockIndex < m_job.BlockCount) return SendReadStep();

  m_presenter.AppendLog(Tr(">芯片 ：Main Flash读取成功！"));
  if (m_job.EepSize != 0) {
    // Flash and EEPROM share BlockIndex, and SendReadStep sends it as the argument, so it must
    // restart at 0.
    m_job.BlockIndex = 0;
    m_job.OperationPhase = 1;
    return SendReadStep();
  }
  EndOperation(false);
  // With OtpLoaded already set, the rows redrawn by StoreImageRows are all that this read updates
  // in the view.
  if (!m_job.OtpLoaded) {
    m_job.OtpLoaded = 1;
    m_job.ObjectLoaded = 1;
    ShowFlashView();
    ReportRangesAndChecksums(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd, m_language);
  }
}

void Engine::StoreEepBlock() {
  if (!ReplyCarries(kDataBlockLength)) return;
  const EepRows rows = CurrentEepRows(m_job);
  StoreImageRows(rows.first, rows.end - rows.first, HexViewId::Eep);
  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  // The index is scaled to bytes: after the first block it is 4, so 2048 bytes end here, while
  // 8192 bytes need one more block.
  if (static_cast<uint32_t>(m_job.BlockIndex) * 1024U < m_job.EepSize) return SendReadStep();

  m_presenter.AppendLog(Tr(">芯片 ：读取EEP数据成功！"));
  EndOperation(false);
  if (!m_job.OtpLoaded) {
    m_job.OtpLoaded = 1;
    m_job.ObjectLoaded = 1;
    ShowFlashView();
    ReportRangesAndChecksums(m_job, m_presenter, m_job.RangeStart, m_job.RangeEnd, m_language);
    ShowEepView();
  }
}

// ReadReply comes here for the second phase on the F2/F4 line, so the STM32 views are called
// directly. A single reply carries the whole OTP image.
void Engine::StoreOtp() {
  if (!ReplyCarries(kOtpImageSize)) return;
  std::memcpy(m_job.OtpImage.data(), m_job.TxPacket.data() + kPayloadOffset, kOtpImageSize);
  m_presenter.AppendLog(Tr(">芯片 ：读取OTP数据成功！"));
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

}  // namespace tarkon
