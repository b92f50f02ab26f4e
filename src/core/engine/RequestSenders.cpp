// Request builders and the step senders that walk a transfer block by block.
#include <algorithm>
#include <cstring>

#include "core/base/ByteOrder.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/image/MemoryImage.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"

namespace tarkon {
namespace {

constexpr std::size_t kDescriptorOffset = 8;
constexpr std::size_t kDataAfterDescriptor = kDescriptorOffset + kJobDescriptorLength;
constexpr uint32_t kRowsPerBlock = kDataBlockLength / 16;

}  // namespace

bool Engine::EepEnabledWithData() const {
  return m_controls.EnWrtEep && m_job.EepSize != 0;
}

void Engine::WriteHeader(uint8_t code, uint16_t argument, uint16_t payloadLength) {
  auto& p = m_job.TxPacket;
  p[0] = code;
  PutU16(p, 1, argument);
  p[3] = kRequestMarker;
  p[4] = m_job.SeriesCode;
  p[5] = m_job.ChipIndex;
  PutU16(p, 6, payloadLength);
}

// Job descriptor at packet offsets 8..71:
//   8  3 zero        | 11 1 0x0B         | 12 1 SeriesCode     | 13 1 ChipIndex
//   14 10 zero       | 24 4 flash bytes  | 28 2 FlashSizeKB    | 30 2 FlashKBCopy
//   32 2 KBUnit      | 34 2 EEPROM size* | 36 1 0 | 37 1 1     | 38 2 EEPROM start (low 16)*
//   40 1 ProgramFlags| 41 1 interface*   | 42 1 PowerResetMode | 43 7 zero
//   50 1 VddSettle   | 51 1 ResetSettle  | 52 4 zero
//   56 FlashCheck, 58 FlashSum, 60 EepCheck, 62 EepSum, 64 OptionCheck, 66 OptionSum, 68 4 zero
// (* only with EEPROM writing on and an EEPROM present; the interface byte then also carries
//    ExtraAreaFlag in its high nibble.)
void Engine::BuildJobDescriptor() {
  auto& p = m_job.TxPacket;
  std::fill(p.begin() + kDescriptorOffset, p.begin() + kDataAfterDescriptor, uint8_t{0});
  const bool eep = EepEnabledWithData();
  p[11] = kRequestMarker;
  p[12] = m_job.SeriesCode;
  p[13] = m_job.ChipIndex;
  PutU32(p, 24, static_cast<uint32_t>(m_job.FlashSizeKB) * 1024U);
  PutU16(p, 28, m_job.FlashSizeKB);
  PutU16(p, 30, m_job.FlashKBCopy);
  PutU16(p, 32, m_job.KBUnit);
  PutU16(p, 34, eep ? m_job.EepSize : 0);
  p[37] = 1;
  PutU16(p, 38, eep ? static_cast<uint16_t>(m_job.ChipEepStart) : 0);
  p[40] = m_job.ProgramFlags;
  p[41] = eep ? static_cast<uint8_t>(m_job.ExtraAreaFlag * 16 + m_job.InterfaceCode)
              : m_job.InterfaceCode;
  p[42] = m_job.PowerResetMode;
  p[50] = m_job.VddSettleTime;
  p[51] = m_job.ResetSettleTime;
  PutU16(p, 56, m_job.FlashCheck);
  PutU16(p, 58, m_job.FlashSum);
  PutU16(p, 60, m_job.EepCheck);
  PutU16(p, 62, m_job.EepSum);
  PutU16(p, 64, m_job.OptionCheck);
  PutU16(p, 66, m_job.OptionSum);
}

// 256 consecutive image rows from firstRow; each row wraps on its own so that no block can
// reach past the image.
void Engine::CopyImageRows(uint32_t firstRow, std::size_t packetOffset) {
  const uint32_t mask = ImageRowMask(m_job.IsStm32 != 0);
  for (uint32_t i = 0; i < kRowsPerBlock; ++i) {
    const uint32_t row = (firstRow + i) & mask;
    std::memcpy(m_job.TxPacket.data() + packetOffset + 16 * i, m_job.MainImage.data() + row * 16,
                16);
  }
}

void Engine::FinishAndSend(uint16_t payloadLength) {
  const uint32_t last = 7U + payloadLength;
  const uint16_t check = CalcPacketCheck(m_job.TxPacket, 0, last);
  PutU16(m_job.TxPacket, last + 1, check);
  const std::span<const uint8_t> packet(m_job.TxPacket.data(), payloadLength + 10U);
  const uint16_t frameLength = EncodeFrame(packet, m_job.TxFrame);
  m_link.Write(std::span<const uint8_t>(m_job.TxFrame.data(), frameLength));
}

void Engine::SendChipCommand(uint8_t code, uint16_t argument) {
  WriteHeader(code, argument, kJobDescriptorLength);
  BuildJobDescriptor();
  FinishAndSend(kJobDescriptorLength);
}

void Engine::SendProgramBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart) {
  constexpr uint16_t length = kJobDescriptorLength + kDataBlockLength;
  WriteHeader(code, blockIndex, length);
  BuildJobDescriptor();
  CopyImageRows(ImageRowOf(areaStart, m_job.IsStm32 != 0) + 64U * blockIndex, kDataAfterDescriptor);
  FinishAndSend(length);
}

void Engine::SendOtpBlock(uint8_t lowArgument) {
  constexpr uint16_t length = kJobDescriptorLength + kOtpImageSize;
  WriteHeader(kCmdProgramEeprom, static_cast<uint16_t>(kOtpArgumentHigh << 8 | lowArgument),
              length);
  BuildJobDescriptor();
  std::memcpy(m_job.TxPacket.data() + kDataAfterDescriptor, m_job.OtpImage.data(), kOtpImageSize);
  FinishAndSend(length);
}

void Engine::SendOptionBytes() {
  constexpr uint16_t length = kJobDescriptorLength + kOptionImageSize;
  WriteHeader(kCmdChip, kSubWriteOptions, length);
  BuildJobDescriptor();
  std::memcpy(m_job.TxPacket.data() + kDataAfterDescriptor, m_job.OptionImage.data(),
              kOptionImageSize);
  FinishAndSend(length);
}

void Engine::SendDownloadBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart) {
  WriteHeader(code, blockIndex, kDataBlockLength);
  CopyImageRows(ImageRowOf(areaStart, m_job.IsStm32 != 0) + 64U * blockIndex, kDescriptorOffset);
  FinishAndSend(kDataBlockLength);
}

void Engine::SendDownloadEepBlock(uint16_t argument) {
  WriteHeader(kCmdDownloadFlash, argument, kDataBlockLength);
  const uint16_t block = static_cast<uint16_t>(argument - m_job.BlockCount);
  CopyImageRows(0x8000U + 64U * block, kDescriptorOffset);
  FinishAndSend(kDataBlockLength);
}

void Engine::SendReadStep() {
  m_job.ReplyTimeout = 300;
  SendChipCommand(m_job.OperationPhase == 0 ? kCmdReadFlash : kCmdReadEeprom, m_job.BlockIndex);
}

void Engine::SendDownloadStep() {
  m_job.ReplyTimeout = 300;
  if (m_job.OperationPhase == 0) {
    SendConfigBlock(kCmdConfigBlock, 0);
  } else if (m_job.OperationPhase == 1) {
    SendDownloadBlock(kCmdDownloadEeprom, m_job.BlockIndex, m_job.ChipEepStart);
  } else {
    SendDownloadBlock(kCmdDownloadFlash, m_job.BlockIndex,
                      m_job.IsStm32 ? kStm32FlashBase : m_job.ChipFlashStart);
  }
}

void Engine::SendProgramStep() {
  m_job.ReplyTimeout = 1000;
  if (m_job.OperationPhase == 0) {
    SendProgramBlock(kCmdProgramFlash, m_job.BlockIndex,
                     m_job.IsStm32 ? kStm32FlashBase : m_job.ChipFlashStart);
  } else if (IsStm32F2F4(m_job)) {
    SendOtpBlock(0);
  } else {
    SendProgramBlock(kCmdProgramEeprom, m_job.BlockIndex, m_job.ChipEepStart);
  }
}

}  // namespace tarkon
