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

TEST(LinePacer, FullPacketsPassAtOnceAndTheLatencyHoldsOnlyAReplysLastPartialOne) {
  // A 4 KB block read back: 66 full packets and 21 bytes over.
  std::vector<uint8_t> reply(4113);
  for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<uint8_t>(i * 7);
  LinePacer line(kLineByteUs, 1000);
  line.FromProgrammer(0, reply);
  const uint64_t endUs = reply.size() * kLineByteUs;
  EXPECT_EQ(line.NextDueUs(), kUsbPacketBytes * kLineByteUs) << "the first packet, unheld";
  EXPECT_EQ(line.NextWaitedForUs(), endUs + 1000) << "the host waits on the reply's end";

  std::vector<uint8_t> received;
  std::size_t pieces = 0;
  for (const auto& piece : line.TakeForHost(endUs)) {
    EXPECT_EQ(piece.size(), kUsbPacketBytes);
    received.insert(received.end(), piece.begin(), piece.end());
    ++pieces;
  }
  EXPECT_EQ(pieces, 66U);
  EXPECT_TRUE(line.TakeForHost(endUs + 999).empty()) << "the tail waits for the timer";
  const auto tail = line.TakeForHost(endUs + 1000);
  ASSERT_EQ(tail.size(), 1U);
  EXPECT_EQ(tail[0].size(), 21U);
  received.insert(received.end(), tail[0].begin(), tail[0].end());
  EXPECT_EQ(received, reply);
  EXPECT_TRUE(line.Empty());
  EXPECT_EQ(line.LineBusyUs(), endUs);
}

TEST(LinePacer, APartialPacketGoesOnItsOwnOnceItsTimerRunsOutAndPiecesKeepTheirOrder) {
  LinePacer line(kLineByteUs, 16'000);
  line.FromProgrammer(0, Bytes(2, 1));
  line.FromProgrammer(5, Bytes(3, 2));  // still crossing behind the first: the packet fills on
  EXPECT_TRUE(line.TakeForHost(16'054).empty());
  auto pieces = line.TakeForHost(16'055);
  ASSERT_EQ(pieces.size(), 1U);
  EXPECT_EQ(pieces[0], (std::vector<uint8_t>{1, 1, 2, 2, 2}));

  line.FromProgrammer(20'000, Bytes(2, 3));
  line.FromProgrammer(40'000, Bytes(1, 4));  // the first's timer ran out meanwhile
  pieces = line.TakeForHost(56'011);
  ASSERT_EQ(pieces.size(), 2U);
  EXPECT_EQ(pieces[0], Bytes(2, 3));
  EXPECT_EQ(pieces[1], Bytes(1, 4));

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
