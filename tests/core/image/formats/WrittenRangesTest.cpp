// The ranges a file has written: merged as they touch, in whatever order they come, and the
// parts of a new range that were written before.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/image/formats/WrittenRanges.h"

namespace tarkon::formats {
namespace {

using Parts = std::vector<std::pair<uint64_t, uint64_t>>;

Parts Overlaps(const WrittenRanges& ranges, uint64_t first, uint64_t stop) {
  Parts parts;
  ranges.ForEachOverlap(first, stop,
                        [&](uint64_t from, uint64_t to) { parts.emplace_back(from, to); });
  return parts;
}

TEST(WrittenRanges, MergeInAnyOrderAndGiveWhatWasWritten) {
  WrittenRanges ranges;
  EXPECT_EQ(Overlaps(ranges, 0, 100), Parts{});
  // In order, with a gap; then below the highest, touching and bridging.
  for (const auto& [first, stop] :
       Parts{{0, 4}, {4, 8}, {20, 24}, {40, 44}, {10, 12}, {8, 10}, {12, 20}, {30, 32}}) {
    ranges.Add(first, stop);
  }
  // Written: [0, 24), [30, 32), [40, 44).
  EXPECT_EQ(Overlaps(ranges, 0, 100), (Parts{{0, 24}, {30, 32}, {40, 44}}));
  EXPECT_EQ(Overlaps(ranges, 23, 31), (Parts{{23, 24}, {30, 31}}));
  EXPECT_EQ(Overlaps(ranges, 24, 30), Parts{});
  EXPECT_EQ(Overlaps(ranges, 43, 50), (Parts{{43, 44}}));
  EXPECT_EQ(Overlaps(ranges, 44, 50), Parts{});
  // A range over everything leaves one.
  ranges.Add(0, 50);
  EXPECT_EQ(Overlaps(ranges, 0, 100), (Parts{{0, 50}}));
  ranges.Add(60, 61);
  EXPECT_EQ(Overlaps(ranges, 49, 61), (Parts{{49, 50}, {60, 61}}));
}

}  // namespace
}  // namespace tarkon::formats
