// Compare with the chip: the chip's flash (and the EEPROM or OTP data a verification would
// compare) read block by block into an image of its own, then compared byte by byte with the
// job. Nothing is written to the chip and no question is asked; the job's images, which the
// views, saves, projects and the next run use, stay as they are.
#include <algorithm>
#include <cstring>

#include "core/base/Format.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/engine/ReadBlocks.h"
#include "core/image/MemoryImage.h"
#include "core/link/Protocol.h"
#include "core/link/ResultCodes.h"

namespace tarkon {
namespace {

constexpr std::size_t kPayloadOffset = 8;

}  // namespace

bool Engine::CompareReadsEep() const {
  return !IsStm32F2F4(m_job) && EepEnabledWithData();
}

bool Engine::CompareReadsOtp() const {
  return IsStm32F2F4(m_job) && m_controls.EnWrtEep;
}

void Engine::CompareWithChip1Click() {
  if (!CommandPreconditions(Needs::ChipAndData)) return;
  if (ResyncFirst(&Engine::CompareWithChip1Click)) return;
  if (!m_chipImage) m_chipImage = std::make_unique<MainImageBuffer>();
  m_seen.clear();
  m_job.OperationCode = Operation::Compare;
  m_job.AutoRunActive = 0;
  m_presenter.AppendLog(Tr(">与芯片比较......"));
  const int eepBlocks = CompareReadsEep() ? static_cast<int>((m_job.EepSize + 1023) / 1024) : 0;
  StartProgress(static_cast<uint16_t>(m_job.FlashSizeKB + eepBlocks));
  SendReadStep();
}

void Engine::CompareReply(uint8_t code) {
  if (code != kResultSuccess) return Fail(code);
  const bool stm32 = m_job.IsStm32 != 0;
  const uint32_t mask = ImageRowMask(stm32);
  const uint8_t* reply = m_job.TxPacket.data() + kPayloadOffset;
  if (m_job.OperationPhase == 1 && CompareReadsOtp()) {
    if (!ReplyCarries(kOtpImageSize)) return;
    std::memcpy(m_chipOtp.data(), reply, kOtpImageSize);
    return FinishCompare();
  }
  if (!ReplyCarries(kDataBlockLength)) return;
  uint32_t first = 0;
  uint32_t end = 0;
  if (m_job.OperationPhase == 0) {
    first = (ImageRowOf(m_job.ChipFlashStart, stm32) + 64U * m_job.BlockIndex) & mask;
    end = first + kRowsPerBlock;
  } else {
    const EepRows rows = CurrentEepRows(m_job);
    first = rows.first;
    end = rows.end;
  }
  for (uint32_t row = first; row < end; ++row) {
    std::memcpy(m_chipImage->data() + (row & mask) * 16, reply + 16 * (row - first), 16);
  }
  AdvanceCompare();
}

void Engine::AdvanceCompare() {
  m_job.BlockIndex = static_cast<uint16_t>(m_job.BlockIndex + 4);
  if (m_job.OperationPhase == 0) {
    SetProgress(m_job.BlockIndex + 1);
    if (m_job.BlockIndex < m_job.BlockCount) return SendReadStep();
    if (!CompareReadsEep() && !CompareReadsOtp()) return FinishCompare();
    m_job.OperationPhase = 1;
    m_job.BlockIndex = 0;
    return SendReadStep();
  }
  SetProgress(m_job.FlashSizeKB + m_job.BlockIndex);
  if (static_cast<uint32_t>(m_job.BlockIndex) * 1024U < m_job.EepSize) return SendReadStep();
  FinishCompare();
}

void Engine::FinishCompare() {
  const bool stm32 = m_job.IsStm32 != 0;
  m_seen.clear();
  // Chip addresses in order, so the list is sorted within each area.
  const auto compareArea = [&](uint32_t start, uint32_t bytes, MemoryArea area) {
    for (uint32_t i = 0; i < bytes; ++i) {
      const uint32_t offset = ImageOffsetOf(start + i, stm32);
      const uint8_t image = m_job.MainImage[offset];
      const uint8_t chip = (*m_chipImage)[offset];
      if (image != chip) m_seen.push_back({start + i, image, chip, area});
    }
  };
  compareArea(m_job.ChipFlashStart, m_job.BlockCount * 1024U, MemoryArea::Flash);
  if (CompareReadsEep()) compareArea(m_job.ChipEepStart, m_job.EepSize, MemoryArea::Eeprom);
  if (CompareReadsOtp()) {
    for (uint32_t i = 0; i < kOtpImageSize; ++i) {
      if (m_job.OtpImage[i] == m_chipOtp[i]) continue;
      m_seen.push_back({kOtpBase + i, m_job.OtpImage[i], m_chipOtp[i], MemoryArea::Otp});
    }
  }
  ReportDifferencesSeen(true);
  if (m_seen.empty()) {
    m_presenter.AppendLog(Tr(">芯片 ：芯片数据与文件相同！"));
    EndOperation(false);
    return;
  }
  m_presenter.AppendLog(Format(Tr(">芯片 ：芯片数据与文件有 %zu 个字节不同。"), m_seen.size()));
  Fail(kResultDataDiffer);
}

}  // namespace tarkon
