/*
 * Works out which option bytes a page should highlight, without changing the image. The family
 * flag and series code select a chip line, and from it come the page and the set of bytes a read
 * delivers. The page selects a fixed table of value/complement pairs, against which the image is
 * checked for broken pairs. The read set limits the comparison with the chip's bytes. Results are
 * bit sets in which bit i stands for image byte i.
 */
#include "core/options/OptionMarks.h"

#include <array>

#include "core/chips/ChipLine.h"
#include "core/options/OptionRules.h"

namespace tarkon {
namespace {

// Byte 0 is absent because it has no partner byte, and the jump to 126 skips bytes that are not
// stored as pairs.
constexpr auto kStm8SPairs = std::to_array<OptionBytePair>(
    {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {126, 127}});
constexpr auto kStm32F1Pairs = std::to_array<OptionBytePair>(
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12, 13}, {14, 15}});
// RDP and USER words, then the WRP half-words: each value's complement two bytes on.
constexpr auto kStm32L1Pairs = std::to_array<OptionBytePair>({{0, 2},
                                                              {4, 6},
                                                              {8, 10},
                                                              {9, 11},
                                                              {12, 14},
                                                              {13, 15},
                                                              {16, 18},
                                                              {17, 19},
                                                              {20, 22},
                                                              {21, 23},
                                                              {24, 26},
                                                              {25, 27},
                                                              {28, 30},
                                                              {29, 31}});

// Both ends are included. A `last` beyond the set's size makes std::bitset::set throw
// std::out_of_range.
void SetRange(OptionByteSet& set, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) set.set(i);
}

}  // namespace

OptionPage OptionPageOf(const JobState& job, bool stm8Family) {
  return OptionPageOf(LineOf(!stm8Family, job.SeriesCode));
}

std::span<const OptionBytePair> OptionComplementPairs(OptionPage page) {
  switch (page) {
    case OptionPage::Stm8S:
      // The pair tables have static storage, so the returned span stays valid after the call.
      return kStm8SPairs;
    case OptionPage::Stm32F1:
      return kStm32F1Pairs;
    case OptionPage::Stm32L1:
      return kStm32L1Pairs;
    // These pages have no pairs, so they get an empty span and WrongComplementBytes finds nothing
    // to mark.
    case OptionPage::Stm8L:
    case OptionPage::Stm32F2:
      break;
  }
  return {};
}

OptionByteSet WrongComplementBytes(OptionPage page, const OptionImageBuffer& image) {
  OptionByteSet wrong;
  for (const OptionBytePair& pair : OptionComplementPairs(page)) {
    // A value of 0x55 needs 0xAA beside it. On a mismatch both bytes are marked, since the pair
    // alone does not tell which one is wrong.
    if (image[pair.complement] != Complement(image[pair.value])) {
      wrong.set(pair.value);
      wrong.set(pair.complement);
    }
  }
  return wrong;
}

// Follows the ranges that StoreOptionReadBack copies; if one changes, the other must too, or bytes
// would be compared that were never read.
OptionByteSet OptionReadBackBytes(const JobState& job, bool stm8Family) {
  OptionByteSet read;
  const ChipLine line = LineOf(!stm8Family, job.SeriesCode);
  if (stm8Family) {
    SetRange(read, 0, HasStm8SPage(line) ? kOptionImageSize - 1 : 14);
  } else if (line == ChipLine::Stm32F2F4) {
    for (std::size_t index : {0u, 1u, 8u, 9u}) read.set(index);
  } else if (line == ChipLine::Stm32L1) {
    SetRange(read, 0, 31);
  } else {
    // Stops at 14 because byte 15 is not part of the reply.
    SetRange(read, 0, 14);
  }
  return read;
}

OptionByteSet BytesDifferingFromChip(const OptionImageBuffer& image, const OptionImageBuffer& chip,
                                     const OptionByteSet& read) {
  OptionByteSet differing;
  for (std::size_t i = 0; i < kOptionImageSize; ++i) {
    // A byte outside `read` is never reported, however much the two buffers differ there.
    if (read.test(i) && image[i] != chip[i]) differing.set(i);
  }
  return differing;
}

}  // namespace tarkon
