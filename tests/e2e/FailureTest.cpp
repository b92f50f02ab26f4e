// Every way an operation fails, with the line it leaves in the log: silence, late replies,
// damaged frames, bad checks, the programmer's refusals and data replies without their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::Bytes;
using testing::SimBench;
using Lines = std::vector<std::string>;
using Command = void (Engine::*)();

// With this set the requests that follow go unanswered, so a test can either let the time-out run
// down or put its own bytes on the line in place of a reply.
Faults Silence() {
  Faults f;
  f.noReply = true;
  return f;
}

struct TimeoutCase {
  const char* what;
  Command command;
  Lines lines;
  uint64_t ticks;  // from the command to the time-out line
};

TEST(Failure, SilenceEndsTheOperationWhenItsTimeoutRunsOut) {
  const TimeoutCase cases[] = {
      {"erase: 64 KB + 1200 ticks",
       &Engine::SpdBtnEraseClick,
       {">执行芯片擦除......", ">芯片 ：操作超时！"},
       1264},
      {"blank check of an automatic run",
       &Engine::AutoSpdBtnClick,
       {">芯片查空......", ">芯片 ：操作超时！"},
       1500},
      {"program block",
       &Engine::SpdBtnProgClick,
       {">开始芯片编程 ......", ">芯片 ：操作超时！"},
       1000},
      {"read block",
       &Engine::SpdBtnVerifyClick,
       {">开始Flash数据校验......", ">芯片 ：操作超时！"},
       300},
      {"chip ID", &Engine::ReadSTM32xChipID1Click, {">读取芯片......", ">芯片 ：操作超时！"}, 1000},
      {"download: the programmer's own time-out line",
       &Engine::SpdBtnDownLoadClick,
       {">下载数据......", ">编程器1 ：操作超时！"},
       300},
  };
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(64 * 1024);
    // The faults go in only now, after the bench has connected: the identification needs its
    // answer, and requests, counted from the start of the bench, then reaches exactly 2.
    bench.SetFaults(Silence());
    const uint64_t start = bench.now;
    EXPECT_EQ(bench.Do(c.command), c.lines);
    // bench.now advances by 10 for each tick. The erase of the 64 KB chip waits 64 + 1200 = 1264
    // ticks, so its case must end 12640 later, not a tick sooner or later.
    EXPECT_EQ(bench.now - start, c.ticks * 10);
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_EQ(bench.presenter.gaugeFailed, true);
    // A failed operation also ends with a full gauge; gaugeFailed is what tells it from one that
    // went well.
    EXPECT_EQ(bench.presenter.gaugeProgress, bench.presenter.gaugeMaximum);
    EXPECT_EQ(bench.requests, 2u);  // identification and the one unanswered request
  }
}

// Erase, blank check and the option-byte operations have no blocks to count: their gauge
// moves one step a tick.
TEST(Failure, TheGaugeOfAnEraseMovesWithTime) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.SetFaults(Silence());
  bench.engine.SpdBtnEraseClick();
  // The command itself already puts the gauge at 5, before the first tick; 100 ticks then make
  // 105. Another 600 would make 705, so the gauge has to stop at its maximum of 500.
  EXPECT_EQ(bench.presenter.gaugeMaximum, 500);
  EXPECT_EQ(bench.presenter.gaugeProgress, 5);
  for (int i = 0; i < 100; ++i) bench.Tick();
  EXPECT_EQ(bench.presenter.gaugeProgress, 105);
  for (int i = 0; i < 600; ++i) bench.Tick();
  EXPECT_EQ(bench.presenter.gaugeProgress, 500);  // never beyond the maximum
  // 700 ticks have passed, fewer than the 1200 and more that an erase waits, so a full gauge here
  // does not mean that the operation is over.
  EXPECT_EQ(bench.job().OperationActive, 1);
}

TEST(Failure, ReceivedBytesGiveTheReplyAThousandTicksMore) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  bench.SetFaults(Silence());
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.SpdBtnDownLoadClick();  // 300 ticks
  // 100 of the 300 ticks are used up before the bytes come. They do not leave the remaining 200:
  // the wait starts again at 1000 ticks from their arrival, 1100 from the command.
  for (int i = 0; i < 100; ++i) bench.Tick();
  const Bytes start = {0xC0, 0x53, 0x00};  // the start of a reply, never finished
  bench.Inject(start);
  const uint64_t at = bench.now;
  bench.Run();
  EXPECT_EQ(bench.now - at, 1000u * 10);
  EXPECT_EQ(bench.LogSince(mark), (Lines{">下载数据......", ">编程器1 ：操作超时！"}));
}

// Bytes the receive path cannot make a frame of while an operation runs.
TEST(Failure, ExtractionStatusesEndTheOperation) {
  struct Case {
    const char* what;
    Command command;
    Bytes bytes;
    Lines lines;
  };
  // Noise, then a doubled delimiter: a frame seems present but none can be extracted.
  const Bytes incomplete = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xC0, 0xC0};
  // A bad escape inside a frame.
  const Bytes damaged = {0xC0, 0x93, 0x03, 0x00, 0xDB, 0x41, 0x0B, 0x07, 0x00, 0x01, 0xC0};
  const Case cases[] = {
      {"32 on the chip",
       &Engine::SpdBtnEraseClick,
       incomplete,
       {">执行芯片擦除......", ">芯片 ：操作失败！错误代码: 032！"}},
      {"32 in a download",
       &Engine::SpdBtnDownLoadClick,
       incomplete,
       {">下载数据......", ">编程器 ：操作失败！错误代码: 032！"}},
      {"42 on the chip",
       &Engine::SpdBtnEraseClick,
       damaged,
       {">执行芯片擦除......", ">芯片 ：数据包错误！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(64 * 1024);
    bench.SetFaults(Silence());
    // The command is called directly instead of through Do, so that the operation is still waiting
    // when the bytes go in; the mark is set first to catch the start line.
    const std::size_t mark = bench.presenter.log.size();
    (bench.engine.*c.command)();
    bench.Inject(c.bytes);
    // Checked before Run lets time pass: the bytes themselves end the operation, not a time-out.
    // Run then shows that no second line follows.
    EXPECT_EQ(bench.job().OperationActive, 0);
    bench.Run();
    EXPECT_EQ(bench.LogSince(mark), c.lines);
    EXPECT_EQ(bench.presenter.gaugeFailed, true);
  }
}

struct CodeCase {
  const char* what;
  const char* chip;
  Command command;
  Faults faults;
  Lines lines;
  int beeps;
};

Faults Answer(uint8_t code) {
  Faults f;
  f.resultCode = code;
  return f;
}

TEST(Failure, RepliesThatFailAnOperationSayWhy) {
  Faults writeProtected;
  writeProtected.writeProtected = true;
  Faults damaged;
  damaged.damagedFrame = true;
  Faults badCheck;
  badCheck.badCheck = true;
  Faults notBlank;
  notBlank.notBlank = true;
  // A code without a text of its own is printed in decimal behind a fixed 0: 0x99 is 153 and gives
  // 0153. Code 6 to a read, a verify or a chip ID logs the success line and beeps once, yet still
  // ends the run with a failed gauge.
  const CodeCase cases[] = {
      {"16 to a stand-alone erase",
       "STM32F103C8",
       &Engine::SpdBtnEraseClick,
       writeProtected,
       {">执行芯片擦除......", ">芯片 ：芯片已被写保护！"},
       0},
      {"37 to a download: the programmer's prefix",
       "STM32F103C8",
       &Engine::SpdBtnDownLoadClick,
       Answer(37),
       {">下载数据......", ">编程器 ：不认识的命令！"},
       0},
      {"0x99 to a program block",
       "STM32F103C8",
       &Engine::SpdBtnProgClick,
       Answer(0x99),
       {">开始芯片编程 ......", ">芯片 ：操作失败！错误代码: 0153！"},
       0},
      {"a damaged reply frame",
       "STM8S105C6",
       &Engine::SpdBtnProgClick,
       damaged,
       {">开始芯片编程 ......", ">芯片 ：数据包错误！"},
       0},
      {"a reply with a bad check (35)",
       "STM8S105C6",
       &Engine::SpdBtnWrtOPBClick,
       badCheck,
       {">写Option Byte ......", ">芯片 ：数据包校验错误！"},
       0},
      {"21 to a stand-alone blank check: red, no result line",
       "STM32F103C8",
       &Engine::SpdBtnBlankChkClick,
       notBlank,
       {">芯片查空......", ">芯片 ：芯片不为空！"},
       0},
      {"6 to a read of chip memory: a failure that reads as success",
       "STM32F103C8",
       &Engine::ReadChipMemory1Click,
       Answer(6),
       {">读取芯片Main Flash......", ">芯片 ：操作成功！"},
       1},
      {"6 to a verify",
       "STM32F103C8",
       &Engine::SpdBtnVerifyClick,
       Answer(6),
       {">开始Flash数据校验......", ">芯片 ：操作成功！"},
       1},
      {"6 to a chip ID",
       "STM32F103C8",
       &Engine::ReadSTM32xChipID1Click,
       Answer(6),
       {">读取芯片......", ">芯片 ：操作成功！"},
       1},
      {"81 to a program block: no exclamation mark",
       "STM32F103C8",
       &Engine::SpdBtnProgClick,
       Answer(81),
       {">开始芯片编程 ......", ">芯片 ：Flash的大小与芯片不匹配"},
       0},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(std::string(c.chip).starts_with("STM8"), c.chip);
    // Choose has to come first, as FlashSizeKB belongs to the chosen chip: 64 for the STM32F103C8
    // gives a pattern of 65536 bytes.
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    bench.SetFaults(c.faults);
    const std::size_t requests = bench.requests;
    EXPECT_EQ(bench.Do(c.command), c.lines);
    EXPECT_EQ(bench.requests - requests, 1u);  // nothing is sent after the failing reply
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_EQ(bench.presenter.gaugeFailed, true);
    // beeps is compared as a total, so a case with 0 also shows that connecting and choosing the
    // chip made no sound.
    EXPECT_EQ(bench.presenter.beeps, c.beeps);
  }
}

// A data reply shorter than the data it must carry is a damaged packet: nothing of it is
// compared or stored.
TEST(Failure, DataRepliesWithoutTheirDataEndAsDamagedPackets) {
  struct Case {
    const char* what;
    const char* chip;
    Command command;
    uint8_t requestCode;
    uint16_t argument;
    std::size_t payload;
    Lines lines;
  };
  // Some payloads stop just short: 4095 bytes for a 4096-byte block, 11 for the 12-byte unique ID.
  // The last case looks like a plain success, which must not pass for a verified block.
  const Case cases[] = {
      {"verify",
       "STM32F103C8",
       &Engine::SpdBtnVerifyClick,
       0x9B,
       0,
       100,
       {">开始Flash数据校验......", ">芯片 ：数据包错误！"}},
      {"read chip memory",
       "STM32F103C8",
       &Engine::ReadChipMemory1Click,
       0x9B,
       0,
       4095,
       {">读取芯片Main Flash......", ">芯片 ：数据包错误！"}},
      {"chip ID",
       "STM32F103C8",
       &Engine::ReadSTM32xChipID1Click,
       0x93,
       0x3C,
       11,
       {">读取芯片......", ">芯片 ：数据包错误！"}},
      {"verify OTP",
       "STM32F407VG",
       &Engine::VerifyOTPMemory1Click,
       0x9D,
       0x0F,
       527,
       {">校验OTP Memory......", ">芯片 ：数据包错误！"}},
      {"read option bytes",
       "STM32F103C8",
       &Engine::ReadOptionByte1Click,
       0x93,
       0x33,
       14,
       {">读Option Byte ......", ">芯片 ：数据包错误！"}},
      {"a bare success code instead of the block",
       "STM32F103C8",
       &Engine::SpdBtnVerifyClick,
       0x9B,
       0,
       1,
       {">开始Flash数据校验......", ">芯片 ：数据包错误！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(false, c.chip);
    bench.LoadPattern(64 * 1024);
    // Copies, not references: job() returns the live state, and the checks at the end need the
    // contents from before the reply.
    const Bytes image(bench.job().MainImage.begin(), bench.job().MainImage.end());
    const OptionImageBuffer options = bench.job().OptionImage;
    // The simulated programmer must keep quiet, otherwise its own full reply would reach the
    // engine besides the short one injected below.
    bench.SetFaults(Silence());
    const std::size_t mark = bench.presenter.log.size();
    (bench.engine.*c.command)();
    const JobState& job = bench.job();
    // The reply repeats the request's code and argument, low byte first (0x0033 goes out as 33
    // 00), and the series and index of the chosen chip. With a header that fits, the short data is
    // the only thing left to object to.
    const uint8_t head[6] = {c.requestCode,
                             static_cast<uint8_t>(c.argument),
                             static_cast<uint8_t>(c.argument >> 8),
                             0x0B,
                             job.SeriesCode,
                             job.ChipIndex};
    // A one-byte payload is a result code: 0, success, but no data.
    bench.Inject(SimBench::ReplyFrame(head, Bytes(c.payload, c.payload == 1 ? 0x00 : 0xA7)));
    bench.Run();
    EXPECT_EQ(bench.LogSince(mark), c.lines);
    EXPECT_EQ(bench.presenter.gaugeFailed, true);
    EXPECT_TRUE(bench.presenter.questions.empty());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), job.MainImage.begin()));
    EXPECT_TRUE(job.OptionImage == options);
  }
}

}  // namespace
}  // namespace tarkon
