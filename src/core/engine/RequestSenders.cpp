// Request builders and the step senders that walk a transfer block by block.
#include <algorithm>
#include <cstring>

#include "core/base/ByteOrder.h"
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
  return controls_.EnWrtEep && job_.EepSize != 0;
}

void Engine::WriteHeader(uint8_t code, uint16_t argument, uint16_t payloadLength) {
  auto& p = job_.TxPacket;
  p[0] = code;
  PutU16(p, 1, argument);
  p[3] = kRequestMarker;
  p[4] = job_.SeriesCode;
  p[5] = job_.ChipIndex;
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
  auto& p = job_.TxPacket;
  std::fill(p.begin() + kDescriptorOffset, p.begin() + kDataAfterDescriptor, uint8_t{0});
  const bool eep = EepEnabledWithData();
  p[11] = kRequestMarker;
  p[12] = job_.SeriesCode;
  p[13] = job_.ChipIndex;
  PutU32(p, 24, static_cast<uint32_t>(job_.FlashSizeKB) * 1024U);
  PutU16(p, 28, job_.FlashSizeKB);
  PutU16(p, 30, job_.FlashKBCopy);
  PutU16(p, 32, job_.KBUnit);
  PutU16(p, 34, eep ? job_.EepSize : 0);
  p[37] = 1;
  PutU16(p, 38, eep ? static_cast<uint16_t>(job_.ChipEepStart) : 0);
  p[40] = job_.ProgramFlags;
  p[41] =
      eep ? static_cast<uint8_t>(job_.ExtraAreaFlag * 16 + job_.InterfaceCode) : job_.InterfaceCode;
  p[42] = job_.PowerResetMode;
  p[50] = job_.VddSettleTime;
  p[51] = job_.ResetSettleTime;
  PutU16(p, 56, job_.FlashCheck);
  PutU16(p, 58, job_.FlashSum);
  PutU16(p, 60, job_.EepCheck);
  PutU16(p, 62, job_.EepSum);
  PutU16(p, 64, job_.OptionCheck);
  PutU16(p, 66, job_.OptionSum);
}

// 256 consecutive image rows from firstRow; each row wraps on its own so that no block can
// reach past the image.
void Engine::CopyImageRows(uint32_t firstRow, std::size_t packetOffset) {
  const uint32_t mask = ImageRowMask(job_.IsStm32 != 0);
  for (uint32_t i = 0; i < kRowsPerBlock; ++i) {
    const uint32_t row = (firstRow + i) & mask;
    std::memcpy(job_.TxPacket.data() + packetOffset + 16 * i, job_.MainImage.data() + row * 16, 16);
  }
}

void Engine::FinishAndSend(uint16_t payloadLength) {
  const uint32_t last = 7U + payloadLength;
  const uint16_t check = CalcPacketCheck(job_.TxPacket, 0, last);
  PutU16(job_.TxPacket, last + 1, check);
  const std::span<const uint8_t> packet(job_.TxPacket.data(), payloadLength + 10U);
  const uint16_t frameLength = EncodeFrame(packet, job_.TxFrame);
  link_.Write(std::span<const uint8_t>(job_.TxFrame.data(), frameLength));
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
  CopyImageRows(ImageRowOf(areaStart, job_.IsStm32 != 0) + 64U * blockIndex, kDataAfterDescriptor);
  FinishAndSend(length);
}

void Engine::SendOtpBlock(uint8_t lowArgument) {
  constexpr uint16_t length = kJobDescriptorLength + kOtpImageSize;
  WriteHeader(kCmdProgramEeprom, static_cast<uint16_t>(kOtpArgumentHigh << 8 | lowArgument),
              length);
  BuildJobDescriptor();
  std::memcpy(job_.TxPacket.data() + kDataAfterDescriptor, job_.OtpImage.data(), kOtpImageSize);
  FinishAndSend(length);
}

void Engine::SendOptionBytes() {
  constexpr uint16_t length = kJobDescriptorLength + kOptionImageSize;
  WriteHeader(kCmdChip, kSubWriteOptions, length);
  BuildJobDescriptor();
  std::memcpy(job_.TxPacket.data() + kDataAfterDescriptor, job_.OptionImage.data(),
              kOptionImageSize);
  FinishAndSend(length);
}

void Engine::SendDownloadBlock(uint8_t code, uint16_t blockIndex, uint32_t areaStart) {
  WriteHeader(code, blockIndex, kDataBlockLength);
  CopyImageRows(ImageRowOf(areaStart, job_.IsStm32 != 0) + 64U * blockIndex, kDescriptorOffset);
  FinishAndSend(kDataBlockLength);
}

void Engine::SendDownloadEepBlock(uint16_t argument) {
  WriteHeader(kCmdDownloadFlash, argument, kDataBlockLength);
  const uint16_t block = static_cast<uint16_t>(argument - job_.BlockCount);
  CopyImageRows(0x8000U + 64U * block, kDescriptorOffset);
  FinishAndSend(kDataBlockLength);
}

void Engine::SendReadStep() {
  job_.ReplyTimeout = 300;
  SendChipCommand(job_.OperationPhase == 0 ? kCmdReadFlash : kCmdReadEeprom, job_.BlockIndex);
}

void Engine::SendDownloadStep() {
  job_.ReplyTimeout = 300;
  if (job_.OperationPhase == 0) {
    SendConfigBlock(kCmdConfigBlock, 0);
  } else if (job_.OperationPhase == 1) {
    SendDownloadBlock(kCmdDownloadEeprom, job_.BlockIndex, job_.ChipEepStart);
  } else {
    SendDownloadBlock(kCmdDownloadFlash, job_.BlockIndex,
                      job_.IsStm32 ? kStm32FlashBase : job_.ChipFlashStart);
  }
}

void Engine::SendProgramStep() {
  job_.ReplyTimeout = 1000;
  if (job_.OperationPhase == 0) {
    SendProgramBlock(kCmdProgramFlash, job_.BlockIndex,
                     job_.IsStm32 ? kStm32FlashBase : job_.ChipFlashStart);
  } else if (IsStm32F2F4(job_)) {
    SendOtpBlock(0);
  } else {
    SendProgramBlock(kCmdProgramEeprom, job_.BlockIndex, job_.ChipEepStart);
  }
}

}  // namespace tarkon
