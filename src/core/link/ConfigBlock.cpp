/*
 * Builds the request that opens a download. A 512-byte record is filled from the job and the texts
 * in controls, closed with its own check and sum, copied behind itself and XORed with two keys.
 * The order is fixed, since each step works on the bytes the one before left in job.TxPacket.
 * Chips that IsStm32F2F4 accepts get the OTP image behind the two copies. SealRequest then adds
 * the packet check and frames the result.
 */
#include "core/link/ConfigBlock.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/base/ByteOrder.h"
#include "core/chips/ChipLine.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "core/link/Requests.h"

namespace tarkon {
namespace {

constexpr std::size_t kPayload = 8;  // packet offset of the payload, and so of the record
constexpr std::size_t kTextFieldWidth = 16;

// A text field of 16 bytes: the text cut to 16 bytes or padded with zeros; an empty text is "?".
// The programmer stores single-byte text, so a character outside ASCII is sent as "?".
void PutTextField(JobState& job, std::string_view text, std::size_t packetOffset) {
  auto* field = job.TxPacket.data() + packetOffset;
  std::fill(field, field + kTextFieldWidth, uint8_t{0});
  if (text.empty()) {
    field[0] = '?';
    return;
  }
  std::size_t out = 0;
  // The cut counts bytes written, not bytes read: C3 A9 31 goes in as three bytes and comes out as
  // "?1".
  for (std::size_t i = 0; i < text.size() && out < kTextFieldWidth; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      field[out++] = c;
    } else if ((c & 0xC0) != 0x80) {
      field[out++] = '?';  // the lead byte of a multi-byte character; its followers are skipped
    }
  }
}

}  // namespace

uint8_t FillerBytes::Byte() {
  // The state must not be 0, which these shifts would keep at 0 for good, so the constructor turns
  // a seed of 0 into 1. Seed 1 gives state 270369 and so byte 69.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return static_cast<uint8_t>(m_state % 255U);
}

uint16_t FillerBytes::Word() {
  const uint32_t high = Byte();
  const uint32_t low = Byte();
  return static_cast<uint16_t>((high * 257U + low) % 65535U);
}

uint16_t BuildConfigBlock(JobState& job, const Controls& controls,
                          std::span<const uint8_t, kOptionImageSize> optionArea,
                          FillerBytes& filler, uint8_t command, uint16_t argument) {
  auto& p = job.TxPacket;
  const bool otp = IsStm32F2F4(job);
  const bool eep = EepEnabledWithData(job, controls);

  WriteRequestHeader(job, command, argument, kConfigPayloadLength);
  std::fill(p.begin() + kPayload, p.begin() + kPayload + kConfigRecordLength, uint8_t{0});

  // Record offsets 0 to 111 (packet offset = record offset + 8).
  std::memcpy(p.data() + kPayload, kConfigBlockMarker.data(), kConfigBlockMarker.size());
  // From here to offset 63, fields shared with WriteJobDescriptor lie four bytes further into the
  // payload than there, behind the marker: FlashCheck is at payload byte 48 there and 52 here.
  p[kPayload + 7] = kRequestMarker;
  p[kPayload + 8] = job.SeriesCode;
  p[kPayload + 9] = job.ChipIndex;
  p[kPayload + 10] = filler.Byte();
  p[kPayload + 11] = job.AutoDetect;
  PutU16(p, kPayload + 14, filler.Word());
  PutU32(p, kPayload + 20, static_cast<uint32_t>(job.FlashSizeKB) * 1024U);
  PutU16(p, kPayload + 24, job.FlashSizeKB);
  PutU16(p, kPayload + 26, job.FlashKBCopy);
  PutU16(p, kPayload + 28, job.KBUnit);
  PutU16(p, kPayload + 30, eep ? job.EepSize : 0);
  p[kPayload + 33] = 1;
  PutU16(p, kPayload + 34, eep ? static_cast<uint16_t>(job.ChipEepStart) : 0);
  p[kPayload + 36] = job.ProgramFlags;
  p[kPayload + 37] =
      eep ? static_cast<uint8_t>(job.ExtraAreaFlag * 16 + job.InterfaceCode) : job.InterfaceCode;
  p[kPayload + 38] = job.PowerResetMode;
  p[kPayload + 46] = job.VddSettleTime;
  p[kPayload + 47] = job.ResetSettleTime;
  // The division drops the remainder: 100 is stored as 3.
  PutU16(p, kPayload + 48, static_cast<uint16_t>(job.ChipInTime / 30));
  PutU16(p, kPayload + 50, static_cast<uint16_t>(job.ChipOutTime / 30));
  PutU16(p, kPayload + 52, job.FlashCheck);
  PutU16(p, kPayload + 54, job.FlashSum);
  PutU16(p, kPayload + 56, job.EepCheck);
  PutU16(p, kPayload + 58, job.EepSum);
  PutU16(p, kPayload + 60, job.OptionCheck);
  PutU16(p, kPayload + 62, job.OptionSum);
  p[kPayload + 68] = job.SnEnabled;
  p[kPayload + 69] = job.SnMode;
  PutU16(p, kPayload + 70, job.SnIncrement);
  PutU32(p, kPayload + 72, job.SnAddress);
  PutU32(p, kPayload + 76, job.SnValue);
  p[kPayload + 84] = job.CountControl;
  PutU32(p, kPayload + 86, static_cast<uint32_t>(job.CountLimit));

  std::copy(optionArea.begin(), optionArea.end(), p.begin() + kPayload + 112);

  PutTextField(job, controls.MCUNameEdit, kPayload + 240);
  PutTextField(job, controls.ProductEdit, kPayload + 256);
  PutTextField(job, controls.VerEdit, kPayload + 272);
  PutTextField(job, controls.DateEdit, kPayload + 288);
  for (std::size_t i = 304; i < 508; ++i) p[kPayload + i] = filler.Byte();

  // Texts and filler must be in place by now, because the check runs through byte 507. The sum
  // comes second, as it also covers the check at 508.
  const uint16_t innerCheck = CalcPacketCheck(p, kPayload, kPayload + 507);
  PutU16(p, kPayload + 508, innerCheck);
  // The inner sum is the plain 16-bit sum of record bytes 0 to 509.
  const uint16_t innerSum =
      static_cast<uint16_t>(0x10000 - CalcNegSum16(p, kPayload, kPayload + 509));
  PutU16(p, kPayload + 510, innerSum);

  std::memcpy(p.data() + kPayload + kConfigRecordLength, p.data() + kPayload, kConfigRecordLength);

  // Bit 7 is set in both keys, so neither is 0 and each byte changes. Argument 0x1234 gives 0xEE
  // for even and 0xAE for odd offsets; it travels unscrambled in the header, so the keys can be
  // worked out from the packet.
  const uint8_t keyA = static_cast<uint8_t>((argument & 0xFF) ^ kScrambleM1) | 0x80;
  const uint8_t keyB = static_cast<uint8_t>((argument >> 8) ^ kScrambleM2) | 0x80;
  for (std::size_t k = 0; k < kConfigPayloadLength; ++k) {
    p[kPayload + k] ^= (k % 2 == 0) ? keyA : keyB;
  }

  uint16_t length = kConfigPayloadLength;
  if (otp) {
    // The header still says 1024, and the packet check covers that field, so it is raised before
    // sealing. The OTP bytes lie outside the record's own check and sum.
    length = kConfigPayloadLengthOtp;
    PutU16(p, 6, length);
    for (std::size_t k = 0; k < kOtpImageSize; ++k) {
      p[kPayload + kConfigPayloadLength + k] = job.OtpImage[k] ^ ((k % 2 == 0) ? keyA : keyB);
    }
  }
  return SealRequest(job, length);
}

}  // namespace tarkon
