/*
 * Lays out request packets in job.TxPacket and frames them into job.TxFrame. A builder writes the
 * header, then the job descriptor if its request has one, then any image data, and calls
 * SealRequest last because the packet check covers what went before. The two buffers are shared by
 * the builders, so one request's frame has to be sent before the next is built.
 */
#include "core/link/Requests.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "core/base/ByteOrder.h"
#include "core/image/MemoryImage.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"

namespace tarkon {
namespace {

constexpr std::size_t kDescriptorOffset = 8;
constexpr std::size_t kDataAfterDescriptor = kDescriptorOffset + kJobDescriptorLength;
constexpr uint32_t kRowsPerBlock = kDataBlockLength / 16;

uint32_t BlockFirstRow(const JobState& job, uint32_t areaStart, uint16_t blockIndex) {
  // A row is 16 bytes, so one index step moves the start by 1 KB while a block carries 4 KB: the
  // blocks of index 0 and index 4 adjoin.
  return ImageRowOf(areaStart, job.IsStm32 != 0) + 64U * blockIndex;
}

}  // namespace

bool EepEnabledWithData(const JobState& job, const Controls& controls) {
  return controls.EnWrtEep && job.EepSize != 0;
}

void WriteRequestHeader(JobState& job, uint8_t code, uint16_t argument, uint16_t payloadLength) {
  auto& p = job.TxPacket;
  p[0] = code;
  PutU16(p, 1, argument);
  p[3] = kRequestMarker;
  p[4] = job.SeriesCode;
  p[5] = job.ChipIndex;
  // This must end up equal to the length given to SealRequest, which places the check by its own
  // parameter and does not look at this field.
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
void WriteJobDescriptor(JobState& job, bool eepWithData) {
  auto& p = job.TxPacket;
  const bool eep = eepWithData;
  // TxPacket may still hold an earlier request, and the gaps between the fields have to go out as
  // 0.
  std::fill(p.begin() + kDescriptorOffset, p.begin() + kDataAfterDescriptor, uint8_t{0});
  p[11] = kRequestMarker;
  p[12] = job.SeriesCode;
  p[13] = job.ChipIndex;
  PutU32(p, 24, static_cast<uint32_t>(job.FlashSizeKB) * 1024U);
  PutU16(p, 28, job.FlashSizeKB);
  PutU16(p, 30, job.FlashKBCopy);
  PutU16(p, 32, job.KBUnit);
  PutU16(p, 34, eep ? job.EepSize : 0);
  p[37] = 1;
  PutU16(p, 38, eep ? static_cast<uint16_t>(job.ChipEepStart) : 0);
  p[40] = job.ProgramFlags;
  // ExtraAreaFlag 1 with InterfaceCode 2 gives 0x12; without EEPROM data the byte is InterfaceCode
  // alone.
  p[41] =
      eep ? static_cast<uint8_t>(job.ExtraAreaFlag * 16 + job.InterfaceCode) : job.InterfaceCode;
  p[42] = job.PowerResetMode;
  p[50] = job.VddSettleTime;
  p[51] = job.ResetSettleTime;
  // The checks and sums are copied from job as they stand, so they have to be up to date with the
  // images before a request is built.
  PutU16(p, 56, job.FlashCheck);
  PutU16(p, 58, job.FlashSum);
  PutU16(p, 60, job.EepCheck);
  PutU16(p, 62, job.EepSum);
  PutU16(p, 64, job.OptionCheck);
  PutU16(p, 66, job.OptionSum);
}

void CopyImageRows(JobState& job, uint32_t firstRow, std::size_t packetOffset) {
  const uint32_t mask = ImageRowMask(job.IsStm32 != 0);
  for (uint32_t i = 0; i < kRowsPerBlock; ++i) {
    // The wrap can fall inside a block, so one memcpy of 4 KB would not do: with a mask of 0xFFF,
    // row 0xFFF is followed by row 0.
    const uint32_t row = (firstRow + i) & mask;
    std::memcpy(job.TxPacket.data() + packetOffset + 16 * i, job.MainImage.data() + row * 16, 16);
  }
}

uint16_t SealRequest(JobState& job, uint16_t payloadLength) {
  // For a payload of 64 the check covers bytes 0 to 71 and goes to 72, and the packet is 74 bytes
  // long. A byte changed after this point would no longer match the check.
  const uint32_t last = 7U + payloadLength;
  const uint16_t check = CalcPacketCheck(job.TxPacket, 0, last);
  PutU16(job.TxPacket, last + 1, check);
  const std::span<const uint8_t> packet(job.TxPacket.data(), payloadLength + 10U);
  return EncodeFrame(packet, job.TxFrame);
}

uint16_t BuildChipCommand(JobState& job, const Controls& controls, uint8_t code,
                          uint16_t argument) {
  WriteRequestHeader(job, code, argument, kJobDescriptorLength);
  WriteJobDescriptor(job, EepEnabledWithData(job, controls));
  return SealRequest(job, kJobDescriptorLength);
}

uint16_t BuildProgramBlock(JobState& job, const Controls& controls, uint8_t code,
                           uint16_t blockIndex, uint32_t areaStart) {
  constexpr uint16_t length = kJobDescriptorLength + kDataBlockLength;
  // blockIndex serves twice: it is sent as the argument and also picks the image rows below.
  WriteRequestHeader(job, code, blockIndex, length);
  WriteJobDescriptor(job, EepEnabledWithData(job, controls));
  CopyImageRows(job, BlockFirstRow(job, areaStart, blockIndex), kDataAfterDescriptor);
  return SealRequest(job, length);
}

uint16_t BuildOtpBlock(JobState& job, const Controls& controls, uint8_t lowArgument) {
  constexpr uint16_t length = kJobDescriptorLength + kOtpImageSize;
  // The shift binds before the OR, so 0x50 with a low byte of 0x0F gives argument 0x500F.
  WriteRequestHeader(job, kCmdProgramEeprom,
                     static_cast<uint16_t>(kOtpArgumentHigh << 8 | lowArgument), length);
  WriteJobDescriptor(job, EepEnabledWithData(job, controls));
  std::memcpy(job.TxPacket.data() + kDataAfterDescriptor, job.OtpImage.data(), kOtpImageSize);
  return SealRequest(job, length);
}

uint16_t BuildOptionBytes(JobState& job, const Controls& controls) {
  constexpr uint16_t length = kJobDescriptorLength + kOptionImageSize;
  WriteRequestHeader(job, kCmdChip, kSubWriteOptions, length);
  WriteJobDescriptor(job, EepEnabledWithData(job, controls));
  std::memcpy(job.TxPacket.data() + kDataAfterDescriptor, job.OptionImage.data(), kOptionImageSize);
  return SealRequest(job, length);
}

uint16_t BuildDownloadBlock(JobState& job, uint8_t code, uint16_t blockIndex, uint32_t areaStart) {
  WriteRequestHeader(job, code, blockIndex, kDataBlockLength);
  // With no descriptor in front, the rows start at packet offset 8 instead of 72.
  CopyImageRows(job, BlockFirstRow(job, areaStart, blockIndex), kDescriptorOffset);
  return SealRequest(job, kDataBlockLength);
}

uint16_t BuildDownloadEepBlock(JobState& job, uint16_t argument) {
  WriteRequestHeader(job, kCmdDownloadFlash, argument, kDataBlockLength);
  // argument must not be below BlockCount, or the difference wraps in 16 bits. With BlockCount
  // 128, argument 132 gives 4 and so first row 0x8000 + 256 = 0x8100. The header keeps the
  // unreduced argument and the flash download code.
  const uint16_t block = static_cast<uint16_t>(argument - job.BlockCount);
  CopyImageRows(job, 0x8000U + 64U * block, kDescriptorOffset);
  return SealRequest(job, kDataBlockLength);
}

}  // namespace tarkon
