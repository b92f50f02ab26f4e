// Questions that wait: while a question is open the running operation is held. Its reply
// timeout does not count, bytes received meanwhile are held and handled after the answer, and
// no command starts. A window answers long after the question was asked; nothing may time out
// or run on under its box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/Format.h"
#include "core/link/ResultCodes.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::Bytes;
using testing::SimBench;
using Lines = std::vector<std::string>;

// Longer than any reply timeout an operation sets (at most 15 s).
constexpr int kLongerThanTimeoutTicks = 3000;

std::unique_ptr<SimBench> ProgrammedStm32() {
  auto bench = std::make_unique<SimBench>();
  bench->Choose(false, "STM32F103C8");
  bench->LoadPattern(bench->job().FlashSizeKB * 1024U);
  bench->InsertProgrammedChip();
  return bench;
}

// A frame as the line delivers it whose packet check is wrong: handling it fails the
// operation it is taken for, so its handling shows in the log.
Bytes DamagedFrame() {
  const uint8_t head[6] = {0x5A, 0x09, 0x00, 0x00, 0x00, 0x00};
  const uint8_t payload[4] = {1, 2, 3, 4};
  Bytes packet(8 + sizeof payload + 2, 0);
  std::copy(std::begin(head), std::end(head), packet.begin());
  packet[6] = sizeof payload;
  std::copy(std::begin(payload), std::end(payload), packet.begin() + 8);
  packet[12] = 0x12;  // not the check of the bytes before it
  packet[13] = 0x34;
  Bytes frame(MaxFrameLength(packet.size()));
  frame.resize(EncodeFrame(packet, frame));
  return frame;
}

TEST(QuestionWait, DifferenceAnsweredAfterTheTimeoutHoldsTheOperationAndTheBytesMeanwhile) {
  auto bench = ProgrammedStm32();
  JobState& job = bench->job();
  // Two differences in one row: two questions.
  job.MainImage[0x1234] ^= 0xFF;
  job.MainImage[0x1236] ^= 0xFF;
  bench->presenter.holdAnswers = true;

  bench->engine.SpdBtnVerifyClick();
  bench->Deliver();
  ASSERT_EQ(bench->presenter.questions.size(), 1u);
  ASSERT_TRUE(bench->engine.QuestionOpen());
  ASSERT_EQ(bench->presenter.differences.size(), 1u);
  EXPECT_EQ(bench->presenter.differences[0].address, 0x08001234u);  // the chip's address
  EXPECT_EQ(bench->presenter.differences[0].expected, job.MainImage[0x1234]);
  EXPECT_EQ(bench->presenter.differences[0].found, static_cast<uint8_t>(~job.MainImage[0x1234]));

  const std::size_t logMark = bench->presenter.log.size();
  const std::size_t requests = bench->requests;
  const int progress = bench->presenter.gaugeProgress;
  const uint16_t received = job.RxCount;
  const Bytes stray = DamagedFrame();
  for (int i = 0; i < kLongerThanTimeoutTicks; ++i) {
    bench->Tick();
    if (i == 100) bench->Inject(stray);  // bytes arrive while the box is open
  }
  // Held: no timeout, no progress, nothing handled, nothing sent, and no command starts.
  EXPECT_EQ(job.OperationActive, 1);
  EXPECT_EQ(bench->engine.outcome(), OperationOutcome::Running);
  EXPECT_EQ(bench->presenter.log.size(), logMark);
  EXPECT_EQ(bench->presenter.gaugeProgress, progress);
  EXPECT_EQ(bench->requests, requests);
  EXPECT_EQ(job.RxCount, received);
  bench->engine.SpdBtnVerifyClick();
  bench->engine.SpdBtnProgClick();
  bench->Deliver();
  EXPECT_EQ(bench->requests, requests);

  // Yes shows the next difference; the operation still waits.
  bench->engine.AnswerQuestion(true);
  EXPECT_EQ(bench->presenter.questions.size(), 2u);
  EXPECT_EQ(job.OperationActive, 1);
  EXPECT_EQ(bench->presenter.log.size(), logMark);

  for (int i = 0; i < kLongerThanTimeoutTicks; ++i) bench->Tick();
  bench->engine.AnswerQuestion(false);
  // The verdict; the bytes that arrived under the box belong to no operation any more.
  const Lines after = bench->LogSince(logMark);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], ">芯片 ：数据校验错误！");
  EXPECT_FALSE(bench->engine.QuestionOpen());
  ASSERT_FALSE(bench->presenter.finished.empty());
  EXPECT_EQ(bench->presenter.finished.front().outcome, OperationOutcome::Failed);
  EXPECT_EQ(bench->presenter.finished.front().resultCode, kResultDataDiffer);
  EXPECT_EQ(bench->presenter.finished.front().operation, Operation::Verify);
  EXPECT_EQ(bench->requests, requests);  // nothing read after the difference
  bench->engine.AnswerQuestion(true);    // no question open: ignored
  EXPECT_EQ(bench->presenter.questions.size(), 2u);
}

// A receive error under the box waits behind it like the bytes: the question stays, and the
// operation ends once, with the answer's verdict.
TEST(QuestionWait, AReceiveErrorWaitsForTheAnswer) {
  auto bench = ProgrammedStm32();
  bench->job().MainImage[0x1234] ^= 0xFF;
  bench->job().MainImage[0x1236] ^= 0xFF;
  bench->presenter.holdAnswers = true;
  bench->engine.SpdBtnVerifyClick();
  bench->Deliver();
  ASSERT_TRUE(bench->engine.QuestionOpen());

  bench->engine.SPCommReceiveError();
  EXPECT_TRUE(bench->engine.QuestionOpen());
  EXPECT_EQ(bench->presenter.withdrawals, 0);
  EXPECT_TRUE(bench->presenter.finished.empty());
  bench->engine.AnswerQuestion(true);  // the next difference: still waiting
  EXPECT_EQ(bench->presenter.questions.size(), 2u);
  EXPECT_TRUE(bench->presenter.finished.empty());

  bench->engine.AnswerQuestion(false);
  ASSERT_EQ(bench->presenter.finished.size(), 1u);
  EXPECT_EQ(bench->presenter.finished[0].resultCode, kResultDataDiffer);
  EXPECT_FALSE(bench->engine.Busy());
}

TEST(QuestionWait, AnAnswerFromInsideTheQuestionGoesOnAtOnce) {
  auto bench = ProgrammedStm32();
  bench->job().MainImage[0x2001] ^= 0xFF;
  // The bench's presenter answers while it is asked, as a console does.
  EXPECT_EQ(bench->Do(&Engine::SpdBtnVerifyClick),
            (Lines{">开始Flash数据校验......", ">芯片 ：数据校验错误！"}));
  EXPECT_EQ(bench->presenter.questions.size(), 1u);
  EXPECT_FALSE(bench->engine.QuestionOpen());
  EXPECT_EQ(bench->engine.outcome(), OperationOutcome::Failed);
}

// The project loader's relocation question is answered before it returns; the operation
// running meanwhile is held the same way, and its reply, arrived under the box, carries it on
// afterwards.
TEST(QuestionWait, AHeldQuestionKeepsTheReplyUntilItEndsAndTheOperationThenSucceeds) {
  auto bench = ProgrammedStm32();
  JobState& job = bench->job();
  bench->engine.SpdBtnVerifyClick();
  ASSERT_EQ(job.OperationActive, 1);
  const std::size_t requests = bench->requests;
  {
    const Engine::QuestionHold hold(bench->engine);
    EXPECT_TRUE(bench->engine.QuestionOpen());
    for (int i = 0; i < kLongerThanTimeoutTicks; ++i) bench->Tick();
    EXPECT_EQ(job.OperationActive, 1);
    EXPECT_EQ(bench->engine.outcome(), OperationOutcome::Running);
    EXPECT_EQ(bench->requests, requests);  // the reply is held: no next request yet
  }
  EXPECT_GT(bench->requests, requests);  // handled as the hold ended
  bench->Run();
  EXPECT_EQ(bench->engine.outcome(), OperationOutcome::Succeeded);
  EXPECT_TRUE(bench->presenter.Logged(">芯片 ：Flash数据校验成功！"));
}

}  // namespace
}  // namespace tarkon
