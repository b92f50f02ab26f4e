/*
 * Checks a scrambled configuration payload and unpacks it into a DecodedConfigBlock.
 * DecodeConfigBlock narrows in stages: the length, the equality of the two copies, then marker,
 * check and sum on an unscrambled copy, and only after that are the fields read at fixed offsets.
 * The key is derived from the request's argument, so payload and argument must come from the same
 * request. No state is kept between calls.
 */
#include "sim/ConfigBlockDecoder.h"

#include <algorithm>
#include <cstring>

#include "core/base/ByteOrder.h"
#include "core/link/Frame.h"
#include "core/link/ResultCodes.h"

namespace tarkon {
namespace {

constexpr std::size_t kTextWidth = 16;

// A field with no NUL gives all 16 characters, since find then returns the field's end. The caller
// must keep at + 16 within r; the last field, at 288, ends at 304 of 512.
std::string Text(std::span<const uint8_t> r, std::size_t at) {
  const auto field = r.subspan(at, kTextWidth);
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return std::string(field.begin(), end);
}

}  // namespace

void ScrambleConfigBytes(std::span<uint8_t> bytes, ScrambleKey key) {
  for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] ^= (k % 2 == 0) ? key.even : key.odd;
}

uint8_t DecodeConfigBlock(std::span<const uint8_t> payload, uint16_t argument,
                          DecodedConfigBlock& out) {
  // This test must come first: the fixed-size slices below are undefined on a shorter payload.
  if (payload.size() != kConfigPayloadLength && payload.size() != kConfigPayloadLengthOtp) {
    return kStatusDamaged;
  }
  // The two copies are scrambled alike, so they must agree byte for byte before unscrambling.
  const auto first = payload.first(kConfigRecordLength);
  const auto second = payload.subspan(kConfigRecordLength, kConfigRecordLength);
  if (!std::equal(first.begin(), first.end(), second.begin())) return kResultConfigRejected;

  const ScrambleKey key = ConfigScrambleKey(argument);
  std::array<uint8_t, kConfigRecordLength> record{};
  std::copy(first.begin(), first.end(), record.begin());
  // The record starts at payload offset 0, so an index here is even exactly when its payload
  // offset is.
  ScrambleConfigBytes(record, key);
  const std::span<const uint8_t> r = record;

  if (!std::equal(kConfigBlockMarker.begin(), kConfigBlockMarker.end(), r.begin(),
                  [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; }) ||
      r[7] != kRequestMarker) {
    return kResultConfigRejected;
  }
  const uint16_t check = CalcPacketCheck(r, 0, 507);
  // The sum adds the check too; it is the two's complement of the negated sum.
  const uint16_t sum = static_cast<uint16_t>(0x10000 - CalcNegSum16(r, 0, 509));
  if (ReadU16(r, 508) != check || ReadU16(r, 510) != sum) return kResultConfigRejected;

  DecodedConfigBlock d;
  d.Record = record;
  std::memcpy(d.Marker.data(), r.data(), d.Marker.size());
  d.SeriesCode = r[8];
  d.ChipIndex = r[9];
  d.AutoDetect = r[11];
  d.FlashBytes = ReadU32(r, 20);
  d.FlashSizeKB = ReadU16(r, 24);
  d.FlashKBCopy = ReadU16(r, 26);
  d.KBUnit = ReadU16(r, 28);
  d.EepSize = ReadU16(r, 30);
  d.EepStart = ReadU16(r, 34);
  d.ProgramFlags = r[36];
  d.InterfaceByte = r[37];
  d.PowerResetMode = r[38];
  d.VddSettleTime = r[46];
  d.ResetSettleTime = r[47];
  d.ChipInUnits = ReadU16(r, 48);
  d.ChipOutUnits = ReadU16(r, 50);
  d.FlashCheck = ReadU16(r, 52);
  d.FlashSum = ReadU16(r, 54);
  d.EepCheck = ReadU16(r, 56);
  d.EepSum = ReadU16(r, 58);
  d.OptionCheck = ReadU16(r, 60);
  d.OptionSum = ReadU16(r, 62);
  d.SnEnabled = r[68];
  d.SnMode = r[69];
  d.SnIncrement = ReadU16(r, 70);
  d.SnAddress = ReadU32(r, 72);
  d.SnValue = ReadU32(r, 76);
  d.CountControl = r[84];
  // The limit is signed: a stored 0xFFFFFFFF reads as -1.
  d.CountLimit = static_cast<int32_t>(ReadU32(r, 86));
  // Takes bytes 112 to 239, ending just before the chip name at 240.
  std::copy_n(r.begin() + 112, d.OptionArea.size(), d.OptionArea.begin());
  d.ChipName = Text(r, 240);
  d.FileName = Text(r, 256);
  d.Version = Text(r, 272);
  d.Date = Text(r, 288);
  d.InnerCheck = check;
  d.InnerSum = sum;
  d.HasOtp = payload.size() == kConfigPayloadLengthOtp;
  if (d.HasOtp) {
    std::copy_n(payload.begin() + kConfigPayloadLength, d.Otp.size(), d.Otp.begin());
    ScrambleConfigBytes(d.Otp, key);  // its offsets 1024 + k are even exactly when k is
  }
  out = std::move(d);
  return kResultSuccess;
}

}  // namespace tarkon
