// What an option page marks beside the values it shows: value/complement pairs whose
// complement is wrong (a file or a chip can hold such a pair; the chip would reject it or
// read it as protection), and bytes where the image differs from what the chip held when its
// option bytes were last read (what a write would change).
#pragma once

#include <bitset>
#include <cstdint>
#include <span>

#include "core/base/JobState.h"
#include "core/base/Presenter.h"

namespace tarkon {

struct OptionBytePair {
  uint8_t value;
  uint8_t complement;
};

using OptionByteSet = std::bitset<kOptionImageSize>;

// The page that shows the chosen chip's layout: STM8 family by series below 0xE0 (STM8S/A) or
// from 0xE0 (STM8L); STM32 by the layout of its series.
OptionPage OptionPageOf(const JobState& job, bool stm8Family);

// The value/complement pairs of a page's layout (none on the STM8L and STM32F2/F4 pages).
std::span<const OptionBytePair> OptionComplementPairs(OptionPage page);

// Both bytes of every pair whose complement is not the inverse of its value.
OptionByteSet WrongComplementBytes(OptionPage page, const OptionImageBuffer& image);

// The bytes a read of option bytes takes from the chip (the others keep the image's values).
OptionByteSet OptionReadBackBytes(const JobState& job, bool stm8Family);

// The bytes, among those read, where the image differs from the chip's.
OptionByteSet BytesDifferingFromChip(const OptionImageBuffer& image, const OptionImageBuffer& chip,
                                     const OptionByteSet& read);

}  // namespace tarkon
