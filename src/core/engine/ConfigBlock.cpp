// The configuration block that opens a download (request 0x53). See docs/protocol.md for the
// record layout; the record is built plain, checked, stored twice and scrambled.
#include <algorithm>
#include <cstring>

#include "core/base/ByteOrder.h"
#include "core/chips/ChipLine.h"
#include "core/engine/Engine.h"
#include "core/link/Frame.h"
#include "core/link/Protocol.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

constexpr std::size_t kPayload = 8;  // packet offset of the payload, and so of the record
constexpr std::size_t kTextFieldWidth = 16;

}  // namespace

// Small xorshift generator: the record's filler bytes carry nothing, they only have to vary.
uint8_t Engine::RandomByte() {
  m_randomState ^= m_randomState << 13;
  m_randomState ^= m_randomState >> 17;
  m_randomState ^= m_randomState << 5;
  return static_cast<uint8_t>(m_randomState % 255U);  // 0 to 254
}

uint16_t Engine::RandomWord() {
  const uint32_t high = RandomByte();
  const uint32_t low = RandomByte();
  return static_cast<uint16_t>((high * 257U + low) % 65535U);  // 0 to 65534
}

// A text field of 16 bytes: the text cut to 16 bytes or padded with zeros; an empty text is "?".
// The programmer stores single-byte text, so a character outside ASCII is sent as "?".
void Engine::PutTextField(std::string_view text, std::size_t packetOffset) {
  auto* field = m_job.TxPacket.data() + packetOffset;
  std::fill(field, field + kTextFieldWidth, uint8_t{0});
  if (text.empty()) {
    field[0] = '?';
    return;
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size() && out < kTextFieldWidth; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      field[out++] = c;
    } else if ((c & 0xC0) != 0x80) {
      field[out++] = '?';  // the lead byte of a multi-byte character; its followers are skipped
    }
  }
}

void Engine::SendConfigBlock(uint8_t command, uint16_t argument) {
  auto& p = m_job.TxPacket;
  const bool otp = IsStm32F2F4(m_job);
  const bool eep = EepEnabledWithData();

  WriteHeader(command, argument, kConfigPayloadLength);
  std::fill(p.begin() + kPayload, p.begin() + kPayload + kConfigRecordLength, uint8_t{0});

  // Record offsets 0 to 111 (packet offset = record offset + 8).
  std::memcpy(p.data() + kPayload, kConfigBlockMarker.data(), kConfigBlockMarker.size());
  p[kPayload + 7] = kRequestMarker;
  p[kPayload + 8] = m_job.SeriesCode;
  p[kPayload + 9] = m_job.ChipIndex;
  p[kPayload + 10] = RandomByte();
  p[kPayload + 11] = m_job.AutoDetect;
  PutU16(p, kPayload + 14, RandomWord());
  PutU32(p, kPayload + 20, static_cast<uint32_t>(m_job.FlashSizeKB) * 1024U);
  PutU16(p, kPayload + 24, m_job.FlashSizeKB);
  PutU16(p, kPayload + 26, m_job.FlashKBCopy);
  PutU16(p, kPayload + 28, m_job.KBUnit);
  PutU16(p, kPayload + 30, eep ? m_job.EepSize : 0);
  p[kPayload + 33] = 1;
  PutU16(p, kPayload + 34, eep ? static_cast<uint16_t>(m_job.ChipEepStart) : 0);
  p[kPayload + 36] = m_job.ProgramFlags;
  p[kPayload + 37] = eep ? static_cast<uint8_t>(m_job.ExtraAreaFlag * 16 + m_job.InterfaceCode)
                         : m_job.InterfaceCode;
  p[kPayload + 38] = m_job.PowerResetMode;
  p[kPayload + 46] = m_job.VddSettleTime;
  p[kPayload + 47] = m_job.ResetSettleTime;
  PutU16(p, kPayload + 48, static_cast<uint16_t>(m_job.ChipInTime / 30));
  PutU16(p, kPayload + 50, static_cast<uint16_t>(m_job.ChipOutTime / 30));
  PutU16(p, kPayload + 52, m_job.FlashCheck);
  PutU16(p, kPayload + 54, m_job.FlashSum);
  PutU16(p, kPayload + 56, m_job.EepCheck);
  PutU16(p, kPayload + 58, m_job.EepSum);
  PutU16(p, kPayload + 60, m_job.OptionCheck);
  PutU16(p, kPayload + 62, m_job.OptionSum);
  p[kPayload + 68] = m_job.SnEnabled;
  p[kPayload + 69] = m_job.SnMode;
  PutU16(p, kPayload + 70, m_job.SnIncrement);
  PutU32(p, kPayload + 72, m_job.SnAddress);
  PutU32(p, kPayload + 76, m_job.SnValue);
  p[kPayload + 84] = m_job.CountControl;
  PutU32(p, kPayload + 86, static_cast<uint32_t>(m_job.CountLimit));

  FillConfigOptionArea(
      m_job, std::span<uint8_t, kOptionImageSize>(p.data() + kPayload + 112, kOptionImageSize));

  PutTextField(m_controls.MCUNameEdit, kPayload + 240);
  PutTextField(m_controls.ProductEdit, kPayload + 256);
  PutTextField(m_controls.VerEdit, kPayload + 272);
  PutTextField(m_controls.DateEdit, kPayload + 288);
  for (std::size_t i = 304; i < 508; ++i) p[kPayload + i] = RandomByte();

  const uint16_t innerCheck = CalcPacketCheck(p, kPayload, kPayload + 507);
  PutU16(p, kPayload + 508, innerCheck);
  // The inner sum is the plain 16-bit sum of record bytes 0 to 509.
  const uint16_t innerSum =
      static_cast<uint16_t>(0x10000 - CalcNegSum16(p, kPayload, kPayload + 509));
  PutU16(p, kPayload + 510, innerSum);

  std::memcpy(p.data() + kPayload + kConfigRecordLength, p.data() + kPayload, kConfigRecordLength);

  const uint8_t keyA = static_cast<uint8_t>((argument & 0xFF) ^ kScrambleM1) | 0x80;
  const uint8_t keyB = static_cast<uint8_t>((argument >> 8) ^ kScrambleM2) | 0x80;
  for (std::size_t k = 0; k < kConfigPayloadLength; ++k) {
    p[kPayload + k] ^= (k % 2 == 0) ? keyA : keyB;
  }

  uint16_t length = kConfigPayloadLength;
  if (otp) {
    length = kConfigPayloadLengthOtp;
    PutU16(p, 6, length);
    for (std::size_t k = 0; k < kOtpImageSize; ++k) {
      p[kPayload + kConfigPayloadLength + k] = m_job.OtpImage[k] ^ ((k % 2 == 0) ? keyA : keyB);
    }
  }
  FinishAndSend(length);
}

}  // namespace tarkon
