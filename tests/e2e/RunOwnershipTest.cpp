// An operation owns the job from its start to its end: nothing changes it meanwhile, a reply
// that comes after its end is never taken for another's, a lost programmer ends it at once,
// and a stop ends it after the request in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/engine/DataFiles.h"
#include "core/engine/ProjectFile.h"
#include "core/link/Frame.h"
#include "core/link/ResultCodes.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::Bytes;
using Lines = std::vector<std::string>;
using testing::SimBench;

// An automatic run in the middle of its requests, each answered 50 ms late.
void StartSlowAutomaticRun(SimBench& bench) {
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  Faults slow;
  slow.delayMs = 50;
  bench.SetFaults(slow);
  bench.engine.AutoSpdBtnClick();
  for (int i = 0; i < 30; ++i) bench.Tick();
  ASSERT_TRUE(bench.engine.Busy());
}

bool Logged(const Lines& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// A reply that arrives after its operation timed out changes nothing, and the next operation
// resynchronises first: the late reply is discarded, not taken as the new operation's answer.
TEST(RunOwnership, AReplyAfterTheTimeoutIsDiscardedAndNeverAnswersTheNextOperation) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  Faults late;
  late.onlyRequest = 1;
  late.delayMs = 10500;  // the first block times out after 10,000 ms
  bench.SetFaults(late);
  const std::size_t mark = bench.presenter.log.size();
  const std::size_t first = bench.requests;
  bench.engine.SpdBtnProgClick();
  for (int i = 0; i < 1000; ++i) bench.Tick();  // up to the timeout, not the reply
  EXPECT_EQ(bench.engine.outcome(), OperationOutcome::TimedOut);
  EXPECT_FALSE(bench.engine.Busy());
  bench.Run();  // the late reply arrives while nothing runs
  EXPECT_EQ(bench.LogSince(mark), (Lines{">开始芯片编程 ......", ">芯片 ：操作超时！"}));
  EXPECT_EQ(bench.requests, first + 1);
  EXPECT_EQ(bench.presenter.finished.size(), 1u);

  // A run started before a late reply arrives: the marker's answer comes behind it. The
  // program request is the second (the first is the marker the timeout left due).
  late.onlyRequest = 2;
  bench.SetFaults(late);
  bench.engine.SpdBtnProgClick();
  for (int i = 0; i < 1000; ++i) bench.Tick();
  ASSERT_EQ(bench.engine.outcome(), OperationOutcome::TimedOut);
  const std::size_t requests = bench.requests;
  const std::size_t next = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  EXPECT_TRUE(bench.engine.Busy());
  EXPECT_EQ(bench.presenter.started.size(), 2u);  // not started before the marker's answer
  bench.Run();
  const Lines lines = bench.LogSince(next);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(Logged(lines, ">编程器 ：丢弃了上一操作迟到的应答（1 帧，")) << lines[0];
  EXPECT_EQ(lines[1], ">芯片查空......");
  EXPECT_EQ(lines.back(), ">芯片 ：写Option Byte操作成功！");
  // The chip was partly programmed by the timed-out run: not blank, so it was erased first.
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), ">芯片 ：芯片不为空！") != lines.end());
  EXPECT_EQ(testing::FirstDifference(bench.chip().Flash(), bench.ImageFlash()), -1);
  EXPECT_EQ(bench.job().OnlineCount, 1);
  // One identification ahead of the run's own requests.
  EXPECT_TRUE(bench.records[requests].Identification);
}

TEST(RunOwnership, AProgrammerThatDoesNotAnswerTheMarkerIsLost) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  Faults silent;
  silent.noReply = true;
  bench.SetFaults(silent);
  bench.Do(&Engine::SpdBtnEraseClick);
  ASSERT_EQ(bench.engine.outcome(), OperationOutcome::TimedOut);
  const std::size_t requests = bench.requests;
  const std::size_t mark = bench.presenter.log.size();
  const uint64_t at = bench.now;
  bench.engine.SpdBtnBlankChkClick();
  bench.Run();
  EXPECT_EQ(bench.now - at, 2000u);
  EXPECT_EQ(bench.requests, requests + 1);  // the marker alone
  EXPECT_EQ(bench.LogSince(mark), Lines{">编程器 ：编程器无应答，连接已断开！"});
  ASSERT_EQ(bench.presenter.losses.size(), 1u);
  EXPECT_EQ(bench.presenter.losses[0].reason, LinkLoss::NoAnswer);
  EXPECT_EQ(bench.job().DeviceConnected, 0);
  EXPECT_FALSE(bench.link.IsOpen());
  EXPECT_FALSE(bench.engine.Busy());
}

// Damaged replies and receive errors end an operation without its reply too.
TEST(RunOwnership, EveryEndWithoutItsReplyResynchronises) {
  struct Case {
    const char* what;
    Faults faults;
    bool receiveError;
  };
  Faults badCheck;
  badCheck.onlyRequest = 2;
  badCheck.badCheck = true;
  Faults damaged;
  damaged.onlyRequest = 2;
  damaged.damagedFrame = true;
  const Case cases[] = {{"bad check", badCheck, false},
                        {"damaged frame", damaged, false},
                        {"receive error", Faults{}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(64 * 1024);
    bench.SetFaults(c.faults);
    bench.engine.SpdBtnProgClick();
    if (c.receiveError) {
      bench.engine.SPCommReceiveError();
    }
    bench.Run();
    ASSERT_FALSE(bench.engine.Busy());
    ASSERT_EQ(bench.engine.outcome(), OperationOutcome::Failed);
    const std::size_t requests = bench.requests;
    bench.SetFaults(Faults{});
    bench.engine.SpdBtnProgClick();
    bench.Run();
    ASSERT_GT(bench.records.size(), requests);
    EXPECT_TRUE(bench.records[requests].Identification);
    EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
    EXPECT_EQ(testing::FirstDifference(bench.chip().Flash(), bench.ImageFlash()), -1);
  }
}

TEST(RunOwnership, AHangUpEndsTheRunAtOnce) {
  for (const bool questionOpen : {false, true}) {
    SCOPED_TRACE(questionOpen ? "with the difference question open" : "mid-run");
    SimBench bench({"COM1", "SIM"});
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(64 * 1024);
    if (questionOpen) {
      bench.InsertProgrammedChip();
      bench.job().MainImage[0x1234] ^= 0xFF;
      bench.presenter.holdAnswers = true;
      bench.engine.SpdBtnVerifyClick();
      for (int i = 0; i < 100 && !bench.engine.QuestionOpen(); ++i) bench.Tick();
      ASSERT_TRUE(bench.engine.QuestionOpen());
    } else {
      Faults faults;
      faults.onlyRequest = 3;
      faults.noReply = true;
      bench.SetFaults(faults);
      bench.engine.SpdBtnProgClick();
      for (int i = 0; i < 10; ++i) bench.Tick();
      ASSERT_TRUE(bench.engine.Busy());
    }
    const std::size_t mark = bench.presenter.log.size();
    const std::size_t requests = bench.requests;
    bench.engine.SPCommRequestHangup();
    EXPECT_FALSE(bench.engine.Busy());
    EXPECT_FALSE(bench.engine.QuestionOpen());
    EXPECT_EQ(bench.presenter.withdrawals, questionOpen ? 1 : 0);
    EXPECT_EQ(bench.LogSince(mark), Lines{">编程器 ：编程器连接已断开！"});
    EXPECT_EQ(bench.presenter.statusMessages.back(), "编程器 ：编程器连接已断开！");
    ASSERT_FALSE(bench.presenter.finished.empty());
    EXPECT_EQ(bench.presenter.finished.back().outcome, OperationOutcome::Failed);
    EXPECT_EQ(bench.presenter.ports, std::vector<std::string>{"COM1"});
    bench.engine.AnswerQuestion(true);  // a box that closed late answers nothing
    for (int i = 0; i < 2000; ++i) bench.Tick();
    EXPECT_EQ(bench.requests, requests);
    EXPECT_EQ(bench.LogSince(mark).size(), 1u);
  }
}

TEST(RunOwnership, AStopEndsTheRunAfterTheRequestInFlight) {
  SimBench bench;
  StartSlowAutomaticRun(bench);
  const std::size_t requests = bench.requests;
  bench.engine.RequestStop();
  EXPECT_TRUE(bench.engine.Busy());  // until the answer to the request in flight
  bench.Run();
  EXPECT_FALSE(bench.engine.Busy());
  EXPECT_EQ(bench.requests, requests);
  EXPECT_EQ(bench.presenter.log.back(), ">操作已停止！");
  ASSERT_FALSE(bench.presenter.finished.empty());
  EXPECT_EQ(bench.presenter.finished.back().outcome, OperationOutcome::Failed);
  EXPECT_EQ(bench.job().OnlineCount, 0);
  // The next run is not stopped by the old request.
  bench.SetFaults(Faults{});
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
}

// Every command that would change the job, the chip or the link does nothing while a run owns
// them, and says why.
TEST(RunOwnership, JobChangesAreRefusedWhileARunOwnsTheJob) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tarkon-busy";
  std::filesystem::create_directories(dir);
  const std::filesystem::path other = dir / "other.bin";
  {
    std::ofstream out(other, std::ios::binary);
    out << std::string(4096, 'x');
  }
  struct Case {
    const char* what;
    std::function<void(Engine&)> command;
  };
  const Case cases[] = {
      {"object file", [&](Engine& e) { LoadObjectFile(e, other); }},
      {"option file", [&](Engine& e) { LoadOptionByteFile(e, other); }},
      {"project", [&](Engine& e) { LoadProjectFile(e, other); }},
      {"open dialog", [&](Engine& e) { FileOpenBtnClick(e, [&] { return other; }); }},
      {"save flash", [&](Engine& e) { SaveMemoryToFile(e, dir / "saved.bin"); }},
      {"family", [](Engine& e) { e.SelectFamily(true); }},
      {"chip", [](Engine& e) { e.ChooseChip("STM32F103RB"); }},
      {"chip dialog", [](Engine& e) { e.ApplyChipDialogChoice(0, 1, "STM32F103C6"); }},
      {"port refresh", [](Engine& e) { e.FreshBtnClick(); }},
      {"connect", [](Engine& e) { e.BitBtnFindDevClick(); }},
      {"another operation", [](Engine& e) { e.SpdBtnEraseClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    StartSlowAutomaticRun(bench);
    const auto before = std::make_unique<JobState>(bench.job());
    const std::size_t requests = bench.requests;
    const std::size_t messages = bench.presenter.statusMessages.size();
    c.command(bench.engine);
    EXPECT_EQ(bench.requests, requests);
    EXPECT_TRUE(bench.link.IsOpen());
    EXPECT_EQ(bench.job().SeriesCode, before->SeriesCode);
    EXPECT_EQ(bench.job().ChipIndex, before->ChipIndex);
    EXPECT_EQ(bench.job().IsStm32, before->IsStm32);
    EXPECT_TRUE(bench.job().MainImage == before->MainImage);
    EXPECT_TRUE(bench.job().OptionImage == before->OptionImage);
    EXPECT_FALSE(std::filesystem::exists(dir / "saved.bin"));
    if (std::string(c.what) != "another operation") {
      EXPECT_EQ(bench.presenter.statusMessages.size(), messages + 1);
    }
    bench.SetFaults(Faults{});
    bench.Run();
    EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
    EXPECT_EQ(testing::FirstDifference(bench.chip().Flash(), bench.ImageFlash()), -1);
    EXPECT_EQ(bench.presenter.busyChanges, (std::vector<bool>{true, false}));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarkon
