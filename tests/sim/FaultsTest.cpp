// Faults on demand, seen from the host's receive path, and the in-process link.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "core/link/ResultCodes.h"
#include "sim/SimulatedLink.h"

namespace tarkon::simtest {
namespace {

// Sets faults on the simulated programmer and checks what the host's receiver makes of the
// replies. In the SimFaults tests a Bench joins the two: faults go in first, then a request, then
// the output due by a chosen time is pushed to the host and extracted. The SimLink tests go
// through SimulatedLink, whose Collect hands out what is due and reports a hang-up. Time is a
// number passed in, so long delays cost no waiting.
constexpr ChipSpec kChip{0x07, 3, 64, 0};

Bytes ReadBlock(uint16_t block) {
  return ChipRequest(kCmdReadFlash, block, kChip);
}

TEST(SimFaults, ChunkedRepliesReassemble) {
  // Size 1 is the slow case: more than 4096 pieces, 1 ms apart, put the last one beyond 4 s, which
  // the loop's 10000 ms bound still covers.
  for (const uint16_t size : {uint16_t{1}, uint16_t{7}, uint16_t{1000}}) {
    SCOPED_TRACE(size);
    Bench bench;
    Faults f;
    f.chunkSize = size;
    f.chunkGapMs = 1;
    bench.sim.SetFaults(f);
    bench.sim.Receive(Frame(ReadBlock(0)), bench.now);
    std::size_t chunks = 0;
    // The loop relies on a new Reply starting as kStatusIncomplete; another value would end it
    // before the first piece is pushed.
    Reply reply;
    // The pieces come due one millisecond apart; the frame is whole only with the last.
    for (int ms = 0; ms < 10000 && reply.extract == kStatusIncomplete; ++ms) {
      for (const Bytes& chunk : bench.sim.TakeDue(bench.now + ms)) {
        EXPECT_LE(chunk.size(), size);
        bench.host.Push(chunk);
        ++chunks;
      }
      reply = bench.host.Extract();
    }
    ASSERT_EQ(reply.extract, kStatusOk);
    EXPECT_EQ(reply.result, kResultSuccess);
    EXPECT_EQ(reply.Payload().size(), kDataBlockLength);
    EXPECT_GT(chunks, 1U);
    // What is left behind the closing delimiter is the trailer.
    Bytes rest;
    // How much is left depends on where the cut fell, since the piece with the closing delimiter
    // may have carried part of the trailer along. Hence an upper bound, and a content check that
    // also holds for zero bytes.
    for (const Bytes& chunk : bench.sim.TakeDue(bench.now + 100000)) {
      rest.insert(rest.end(), chunk.begin(), chunk.end());
    }
    EXPECT_LE(rest.size(), 5U);
    EXPECT_EQ(rest, Bytes(rest.size(), 0xFF));
  }
}

TEST(SimFaults, NoiseBeforeTheFrameIsDiscardedByTheHost) {
  Bench bench;
  Faults f;
  f.noiseBytes = 300;
  bench.sim.SetFaults(f);
  bench.sim.Receive(Frame(ReadBlock(0)), bench.now);
  const auto due = bench.sim.TakeDue(bench.now);
  ASSERT_EQ(due.size(), 1U);
  EXPECT_NE(due[0][0], kFrameDelimiter);
  EXPECT_EQ(due[0][300], kFrameDelimiter) << "the frame starts behind the noise";
  bench.host.Push(due[0]);
  EXPECT_EQ(bench.host.Extract().result, kResultSuccess);
}

TEST(SimFaults, NoReplyAndDelayedReply) {
  Bench silent;
  Faults f;
  f.noReply = true;
  silent.sim.SetFaults(f);
  silent.sim.Receive(Frame(ReadBlock(0)), silent.now);
  EXPECT_FALSE(silent.sim.HasPendingOutput());
  EXPECT_EQ(silent.Collect(60000).extract, kStatusIncomplete);

  Bench late;
  f = {};
  f.delayMs = 2500;
  late.sim.SetFaults(f);
  late.sim.Receive(Frame(ReadBlock(0)), late.now);
  // Checked before Collect, which moves the bench's clock on by its argument: 2499 and then 1 add
  // up to the 2500 ms delay.
  EXPECT_EQ(late.sim.NextDueMs(), late.now + 2500);
  EXPECT_EQ(late.Collect(2499).extract, kStatusIncomplete);
  EXPECT_EQ(late.Collect(1).result, kResultSuccess);

  // A reset line drops the late reply, and what follows is not held back behind it.
  Bench reset;
  reset.sim.SetFaults(f);
  reset.sim.Receive(Frame(ReadBlock(0)), reset.now);
  reset.sim.ResetLine();
  // The delay has to be cleared too. The new reply is then due at once, while a leftover of the
  // dropped one would show as now + 2500.
  reset.sim.SetFaults({});
  reset.sim.Receive(Frame(ReadBlock(0)), reset.now);
  EXPECT_EQ(reset.sim.NextDueMs(), reset.now);
}

TEST(SimFaults, WrongCheckAndDamagedFrame) {
  Bench badCheck;
  Faults f;
  f.badCheck = true;
  badCheck.sim.SetFaults(f);
  // A wrong check still leaves a frame that extracts, so the error shows in result; a damaged
  // frame already fails in extract.
  const Reply checked = badCheck.Exchange(ChipRequest(kCmdChip, kSubErase, kChip));
  ASSERT_EQ(checked.extract, kStatusOk);
  EXPECT_EQ(checked.result, kStatusBadCheck);

  Bench damaged;
  f = {};
  f.damagedFrame = true;
  damaged.sim.SetFaults(f);
  EXPECT_EQ(damaged.Exchange(ReadBlock(0)).extract, kStatusDamaged);
}

TEST(SimFaults, ResultCodeOnTheNthRequestOnly) {
  Bench bench;
  Faults f;
  f.resultCode = 44;
  f.onlyRequest = 3;
  bench.sim.SetFaults(f);
  const Bytes data = Pattern(kDataBlockLength, 2);
  std::vector<uint8_t> results;
  // Block numbers count KB, so 4096 bytes step them by 4: 0, 4, 8, 12, 16. The third request is
  // block 8, which is why the flash at 8 * 1024 must still read as erased.
  for (uint16_t block = 0; block < 20; block += 4) {
    results.push_back(bench.Exchange(ChipRequest(kCmdProgramFlash, block, kChip, data)).result);
  }
  EXPECT_EQ(results, (std::vector<uint8_t>{0, 0, 44, 0, 0}));
  // The refused block was not written.
  EXPECT_EQ(bench.sim.Chip()->Flash()[8 * 1024], 0xFF);
  EXPECT_EQ(bench.sim.Chip()->Flash()[4 * 1024], data[0]);

  f.onlyRequest = 0;  // every request
  f.resultCode = kResultReadProtected;
  bench.sim.SetFaults(f);
  EXPECT_EQ(bench.Exchange(ReadBlock(0)).result, kResultReadProtected);
  EXPECT_EQ(bench.Exchange(ChipRequest(kCmdChip, kSubBlankCheck, kChip)).result,
            kResultReadProtected);
}

TEST(SimFaults, RequestObserverSeesEveryRequest) {
  Bench bench;
  std::vector<RequestRecord> seen;
  bench.sim.SetRequestObserver([&](const RequestRecord& r) { seen.push_back(r); });
  bench.Identify();
  bench.Exchange(ChipRequest(kCmdProgramFlash, 4, kChip, Bytes(4096, 0)));
  // The zeros just written cannot become ones without an erase, so this request is refused.
  bench.Exchange(ChipRequest(kCmdProgramFlash, 4, kChip, Bytes(4096, 1)));
  ASSERT_EQ(seen.size(), 3U);
  EXPECT_TRUE(seen[0].Identification);
  EXPECT_EQ(seen[1].Command, kCmdProgramFlash);
  EXPECT_EQ(seen[1].Argument, 4);
  EXPECT_EQ(seen[1].PacketLength, 4170);
  EXPECT_EQ(seen[2].Result, kResultNotErased);
  EXPECT_EQ(DescribeRequest(seen[2]), "#3 0x95 arg 0x0004 len 4170 -> result 4");
}

TEST(SimLink, DeliversRepliesByTheClockAndDropsOnHangUp) {
  SimulatedLink link;
  std::string error;
  ASSERT_TRUE(link.Open("/dev/ttyUSB0", error));
  Faults f;
  f.delayMs = 30;
  f.chunkSize = 64;
  f.chunkGapMs = 5;
  f.hangUpAfter = 2;
  link.Programmer().SetFaults(f);

  HostReceiver host;
  // Identification counts as the first request toward hangUpAfter. The link's Collect takes a
  // point in time, not a span as the Bench's does: at 29 nothing is due, at 36 two pieces are.
  link.Write(Bytes{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_TRUE(link.Collect(29).chunks.empty());
  EXPECT_EQ(link.NextDueMs(), 30U);
  auto delivery = link.Collect(36);
  EXPECT_EQ(delivery.chunks.size(), 2U) << "due at 30 and 35; the third at 40";
  for (const Bytes& c : delivery.chunks) host.Push(c);
  for (const Bytes& c : link.Collect(100).chunks) host.Push(c);
  EXPECT_EQ(host.Extract().extract, kStatusOk);

  link.Write(Frame(ReadBlock(0)));
  // More than 4096 bytes make at least 65 pieces of 64, the last due 30 + 64 * 5 = 350 ms or more
  // after the write, so the clock jumps well past that.
  delivery = link.Collect(1000);
  EXPECT_FALSE(delivery.chunks.empty()) << "the reply to the last request still goes out";
  EXPECT_TRUE(delivery.hungUp);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_FALSE(link.Collect(2000).hungUp) << "reported once";
  EXPECT_FALSE(link.Open("/dev/ttyUSB0", error));
  EXPECT_FALSE(error.empty());
}

TEST(SimLink, OpenFailsOnDemandAndCloseLosesUnsentReplies) {
  SimulatedLink link;
  EXPECT_EQ(link.ListPorts(), std::vector<std::string>{"SIM"});
  Faults f;
  f.openFails = true;
  link.Programmer().SetFaults(f);
  std::string error;
  EXPECT_FALSE(link.Open("COM9", error));
  EXPECT_NE(error.find("COM9"), std::string::npos);
  EXPECT_FALSE(link.IsOpen());

  f.openFails = false;
  f.delayMs = 100;
  link.Programmer().SetFaults(f);
  ASSERT_TRUE(link.Open("COM9", error));
  link.Write(Frame(ReadBlock(0)));
  // The reply is due at 100 and still queued here. Close drops it, and the reopened link must not
  // deliver it even at 1000.
  link.Close();
  link.Write(Frame(ReadBlock(0)));  // ignored while closed
  ASSERT_TRUE(link.Open("COM9", error));
  EXPECT_TRUE(link.Collect(1000).chunks.empty());
  EXPECT_NE(link.Programmer().Chip(), nullptr) << "the chip stays in the socket";
}

}  // namespace
}  // namespace tarkon::simtest
