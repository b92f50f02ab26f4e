// The identification exchange: the reply the host's check accepts, and the status block that
// reports the stored job.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "core/link/ResultCodes.h"

namespace tarkon::simtest {
namespace {

// The status block as the host reads it: at L - 59, L from reply bytes 3-4.
Bytes StatusBlock(const Reply& reply) {
  const uint16_t info = Get16(reply.packet, 3);
  const std::size_t at = info - kStatusBlockBackOffset;
  EXPECT_LE(at + kStatusBlockLength, reply.packet.size()) << "inside the decoded reply";
  return Bytes(reply.packet.begin() + at, reply.packet.begin() + at + kStatusBlockLength);
}

TEST(SimIdentification, HostAcceptsTheNameAndKeepsTheSuffix) {
  Bench bench;
  const Reply reply = bench.Identify();
  // A three-byte request is a runt to the frame rules; the reply is a full frame.
  ASSERT_EQ(reply.extract, kStatusOk);
  std::string name(kExpectedModelName);
  EXPECT_EQ(CheckIdentityReply(reply.packet, static_cast<uint16_t>(reply.packet.size()), name,
                               kIdentityNameOffset),
            0);
  EXPECT_EQ(name, "TARKONST8-PRG SIM 1.0");
  EXPECT_GE(reply.packet[3] + 1U, name.size()) << "byte 3 + 1 covers the whole name";

  const Bytes status = StatusBlock(reply);
  EXPECT_EQ(status, Bytes(kStatusBlockLength, 0)) << "no job stored yet";
}

TEST(SimIdentification, StatusBlockReportsTheDownloadedJob) {
  Bench bench;
  ConfigSpec c;
  c.chip = {0xD6, 9, 32, 0};
  c.snEnabled = 0x0F;
  c.snMode = 4;
  c.snIncrement = 5;
  c.snAddress = 0x0000FFF0;
  c.snValue = 0x00ABCDEF;
  c.countControl = 0x0F;
  c.countLimit = 1000;
  ASSERT_EQ(bench.Exchange(ConfigRequest(c)).result, kResultSuccess);
  bench.sim.RecordStandaloneRun();
  bench.sim.RecordStandaloneRun();

  const Reply reply = bench.Identify();
  ASSERT_EQ(reply.extract, kStatusOk);
  const Bytes s = StatusBlock(reply);
  EXPECT_EQ(s[0], 0x0F);
  EXPECT_EQ(s[1], 4);
  EXPECT_EQ(Get16(s, 2), 5);
  EXPECT_EQ(Get32(s, 4), 0xFFF0U);
  EXPECT_EQ(Get32(s, 8), 0x00ABCDEFU);
  EXPECT_EQ(s[16], 0x0F);
  EXPECT_EQ(Get32(s, 18), 1000U);
  EXPECT_EQ(Get32(s, 26), 2U) << "chips programmed on its own";
  EXPECT_EQ(Get32(s, 36), 0x00ABCDEFU + 10U) << "the serial number moved on twice";

  // A new download starts counting again.
  ASSERT_EQ(bench.Exchange(ConfigRequest(c)).result, kResultSuccess);
  const Bytes again = StatusBlock(bench.Identify());
  EXPECT_EQ(Get32(again, 26), 0U);
  EXPECT_EQ(Get32(again, 36), 0x00ABCDEFU);
}

}  // namespace
}  // namespace tarkon::simtest
