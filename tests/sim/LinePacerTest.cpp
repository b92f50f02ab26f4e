// The line model: when bytes cross, in which order, and what the line time adds up to.
#include "sim/LinePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarkon {
namespace {

std::vector<uint8_t> Bytes(std::size_t count, uint8_t value = 0xA5) {
  return std::vector<uint8_t>(count, value);
}

TEST(LinePacer, BytesCrossAtElevenMicrosecondsEachWay) {
  LinePacer line(kLineByteUs, 0);
  line.FromHost(1000, Bytes(100));
  EXPECT_TRUE(line.TakeForProgrammer(2099).empty()) << "the last byte lands at 1000 + 1100";
  EXPECT_EQ(line.NextDueUs(), 2100U);
  EXPECT_EQ(line.TakeForProgrammer(2100).size(), 100U);

  // A second write while the wire is still busy queues behind the first.
  line.FromHost(3000, Bytes(10, 1));
  line.FromHost(3001, Bytes(10, 2));
  EXPECT_EQ(line.TakeForProgrammer(3110).size(), 10U);
  EXPECT_TRUE(line.TakeForProgrammer(3219).empty());
  EXPECT_EQ(line.TakeForProgrammer(3220), Bytes(10, 2));

  // The reply wire is independent of the request wire.
  line.FromProgrammer(3000, Bytes(7));
  EXPECT_TRUE(line.TakeForHost(3076).empty());
  EXPECT_EQ(line.TakeForHost(3077).size(), 1U);

  EXPECT_EQ(line.bytesFromHost(), 120U);
  EXPECT_EQ(line.bytesToHost(), 7U);
  EXPECT_EQ(line.LineBusyUs(), 127U * 11U);
}

TEST(LinePacer, LatencyDelaysEveryReplyPieceAndKeepsTheirOrder) {
  LinePacer line(kLineByteUs, 16'000);
  line.FromProgrammer(0, Bytes(2, 1));
  line.FromProgrammer(5, Bytes(3, 2));
  EXPECT_TRUE(line.TakeForHost(16'021).empty());
  auto pieces = line.TakeForHost(16'022);
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0], Bytes(2, 1));
  pieces = line.TakeForHost(16'055);
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0], Bytes(3, 2));
  // Requests are not held by the adapter's timer.
  line.FromHost(0, Bytes(1));
  EXPECT_EQ(line.TakeForProgrammer(11).size(), 1U);
}

TEST(LinePacer, UnpacedPassesBytesOnAtOnceAndResetDropsTheLine) {
  LinePacer line(0, 0);
  line.FromHost(500, Bytes(4096));
  line.FromProgrammer(500, Bytes(64));
  EXPECT_EQ(line.TakeForProgrammer(500).size(), 4096U);
  EXPECT_EQ(line.TakeForHost(500).size(), 1U);
  EXPECT_TRUE(line.Empty());

  LinePacer paced(kLineByteUs, 1000);
  paced.FromHost(0, Bytes(10));
  paced.FromProgrammer(0, Bytes(10));
  paced.Reset();
  EXPECT_TRUE(paced.Empty());
  EXPECT_FALSE(paced.NextDueUs().has_value());
  paced.FromHost(50, Bytes(1));
  EXPECT_EQ(paced.NextDueUs(), 61U) << "a new line starts idle";
}

}  // namespace
}  // namespace tarkon
