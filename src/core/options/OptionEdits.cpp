/*
 * Applies single edits from the option pages directly to the option-byte image and formats the
 * write-protection captions read back from it. Each setter masks or parses its input, stores the
 * value byte, and then updates the complement or mirror byte where the layout has one, so the
 * image is consistent again when the call returns. The STM32L1 functions share one mapping from
 * word and part to a byte index, and the STM32F2 ones share one from sector to byte and bit.
 */
#include "core/options/OptionEdits.h"

#include "core/base/Format.h"
#include "core/options/OptionImage.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

constexpr std::size_t kStm32L1WrpFirst = 8;
constexpr int kStm32F2Sectors = 12;
constexpr std::string_view kWrpParts = "LMHU";

bool ValidWrp(int word, int part) {
  return word >= 1 && word <= 3 && part >= 0 && part <= 3;
}

}  // namespace

std::optional<char> FilterHexKey(char typed) {
  const auto code = static_cast<unsigned char>(typed);
  // The comparison uses the unsigned value because a plain char may be signed: a byte such as 0xE9
  // would then be negative, fall below 0x20 and pass as a control key.
  if (code < 0x20) return typed;
  if (typed >= '0' && typed <= '9') return typed;
  if (typed >= 'A' && typed <= 'F') return typed;
  if (typed >= 'a' && typed <= 'f') return static_cast<char>(typed - 'a' + 'A');
  return std::nullopt;
}

void SetStm8SUbc(OptionImageBuffer& image, int value) {
  // Only the low 8 bits survive: 300 (0x12C) is stored as 0x2C, with 0xD3 as its complement in
  // byte 2.
  image[1] = static_cast<uint8_t>(value & 0xFF);
  image[2] = Complement(image[1]);
}

void SetStm8LUbc(OptionImageBuffer& image, int value) {
  image[2] = static_cast<uint8_t>(value & 0xFF);
}

void SetStm8LDataSize(OptionImageBuffer& image, int value) {
  image[3] = static_cast<uint8_t>(value & 0xFF);
}

void SetStm8LBorThreshold(OptionImageBuffer& image, int value) {
  // 0xF1 clears bits 1 to 3 and keeps the rest. With byte 0x81 and value 5 the result is 0x81 |
  // 0x0A = 0x8B. Masking the value with 7 keeps a larger number from spilling into bit 4.
  image[10] = static_cast<uint8_t>((image[10] & 0xF1) | ((value & 0x07) << 1));
}

std::string Stm32L1WrpFieldName(int word, int part) {
  if (!ValidWrp(word, part)) return {};
  return Format("EditWRP%d%c", word, kWrpParts[static_cast<std::size_t>(part)]);
}

// Does no range check, so callers must pass a valid word and part first.
std::size_t Stm32L1WrpByte(int word, int part) {
  // L and M are the low half-word's value bytes, H and U the high half-word's.
  const std::size_t base = kStm32L1WrpFirst + static_cast<std::size_t>(word - 1) * 8;
  // Parts 0 and 1 are neighbours, and parts 2 and 3 lie four bytes further on because two
  // complement bytes come between. Word 2, part 3 gives 16 + 1 + 4 = 21, with its complement at
  // 23.
  return base + static_cast<std::size_t>(part % 2) + static_cast<std::size_t>(part / 2) * 4;
}

void SetStm32L1WrpField(OptionImageBuffer& image, int word, int part, std::string_view text) {
  if (!ValidWrp(word, part)) return;
  const std::size_t byte = Stm32L1WrpByte(word, part);
  image[byte] = ParseHexByte(text);
  image[byte + 2] = Complement(image[byte]);
}

std::string Stm32L1WrpCaption(const OptionImageBuffer& image, int word) {
  // Part 0 is a valid dummy here, so this tests the word alone.
  if (!ValidWrp(word, 0)) return {};
  return Format("WRP%d - %02X %02X %02X %02X ", word, image[Stm32L1WrpByte(word, 3)],
                image[Stm32L1WrpByte(word, 2)], image[Stm32L1WrpByte(word, 1)],
                image[Stm32L1WrpByte(word, 0)]);
}

bool Stm32L1WrpWordEnabled(const JobState& job, int word) {
  if (word == 1) return true;
  if (word == 2) return job.FlashSizeKB > 128;
  if (word == 3) return job.FlashSizeKB > 256;
  return false;
}

std::string SetStm32F2SectorProtected(OptionImageBuffer& image, int sector, bool ticked) {
  if (sector >= 0 && sector < kStm32F2Sectors) {
    const std::size_t byte = sector < 8 ? 8 : 9;
    const auto bit = static_cast<uint8_t>(1u << (sector % 8));
    // The bits are active low, so ticking clears one. Ticking sector 11 in an image of all ones
    // clears bit 3 of byte 9, giving 0xF7.
    image[byte] = static_cast<uint8_t>(ticked ? image[byte] & ~bit : image[byte] | bit);
    ApplyNwrpMirrorRule(image);
  }
  // Built from the image after the edit; for an invalid sector it shows the unchanged bytes.
  return Format(" nWRPi = 0x%04X ", image[9] * 256 + image[8]);
}

bool Stm32F2SectorProtected(const OptionImageBuffer& image, int sector) {
  if (sector < 0 || sector >= kStm32F2Sectors) return false;
  const uint8_t byte = image[sector < 8 ? 8 : 9];
  return (byte & (1u << (sector % 8))) == 0;
}

std::string Stm32F2WrpCaption(const OptionImageBuffer& image) {
  return Format(" nWRPi = 0x%02X%02X", image[9], image[8]);
}

}  // namespace tarkon
