// The line itself misbehaving: replies cut into pieces and preceded by noise, a flood of
// noise, the programmer unplugged in the middle of a run, a receive error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::Bytes;
using testing::FirstDifference;
using testing::SimBench;
using Lines = std::vector<std::string>;

// The EEPROM lines belong to these lists because the test's chip has EEPROM and its image is
// filled; a chip without one ends its verify after the first result line.
const Lines kProgramLines = {">开始芯片编程 ......", ">芯片 ：写EEP Data！",
                             ">芯片 ：编程操作成功！"};
const Lines kVerifyLines = {">开始Flash数据校验......", ">芯片 ：Flash数据校验成功！",
                            ">芯片 ：开始EEP数据校验......", ">芯片 ：EEP数据校验成功！"};

TEST(Link, ProgramAndVerifySurviveRepliesInPiecesBehindNoise) {
  struct Case {
    const char* what;
    uint16_t chunkSize;
    uint32_t chunkGapMs;
    uint16_t noiseBytes;
  };
  // A chunkSize of 0 leaves the reply in one piece, so the last two cases set the same flood
  // against whole and cut replies.
  const Case cases[] = {
      {"one byte at a time, seven bytes of noise first", 1, 0, 7},
      {"pieces of 512 bytes, 20 ms apart", 512, 20, 3},
      {"a flood of noise larger than the receive buffer", 0, 0, 20000},
      {"a flood in pieces", 1000, 0, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(true, "STM8S105C6");  // 32 KB and 1024 bytes of EEPROM
    bench.LoadPattern(32 * 1024);
    bench.FillEeprom();
    Faults faults;
    faults.chunkSize = c.chunkSize;
    faults.chunkGapMs = c.chunkGapMs;
    faults.noiseBytes = c.noiseBytes;
    bench.SetFaults(faults);

    EXPECT_EQ(bench.Do(&Engine::SpdBtnProgClick), kProgramLines);
    EXPECT_EQ(bench.presenter.gaugeFailed, false);
    EXPECT_EQ(FirstDifference(bench.chip().Flash(), bench.ImageFlash()), -1);
    EXPECT_EQ(FirstDifference(bench.chip().Eeprom().first(1024), bench.ImageEeprom()), -1);

    EXPECT_EQ(bench.Do(&Engine::SpdBtnVerifyClick), kVerifyLines);
    EXPECT_EQ(bench.presenter.gaugeFailed, false);
    EXPECT_TRUE(bench.presenter.questions.empty());
  }
}

TEST(Link, AHangUpMidRunClosesTheLinkAndEndsTheRunAtOnce) {
  SimBench bench({"COM1", "COM2", "SIM"});  // SIM is the one connected, the last
  ASSERT_EQ(bench.job().PortName, "SIM");
  ASSERT_EQ(bench.job().DeviceConnected, 1);
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  Faults faults;
  // The count starts when the faults are set, so the identification does not use one up: the line
  // drops at the third program request, and exactly 3 are seen below.
  faults.hangUpAfter = 3;
  bench.SetFaults(faults);

  const std::size_t requests = bench.requests;
  const uint64_t at = bench.now;
  EXPECT_EQ(bench.Do(&Engine::SpdBtnProgClick),
            (Lines{">开始芯片编程 ......", ">编程器 ：编程器连接已断开！"}));
  // 100 is the length of ten ticks. A program block waits 1000 ticks, 10000 here, so an end this
  // early comes from the hang-up and not from a time-out.
  EXPECT_LT(bench.now - at, 100u);
  EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Failed);
  EXPECT_EQ(bench.requests - requests, 3u);
  EXPECT_FALSE(bench.link.IsOpen());
  EXPECT_EQ(bench.job().DeviceConnected, 0);
  EXPECT_EQ(bench.job().OperationActive, 0);
  EXPECT_EQ(bench.presenter.gaugeFailed, true);
  EXPECT_FALSE(bench.presenter.gaugeEnabled);
  EXPECT_FALSE(bench.presenter.enabled["SpdBtnDev1"]);
  // The port that went away leaves the list; the others stay.
  EXPECT_EQ(bench.engine.ports(), (std::vector<std::string>{"COM1", "COM2"}));
  EXPECT_EQ(bench.presenter.ports, (std::vector<std::string>{"COM1", "COM2"}));

  // A command without a connection is refused with a message. The list holds just this one, so the
  // hang-up itself showed none and left its word in the log.
  bench.engine.SpdBtnProgClick();
  EXPECT_EQ(bench.presenter.information, (Lines{"请连接好设备！"}));
}

// The user may pick another port after connecting; losing the connected one must not move
// that choice to a third port.
TEST(Link, AHangUpKeepsTheUsersChoiceOfAnotherPort) {
  SimBench bench({"COM1", "SIM", "TTY1", "TTY2"});
  // Selecting does not connect: BitBtnFindDevClick sends the identification to the selected port
  // and Deliver brings in the reply, and only then is SIM the connected one.
  bench.engine.SelectPort(1);
  bench.engine.BitBtnFindDevClick();
  bench.Deliver();
  ASSERT_EQ(bench.job().PortName, "SIM");
  ASSERT_EQ(bench.job().DeviceConnected, 1);
  bench.engine.SelectPort(2);  // TTY1, not connected to
  bench.Choose(false, "STM32F103C8");
  Faults faults;
  faults.hangUpAfter = 1;
  bench.SetFaults(faults);
  bench.Do(&Engine::ReadSTM32xChipID1Click);
  ASSERT_EQ(bench.job().DeviceConnected, 0);
  EXPECT_EQ(bench.engine.ports(), (std::vector<std::string>{"COM1", "TTY1", "TTY2"}));
  // TTY1 moves from index 2 to 1 once SIM is gone. The index has to follow the name: left at 2 it
  // would select TTY2.
  EXPECT_EQ(bench.engine.selectedPort(), 1);
  EXPECT_EQ(bench.presenter.selectedPort, 1);
  EXPECT_EQ(bench.presenter.portText, "TTY1");
}

// A front end's preferred port (the one used last) wins over the last entry when it is listed;
// one that has gone leaves the last entry selected.
TEST(Link, ARefreshSelectsThePreferredPortWhenListed) {
  struct Case {
    std::string preferred;
    int selected;
  };
  for (const Case& c : {Case{"COM1", 0}, Case{"SIM", 1}, Case{"COM7", 2}, Case{"", 2}}) {
    SimBench bench({"COM1", "SIM", "TTY1"});
    // The preference must be set before the refresh, which is the step that picks the port: COM1
    // is found at 0, while COM7 is not listed and leaves the last entry, 2.
    bench.engine.SetPreferredPort(c.preferred);
    bench.engine.FreshBtnClick();
    EXPECT_EQ(bench.engine.selectedPort(), c.selected) << c.preferred;
    EXPECT_EQ(bench.presenter.selectedPort, c.selected) << c.preferred;
    EXPECT_EQ(bench.presenter.portText, bench.engine.ports()[static_cast<std::size_t>(c.selected)]);
  }
}

TEST(Link, AReceiveErrorStopsTheRunSilently) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  Faults faults;
  // Counted from here, the third request is the one left unanswered. The blocks go up by 4, so the
  // requests are for 0, 4 and 8 and the run comes to wait at block 8.
  faults.onlyRequest = 3;
  faults.noReply = true;
  bench.SetFaults(faults);
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.SpdBtnProgClick();
  bench.Deliver();  // blocks 0 and 4 are answered, block 8 waits
  ASSERT_EQ(bench.job().OperationActive, 1);
  ASSERT_EQ(bench.job().BlockIndex, 8);
  // An unfinished frame stays in the receive buffer. Without it RxCount would be 0 already and the
  // check after the error would prove nothing.
  const Bytes partial = {0xC0, 0x95, 0x08};
  bench.Inject(partial);
  ASSERT_GT(bench.job().RxCount, 0);

  bench.engine.SPCommReceiveError();
  EXPECT_EQ(bench.job().RxCount, 0);
  EXPECT_EQ(bench.job().OperationActive, 0);
  // Twice the 1000 ticks a block or a begun reply is given: had the operation still been waiting,
  // a time-out line would now stand in the log.
  for (int i = 0; i < 2000; ++i) bench.Tick();
  EXPECT_EQ(bench.LogSince(mark), (Lines{">开始芯片编程 ......"}));
  EXPECT_EQ(bench.presenter.gaugeFailed, false);
  EXPECT_EQ(bench.job().DeviceConnected, 1);
}

TEST(Link, StrayRepliesAreDiscarded) {
  {
    SCOPED_TRACE("idle after the identification");
    SimBench bench;
    ASSERT_EQ(bench.job().OperationCode, Operation::Idle);
    const std::size_t mark = bench.presenter.log.size();
    const std::size_t requests = bench.requests;
    const uint8_t head[6] = {0x93, 0x03, 0x00, 0x0B, 0xD6, 0x09};
    const uint8_t ok[1] = {0};
    bench.Inject(SimBench::ReplyFrame(head, ok));
    bench.Run();
    EXPECT_TRUE(bench.LogSince(mark).empty());
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_EQ(bench.requests, requests);
  }
  {
    SCOPED_TRACE("a read reply after the read has finished");
    SimBench bench;
    bench.Choose(false, "STM32F103C8");
    bench.Do(&Engine::ReadChipMemory1Click);
    ASSERT_TRUE(bench.presenter.Logged(">芯片 ：Main Flash读取成功！"));
    ASSERT_TRUE(bench.presenter.flashView.has_value());
    // The views are emptied so that a stray reply that showed its data again would be noticed.
    bench.presenter.flashView.reset();
    bench.presenter.eepView.reset();
    const std::size_t mark = bench.presenter.log.size();
    // 0x3C is 60, the last of the 4 KB blocks of a 64 KB chip, so this is a well-formed repeat of
    // the reply that ended the read.
    const uint8_t head[6] = {0x9B, 0x3C, 0x00, 0x0B, 0x07, 0x0B};
    bench.Inject(SimBench::ReplyFrame(head, Bytes(4096, 0x11)));
    bench.Run();
    EXPECT_TRUE(bench.LogSince(mark).empty());
    // The views were shown once, by the read itself.
    EXPECT_FALSE(bench.presenter.flashView.has_value());
    EXPECT_FALSE(bench.presenter.eepView.has_value());
    EXPECT_EQ(bench.job().OperationActive, 0);
  }
}

// Bytes an earlier run left in the line arrive ahead of the identification reply: they are
// skipped, and the programmer is found.
TEST(Link, IdentificationSkipsWhatIsNotItsReply) {
  const uint8_t head[6] = {0x93, 0x05, 0x00, 0x0B, 0xD6, 0x0A};
  const uint8_t ok[1] = {0};
  const Bytes staleReply = SimBench::ReplyFrame(head, ok);
  Bytes doubled = {0xC0};
  doubled.insert(doubled.end(), staleReply.begin(), staleReply.end());
  // Cutting the front takes the opening delimiter away, cutting the end the closing one, so that
  // the identification reply follows a frame still open. The noise holds no 0xC0 at all.
  const struct {
    const char* name;
    Bytes stale;
  } cases[] = {
      {"a whole reply", staleReply},
      {"the end of a reply", Bytes(staleReply.begin() + 5, staleReply.end())},
      {"a reply cut before its end", Bytes(staleReply.begin(), staleReply.end() - 7)},
      {"a reply behind a doubled delimiter", doubled},
      {"noise", Bytes{0x11, 0x22, 0xA3, 0xA5, 0x35, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimBench bench;
    bench.engine.BitBtnFindDevClick();  // a new connection: the identification goes out
    // Still 0 because the reply has not been delivered, which is what lets the stale bytes arrive
    // ahead of it.
    ASSERT_EQ(bench.job().DeviceConnected, 0);
    const std::size_t mark = bench.presenter.log.size();
    bench.Inject(c.stale);
    bench.Deliver();
    EXPECT_EQ(bench.job().DeviceConnected, 1);
    const Lines lines = bench.LogSince(mark);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "未找到设备!"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ">找到设备：TARKONST8-PRG SIM 1.0!"), 1)
        << ::testing::PrintToString(lines);
  }
}

}  // namespace
}  // namespace tarkon
