/*
 * Checks how packets are framed for the link, recovered from a receive buffer and verified. Most
 * extraction tests encode a packet or write raw bytes, append them to a buffer, extract once, then
 * look at the status, the decoded bytes and what the buffer still holds. That remainder matters as
 * much as the status, because the next extraction starts from it. A simple decoder written here
 * serves as the model for random streams, and the last tests cover the checks made on decoded
 * replies.
 */
#include "core/link/Frame.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tarkon {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Encode(const Bytes& packet) {
  // The buffer starts at the upper bound for this packet size and shrinks to the length the
  // encoder reports.
  Bytes frame(MaxFrameLength(packet.size()));
  frame.resize(EncodeFrame(packet, frame));
  return frame;
}

// A receive buffer as the engine holds it.
struct Rx {
  std::array<uint8_t, 15360> buffer{};
  uint16_t count = 0;
  // Larger than the receive buffer, and unescaping never lengthens data, so the decoded form of a
  // full buffer fits.
  std::array<uint8_t, 16384> packet{};
  // A marker that shows whether extraction wrote the length. Decoded() must not run while it
  // stands, as 0xEEEE exceeds the packet array.
  uint16_t length = 0xEEEE;

  void Push(const Bytes& bytes) { AppendReceived(buffer, count, bytes); }
  uint8_t Extract() { return ExtractFrame(buffer, count, packet, length); }
  Bytes Held() const { return Bytes(buffer.begin(), buffer.begin() + count); }
  Bytes Decoded() const { return Bytes(packet.begin(), packet.begin() + length); }
};

// A reply packet with its check, as the programmer sends it.
Bytes Reply(const Bytes& payload) {
  // Eight header bytes end with the payload length, low byte first: 4096 is stored as 0x00, 0x10.
  Bytes p{0x95,
          0,
          0,
          0x0B,
          0xD6,
          0,
          static_cast<uint8_t>(payload.size()),
          static_cast<uint8_t>(payload.size() >> 8)};
  p.insert(p.end(), payload.begin(), payload.end());
  // The last index is inclusive, so the check covers header and payload but not its own two bytes.
  const uint16_t check = CalcPacketCheck(p, 0, static_cast<uint32_t>(p.size() - 1));
  p.push_back(static_cast<uint8_t>(check));
  p.push_back(static_cast<uint8_t>(check >> 8));
  return p;
}

TEST(PacketCheck, WorkedExamples) {
  const Bytes abc{'a', 'b', 'c'};
  EXPECT_EQ(CalcPacketCheck(abc, 0, 2), 0x2543);
  EXPECT_EQ(CalcPacketCheck(Bytes{0x01}, 0, 0), 0x0001);
  EXPECT_EQ(CalcPacketCheck(Bytes{0x01, 0x00}, 0, 1), 0x4A12);
  // The bytes add up to 0x61 + 0x62 + 0x63 = 0x0126, and 0x10000 - 0x0126 = 0xFEDA.
  EXPECT_EQ(CalcNegSum16(abc, 0, 2), 0xFEDA);
}

TEST(PacketCheck, BadBoundsGiveZeroAndNeverReadOutside) {
  const Bytes abc{'a', 'b', 'c'};
  // A first index above the last is refused with 0 rather than treated as a wrapped length.
  EXPECT_EQ(CalcPacketCheck(abc, 2, 1), 0);
  EXPECT_EQ(CalcPacketCheck(abc, 0, 3), 0);  // last outside the buffer
  EXPECT_EQ(CalcPacketCheck(abc, 0x1000000, 0x1000001), 0);
  EXPECT_EQ(CalcNegSum16(abc, 1, 0), 0);
}

TEST(FrameEncoding, EscapesDelimiterAndEscape) {
  // Inside the frame 0xC0 becomes 0xDB 0xDC and 0xDB becomes 0xDB 0xDD, so a bare 0xC0 can only be
  // a delimiter. Five 0xFF bytes follow the closing one.
  EXPECT_EQ(Encode({0x01, 0xC0, 0xDB, 0x02}),
            (Bytes{0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x02, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Encode({0xA3, 0xA5, 0x35}),
            (Bytes{0xC0, 0xA3, 0xA5, 0x35, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(FrameExtraction, ShortFrameIsConsumedAsDamaged) {
  Rx rx;
  rx.Push(Encode({0x01, 0xC0, 0xDB, 0x02}));
  // Four decoded bytes are fewer than the eight a packet needs. They are still delivered, and the
  // frame is consumed up to its closing delimiter, which leaves the trailer.
  EXPECT_EQ(rx.Extract(), kStatusDamaged);
  EXPECT_EQ(rx.Decoded(), (Bytes{0x01, 0xC0, 0xDB, 0x02}));
  EXPECT_EQ(rx.Held(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(FrameExtraction, RoundTripDropsNoiseAndTrailerAhead) {
  const Bytes packet = Reply({0xC0, 0xDB, 0x00, 0x13});
  Rx rx;
  rx.Push({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  rx.Push(Encode(packet));
  EXPECT_TRUE(FramePresent(rx.buffer, rx.count));
  EXPECT_EQ(rx.Extract(), kStatusOk);
  EXPECT_EQ(rx.Decoded(), packet);
  // The noise ahead of the frame went with it; the trailer stays and is skipped as noise by the
  // next extraction.
  EXPECT_EQ(rx.count, 5);  // only the trailer behind the closing delimiter
  EXPECT_FALSE(FramePresent(rx.buffer, rx.count));
}

TEST(FrameExtraction, DoubledOpeningDelimiter) {
  const Bytes packet = Reply({0x00});
  Bytes frame = Encode(packet);
  // A second delimiter right after the first belongs to the opening and does not close an empty
  // frame.
  frame.insert(frame.begin(), 0xC0);
  Rx rx;
  rx.Push(frame);
  EXPECT_EQ(rx.Extract(), kStatusOk);
  EXPECT_EQ(rx.Decoded(), packet);
}

TEST(FrameExtraction, BadEscapeDiscardsThroughOffendingByte) {
  Rx rx;
  // 0x41 may not follow 0xDB. Bytes up to and including it are discarded, and 7 and 8 remain for
  // the next search.
  rx.Push({0xC0, 1, 2, 0xDB, 0x41, 7, 8});
  EXPECT_EQ(rx.Extract(), kStatusDamaged);
  EXPECT_EQ(rx.length, 0);
  EXPECT_EQ(rx.Held(), (Bytes{7, 8}));
}

TEST(FrameExtraction, EscapeBeforeClosingDelimiterIsDropped) {
  Rx rx;
  // The eight bytes before the dangling 0xDB just reach the minimum, so the frame passes.
  rx.Push({0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 0xDB, 0xC0});
  EXPECT_EQ(rx.Extract(), kStatusOk);
  EXPECT_EQ(rx.Decoded(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(rx.count, 0);
}

TEST(FrameExtraction, IncompleteFrameWaitsForMoreBytes) {
  const Bytes frame = Encode(Reply({0x01, 0x02, 0x03}));
  Rx rx;
  // Stops short of the closing delimiter, which sits at size - 6, ahead of the five trailer bytes.
  // Until it arrives, extraction must leave the length untouched.
  for (std::size_t i = 0; i + 1 < frame.size() - 5; ++i) {
    rx.Push({frame[i]});
    ASSERT_EQ(rx.Extract(), kStatusIncomplete) << "after byte " << i;
    ASSERT_EQ(rx.length, 0xEEEE);
  }
  rx.Push({frame[frame.size() - 6]});
  EXPECT_EQ(rx.Extract(), kStatusOk);
  EXPECT_EQ(rx.Decoded(), Reply({0x01, 0x02, 0x03}));
}

TEST(FrameExtraction, NothingButNoise) {
  Rx rx;
  rx.Push({1, 2, 3});
  EXPECT_FALSE(FramePresent(rx.buffer, rx.count));
  EXPECT_EQ(rx.Extract(), kStatusIncomplete);
  // Noise without a delimiter is kept, not discarded.
  EXPECT_EQ(rx.count, 3);
}

// The extractor decodes runs in bulk; this is the byte-at-a-time rule it must match.
struct Reference {
  uint8_t status = kStatusIncomplete;
  Bytes packet;
  std::size_t consumed = 0;
};

Reference ReferenceExtract(const Bytes& held) {
  Reference r;
  std::size_t pos = 0;
  while (pos < held.size() && held[pos] != 0xC0) ++pos;
  // Without an opening delimiter nothing is consumed.
  if (pos >= held.size()) return r;
  ++pos;
  if (pos < held.size() && held[pos] == 0xC0) ++pos;
  bool escape = false;
  for (; pos < held.size(); ++pos) {
    const uint8_t b = held[pos];
    if (b == 0xC0) {
      // A pending escape is ignored here, since the delimiter is tested before the escape.
      r.status = r.packet.size() < 8 ? kStatusDamaged : kStatusOk;
      r.consumed = pos + 1;
      return r;
    }
    if (escape) {
      escape = false;
      if (b != 0xDC && b != 0xDD) {
        r.status = kStatusDamaged;
        r.packet.clear();
        r.consumed = pos + 1;
        return r;
      }
      r.packet.push_back(b == 0xDC ? 0xC0 : 0xDB);
    } else if (b == 0xDB) {
      escape = true;
    } else {
      r.packet.push_back(b);
    }
  }
  // An unfinished frame yields no partial packet and consumes nothing, so the same bytes can be
  // decoded again once more arrive.
  r.packet.clear();
  return r;
}

TEST(FrameExtraction, MatchesTheByteAtATimeRuleOnRandomStreams) {
  uint32_t seed = 12345;
  const auto next = [&seed] {
    // A fixed seed makes a failing round repeatable. The upper bits are used because the low bits
    // of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // Mostly special bytes, so that delimiters and escapes meet in many combinations within 39
  // bytes.
  const uint8_t symbols[] = {0xC0, 0xDB, 0xDC, 0xDD, 0x00, 0x41, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    Bytes held(next() % 40);
    for (auto& b : held) b = symbols[next() % sizeof symbols];
    const Reference expected = ReferenceExtract(held);
    Rx rx;
    rx.Push(held);
    const uint8_t status = rx.Extract();
    ASSERT_EQ(status, expected.status) << "round " << round;
    if (status == kStatusIncomplete) {
      ASSERT_EQ(rx.Held(), held);
      continue;
    }
    ASSERT_EQ(rx.Decoded(), expected.packet) << "round " << round;
    ASSERT_EQ(rx.Held(),
              Bytes(held.begin() + static_cast<std::ptrdiff_t>(expected.consumed), held.end()));
  }
  // And every packet the encoder frames comes back whole, special bytes anywhere in it.
  for (int round = 0; round < 2000; ++round) {
    // At least eight bytes, because a shorter packet would be reported as damaged.
    Bytes packet(8 + next() % 60);
    for (auto& b : packet) b = symbols[next() % sizeof symbols];
    Rx rx;
    rx.Push(Encode(packet));
    ASSERT_EQ(rx.Extract(), kStatusOk);
    ASSERT_EQ(rx.Decoded(), packet);
  }
}

TEST(ReceiveBuffer, OverflowDropsOldestBytesAndNeverWritesPastTheEnd) {
  Rx rx;
  rx.Push(Bytes(15350, 0x55));
  const Bytes frame = Encode(Reply({0x00}));
  const std::size_t dropped = AppendReceived(rx.buffer, rx.count, frame);
  // Whatever exceeds 15360 is dropped from the front, where the 0x55 filler lies.
  EXPECT_EQ(dropped, 15350 + frame.size() - 15360);
  EXPECT_EQ(rx.count, 15360);
  EXPECT_EQ(rx.Extract(), kStatusOk);  // the newest frame survives
  EXPECT_EQ(rx.Decoded(), Reply({0x00}));

  Rx huge;
  // A single append larger than the whole buffer keeps its last 15360 bytes and reports 4640
  // dropped.
  EXPECT_EQ(AppendReceived(huge.buffer, huge.count, Bytes(20000, 0x11)), 20000u - 15360u);
  EXPECT_EQ(huge.count, 15360);
}

TEST(ReplyCheck, ResultCodeDataAndBadCheck) {
  struct Case {
    Bytes payload;
    uint8_t expected;
  };
  // A one-byte payload is a result code, so 0x13 comes back as 19; a 4096-byte payload is data and
  // gives 0.
  for (const Case& c : {Case{{0x13}, 19}, Case{Bytes(4096, 0xA5), 0}, Case{{0x00}, 0}}) {
    const Bytes p = Reply(c.payload);
    EXPECT_EQ(CheckReply(p, static_cast<uint16_t>(p.size())), c.expected);
    Bytes bad = p;
    bad[bad.size() - 1] ^= 0x01;
    EXPECT_EQ(CheckReply(bad, static_cast<uint16_t>(bad.size())), kStatusBadCheck);
  }
}

// The name starts at byte 22, so infoLength must be at least 22 plus the name's length or the loop
// writes past the vector.
Bytes IdentityReply(const std::string& name, uint16_t infoLength) {
  Bytes p(infoLength, 0);
  p[0] = 0xA3;
  p[1] = 0xA5;
  p[2] = 0x35;
  p[3] = static_cast<uint8_t>(infoLength);
  p[4] = static_cast<uint8_t>(infoLength >> 8);
  for (std::size_t i = 0; i < name.size(); ++i) p[22 + i] = static_cast<uint8_t>(name[i]);
  return p;
}

TEST(IdentityCheck, AcceptsNameWithSuffixAndRejectsOthers) {
  const std::string expected = "TARKONST8-PRG";
  const Bytes good = IdentityReply(expected + " V2.1", 120);
  // The name goes in as the expected prefix and comes back as the full reported name on a match,
  // so it has to be reset before the next call.
  std::string name = expected;
  EXPECT_EQ(CheckIdentityReply(good, static_cast<uint16_t>(good.size()), name, 22), 0);
  EXPECT_EQ(name, expected + " V2.1");

  name = expected;
  const Bytes other = IdentityReply("TARKONST7-PRG", 120);
  EXPECT_NE(CheckIdentityReply(other, static_cast<uint16_t>(other.size()), name, 22), 0);
  EXPECT_EQ(name, expected);

  Bytes wrong = good;
  wrong[2] = 0x36;
  EXPECT_EQ(CheckIdentityReply(wrong, static_cast<uint16_t>(wrong.size()), name, 22),
            kStatusBadSignature);
}

TEST(IdentityCheck, NameFieldPastTheDecodedReplyIsNotRead) {
  // Byte 3 claims a long name, but the reply ends inside it.
  Bytes p = IdentityReply("TARKONST8-PRG", 200);
  // Bytes 22 to 29 hold only the first eight of the name's thirteen characters.
  p.resize(30);
  std::string name = "TARKONST8-PRG";
  EXPECT_NE(CheckIdentityReply(p, static_cast<uint16_t>(p.size()), name, 22), 0);
}

}  // namespace
}  // namespace tarkon
