// The sparse image keeps a file's bytes at their addresses and its holes as holes: stores
// extend, replace and join runs; crops and hole fills keep every other byte where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/image/formats/SparseImage.h"

namespace tarkon::formats {
namespace {

using Bytes = std::vector<uint8_t>;
using Layout = SparseImage::Runs;

struct Write {
  uint64_t address;
  Bytes data;
};

struct StoreCase {
  const char* name;
  std::vector<Write> writes;
  Layout expected;
};

const StoreCase kStores[] = {
    {"InOrderRecordsMakeOneRun",
     {{0x100, {1, 2}}, {0x102, {3}}, {0x103, {4, 5}}},
     {{0x100, {1, 2, 3, 4, 5}}}},
    {"GapStaysAHole", {{0x100, {1}}, {0x200, {2}}}, {{0x100, {1}}, {0x200, {2}}}},
    {"LaterStoreReplaces", {{0x10, {1, 2, 3, 4}}, {0x11, {9, 9}}}, {{0x10, {1, 9, 9, 4}}}},
    {"StoreBeforeARunJoinsIt", {{0x10, {3, 4}}, {0x0E, {1, 2}}}, {{0x0E, {1, 2, 3, 4}}}},
    {"StoreBridgesTwoRuns",
     {{0x10, {1}}, {0x14, {5}}, {0x11, {2, 3, 4}}},
     {{0x10, {1, 2, 3, 4, 5}}}},
    {"StoreCoversSeveralRuns",
     {{0x10, {1}}, {0x12, {2}}, {0x14, {3}}, {0x0F, {7, 7, 7, 7, 7, 7, 7}}},
     {{0x0F, {7, 7, 7, 7, 7, 7, 7}}}},
    {"OverlapPastTheEndExtends", {{0x10, {1, 2}}, {0x11, {8, 9}}}, {{0x10, {1, 8, 9}}}},
    {"TopOfTheAddressSpace",
     {{0xFFFFFFFE, {1, 2}}, {0x0, {3}}},
     {{0x0, {3}}, {0xFFFFFFFE, {1, 2}}}},
};

class SparseStores : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SparseStores, GiveTheRunsOfTheBytes) {
  SparseImage image;
  uint64_t count = 0;
  for (const Write& write : GetParam().writes) image.Store(write.address, write.data);
  EXPECT_EQ(image.runs(), GetParam().expected);
  for (const auto& run : GetParam().expected) count += run.second.size();
  EXPECT_EQ(image.ByteCount(), count);
  EXPECT_EQ(image.First(), GetParam().expected.begin()->first);
}

INSTANTIATE_TEST_SUITE_P(Image, SparseStores, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<StoreCase>& param) {
                           return param.param.name;
                         });

TEST(SparseImage, CropKeepsTheBytesInsideTheRange) {
  SparseImage image;
  image.Store(0x10, Bytes{1, 2, 3, 4});
  image.Store(0x20, Bytes{5, 6});
  image.Store(0x30, Bytes{7});
  image.Crop(0x12, 0x20);
  EXPECT_EQ(image.runs(), (Layout{{0x12, {3, 4}}, {0x20, {5}}}));
  image.Crop(0x40, 0x50);
  EXPECT_TRUE(image.empty());
}

TEST(SparseImage, FillHolesFillsOnlyTheGapsInTheRange) {
  SparseImage image;
  image.Store(0x10, Bytes{1});
  image.Store(0x13, Bytes{2});
  image.FillHoles(0x0E, 0x15, 0xFF);
  EXPECT_EQ(image.runs(), (Layout{{0x0E, {0xFF, 0xFF, 1, 0xFF, 0xFF, 2, 0xFF, 0xFF}}}));
  EXPECT_EQ(image.Last(), 0x15u);
}

// A file's main body stored record by record: with no expectation, one too small, one that
// fits and one far too large, the run grows past the size that moves it to huge-page memory
// and past its reserved room, and keeps every byte; a small run before it and a store that
// joins the two keep theirs.
struct LargeRunCase {
  const char* name;
  uint64_t expected;  // 0: none given
};

class LargeRuns : public ::testing::TestWithParam<LargeRunCase> {};

TEST_P(LargeRuns, KeepEveryByteAsTheyGrow) {
  constexpr uint64_t kBase = 0x08000000;
  constexpr std::size_t kSize = (3u << 20) + 1234;
  Bytes body(kSize);
  for (std::size_t i = 0; i < kSize; ++i) body[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  SparseImage image;
  if (GetParam().expected != 0) image.ExpectBytes(GetParam().expected);
  image.Store(kBase - 0x100, Bytes{1, 2, 3});
  for (std::size_t at = 0; at < kSize; at += 16) {
    const std::size_t count = std::min<std::size_t>(16, kSize - at);
    image.Store(kBase + at, std::span<const uint8_t>(body.data() + at, count));
  }
  ASSERT_EQ(image.runs().size(), 2u);
  const auto& run = image.runs().at(kBase);
  ASSERT_EQ(run.size(), kSize);
  EXPECT_TRUE(std::equal(run.begin(), run.end(), body.begin()));

  // Joining the small run copies the large one into a new block: still every byte.
  image.Store(kBase - 0xFD, Bytes(0xFD, 0xEE));
  ASSERT_EQ(image.runs().size(), 1u);
  const auto& joined = image.runs().at(kBase - 0x100);
  ASSERT_EQ(joined.size(), kSize + 0x100);
  EXPECT_EQ(joined[0], 1);
  EXPECT_EQ(joined[0xFF], 0xEE);
  EXPECT_TRUE(std::equal(joined.begin() + 0x100, joined.end(), body.begin()));
  image.Crop(kBase + 5, kBase + kSize - 6);
  ASSERT_EQ(image.ByteCount(), kSize - 10);
  EXPECT_TRUE(std::equal(image.runs().begin()->second.begin(), image.runs().begin()->second.end(),
                         body.begin() + 5));
}

INSTANTIATE_TEST_SUITE_P(Image, LargeRuns,
                         ::testing::Values(LargeRunCase{"NoExpectation", 0},
                                           LargeRunCase{"ExpectationTooSmall", 1u << 20},
                                           LargeRunCase{"ExpectationFits", (3u << 20) + 4096},
                                           LargeRunCase{"ExpectationFarTooLarge", 1u << 30}),
                         [](const ::testing::TestParamInfo<LargeRunCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace tarkon::formats
