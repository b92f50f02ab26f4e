// Hex digit pairs decode as the two digits do one at a time: every pair of byte values, digits
// of either case and anything else, gives the same byte or the same refusal.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/image/formats/HexText.h"

namespace tarkon::formats {
namespace {

TEST(HexText, EveryPairDecodesAsItsTwoDigits) {
  int decoded = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const char text[2] = {static_cast<char>(first), static_cast<char>(second)};
      uint8_t out = 0;
      const uint8_t high = HexValue(text[0]);
      const uint8_t low = HexValue(text[1]);
      const bool valid = high != kNotHex && low != kNotHex;
      ASSERT_EQ(DecodeHexPairs(text, 1, &out), valid) << first << " " << second;
      if (!valid) continue;
      ASSERT_EQ(out, (high << 4) | low) << first << " " << second;
      ++decoded;
    }
  }
  EXPECT_EQ(decoded, 22 * 22);  // 0-9, A-F and a-f on both sides
}

TEST(HexText, OneBadPairAnywhereRefusesTheRecord) {
  const char* const good = "00a1B2ff7E";
  uint8_t out[5] = {};
  ASSERT_TRUE(DecodeHexPairs(good, 5, out));
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0xA1);
  EXPECT_EQ(out[2], 0xB2);
  EXPECT_EQ(out[3], 0xFF);
  EXPECT_EQ(out[4], 0x7E);
  for (int at = 0; at < 10; ++at) {
    char text[11] = "00a1B2ff7E";
    text[at] = 'g';
    EXPECT_FALSE(DecodeHexPairs(text, 5, out)) << at;
  }
}

}  // namespace
}  // namespace tarkon::formats
