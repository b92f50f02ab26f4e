/*
 * Recomputes the redundant bytes of a full option image in place from its value bytes, which stay
 * untouched, so repeating a rule changes nothing.
 */
#include "core/options/OptionRules.h"

namespace tarkon {

void ApplyStm8PairRule(OptionImageBuffer& image) {
  for (std::size_t value = 1; value <= 13; value += 2) image[value + 1] = Complement(image[value]);
  image[127] = Complement(image[126]);
}

void ApplyStm32F1PairRule(OptionImageBuffer& image) {
  for (std::size_t value = 0; value <= 14; value += 2) image[value + 1] = Complement(image[value]);
}

void ApplyStm32L1WordRule(OptionImageBuffer& image) {
  // RDP and USER: a single value byte stored as 16 bits, then its 16-bit complement.
  for (std::size_t word : {0u, 4u}) {
    image[word + 1] = 0x00;
    image[word + 2] = Complement(image[word]);
    image[word + 3] = 0xFF;
  }
  // Both bytes of these half-words carry data, so each is complemented two places on: 0x01, 0x00
  // at 8 and 9 give 0xFE, 0xFF at 10 and 11.
  for (std::size_t word = 8; word <= 28; word += 4) {
    image[word + 2] = Complement(image[word]);
    image[word + 3] = Complement(image[word + 1]);
  }
}

void ApplyNwrpMirrorRule(OptionImageBuffer& image) {
  image[2] = image[8];
  image[3] = image[9];
}

}  // namespace tarkon
