// The sparse image keeps a file's bytes at their addresses and its holes as holes: stores
// extend, replace and join runs; crops and hole fills keep every other byte where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/image/formats/SparseImage.h"

namespace tarkon::formats {
namespace {

using Bytes = std::vector<uint8_t>;
using Layout = std::map<uint64_t, Bytes>;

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

}  // namespace
}  // namespace tarkon::formats
