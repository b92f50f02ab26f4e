/*
 * Names the bit panels and applies a press to the option image, with the group table giving both
 * the panel prefix and the value byte.
 */
#include "core/options/Stm32F1BitPanels.h"

#include <bit>

#include "core/base/Format.h"
#include "core/options/OptionRules.h"

namespace tarkon {

std::string Stm32F1BitPanelName(int group, int bit) {
  const auto groups = Stm32F1BitGroups();
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size() || bit < 0 || bit > 7) {
    return {};
  }
  return std::string(groups[static_cast<std::size_t>(group)].panelPrefix) + std::to_string(bit);
}

std::string Stm32F1BitPanelText(int bit, bool set) {
  return Format("Bit%d=%d", bit, set ? 1 : 0);
}

bool ApplyStm32F1BitPanel(OptionImageBuffer& image, int group, uint8_t mask, bool set) {
  const auto groups = Stm32F1BitGroups();
  // Exactly one bit is required: masks 0x00 and 0x03 are refused before the image changes.
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size() || !std::has_single_bit(mask)) {
    return false;
  }
  const std::size_t byte = groups[static_cast<std::size_t>(group)].byte;
  image[byte] = static_cast<uint8_t>(set ? image[byte] | mask : image[byte] & ~mask);
  // Taken from the updated value: clearing bit 3 of 0xFF leaves 0xF7 and puts 0x08 here.
  image[byte + 1] = Complement(image[byte]);
  return true;
}

}  // namespace tarkon
