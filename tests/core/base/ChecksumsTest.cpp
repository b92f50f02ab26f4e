/*
 * Checks three checksums over byte ranges given by first and last index, both included, with
 * 16-bit wrap-around and a result of 0 for unusable ranges.
 */
#include "core/base/Checksums.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarkon {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Checksums, KnownValues) {
  const auto digits = Bytes("123456789");
  EXPECT_EQ(GetDorlinCheckSum(digits, 0, 8), 0x29B1);
  // The codes 0x31 to 0x39 add up to 477, which is 0x01DD; negated in 16 bits that is 0xFE23.
  EXPECT_EQ(GetBinaryCheckSum(digits, 0, 8), 0x01DD);
  EXPECT_EQ(NegatedByteSum(digits, 0, 8), 0xFE23);
  // A range inside the buffer only covers its own bytes.
  EXPECT_EQ(GetBinaryCheckSum(digits, 8, 8), '9');
}

TEST(Checksums, ByteSumWrapsAt16Bits) {
  const std::vector<uint8_t> ff(0x10000, 0xFF);
  EXPECT_EQ(GetBinaryCheckSum(ff, 0, 0xFFFF), static_cast<uint16_t>(0xFF * 0x10000));
  const std::vector<uint8_t> two(258, 0xFF);
  // 258 * 255 is 65790, which wraps to 254.
  EXPECT_EQ(GetBinaryCheckSum(two, 0, 257), static_cast<uint16_t>(258 * 0xFF));
}

TEST(Checksums, EmptyInvertedOrOutsideRangesGiveZero) {
  const auto digits = Bytes("123456789");
  EXPECT_EQ(GetBinaryCheckSum(digits, 5, 4), 0);
  // Index 9 is one past the last byte.
  EXPECT_EQ(GetDorlinCheckSum(digits, 0, 9), 0);
  EXPECT_EQ(NegatedByteSum(digits, 5, 4), 0);
}

}  // namespace
}  // namespace tarkon
