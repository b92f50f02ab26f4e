// What happened, as values: connection and loss with the programmer's identity, operations
// started, progressing and finished with their outcome and result code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/Protocol.h"
#include "core/link/ResultCodes.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::Bytes;
using testing::SimBench;

TEST(EngineEvents, TheConnectionNamesThePortAndTheProgrammer) {
  SimBench bench({"COM1", "SIM"});
  ASSERT_EQ(bench.presenter.connections.size(), 1u);
  EXPECT_EQ(bench.presenter.connections[0].port, "SIM");
  EXPECT_EQ(bench.presenter.connections[0].model, SimulatedProgrammer::ModelName());
  EXPECT_EQ(bench.presenter.connections[0].model, bench.presenter.texts["InfoPanel"]);
  EXPECT_TRUE(bench.presenter.losses.empty());
}

TEST(EngineEvents, ADeviceThatIsNotOurProgrammerIsReportedAsSuch) {
  SimBench bench;
  bench.presenter.connections.clear();
  bench.engine.BitBtnFindDevClick();
  // Another device answers the identification before the programmer does.
  Bytes payload(40, 0);
  const std::string other = "OTHER-DEVICE";
  std::copy(other.begin(), other.end(), payload.begin() + (kIdentityNameOffset - 8));
  const uint8_t head[6] = {0xA3, 0xA5, 0x35, 0x10, 0x00, 0x00};
  bench.Inject(SimBench::ReplyFrame(head, payload));
  ASSERT_EQ(bench.presenter.losses.size(), 1u);
  EXPECT_EQ(bench.presenter.losses[0].reason, LinkLoss::NotOurProgrammer);
  EXPECT_EQ(bench.presenter.losses[0].port, "SIM");
  EXPECT_TRUE(bench.presenter.connections.empty());
  EXPECT_EQ(bench.job().DeviceConnected, 0);
}

TEST(EngineEvents, OperationsReportTheirStartAndEnd) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  bench.InsertProgrammedChip();
  bench.Do(&Engine::SpdBtnVerifyClick);
  ASSERT_EQ(bench.presenter.started.size(), 1u);
  EXPECT_EQ(bench.presenter.started[0].operation, Operation::Verify);
  ASSERT_EQ(bench.presenter.finished.size(), 1u);
  EXPECT_EQ(bench.presenter.finished[0].operation, Operation::Verify);
  EXPECT_EQ(bench.presenter.finished[0].outcome, OperationOutcome::Succeeded);
  EXPECT_EQ(bench.presenter.finished[0].resultCode, 0);

  // A chip that refuses: the programmer's result code comes with the failure.
  Faults faults;
  faults.resultCode = kResultWriteProtected;
  bench.SetFaults(faults);
  bench.Do(&Engine::SpdBtnEraseClick);
  ASSERT_EQ(bench.presenter.finished.size(), 2u);
  EXPECT_EQ(bench.presenter.finished[1].operation, Operation::Erase);
  EXPECT_EQ(bench.presenter.finished[1].outcome, OperationOutcome::Failed);
  EXPECT_EQ(bench.presenter.finished[1].resultCode, kResultWriteProtected);

  // No answer at all: a timeout, reported once.
  faults = {};
  faults.noReply = true;
  bench.SetFaults(faults);
  bench.Do(&Engine::ReadSTM32xChipID1Click);
  ASSERT_EQ(bench.presenter.finished.size(), 3u);
  EXPECT_EQ(bench.presenter.finished[2].operation, Operation::ReadChipId);
  EXPECT_EQ(bench.presenter.finished[2].outcome, OperationOutcome::TimedOut);
}

// Finished comes once the operation's work is done: the bytes read are stored and the result
// line is in the log by then.
TEST(EngineEvents, FinishedComesAfterTheWorkOfTheOperation) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  const OptionImageBuffer before = bench.job().OptionImage;
  bench.job().OptionImage[0] ^= 0x5A;  // differs from what the chip holds
  OptionImageBuffer atFinish{};
  std::size_t logAtFinish = 0;
  bench.presenter.onFinished = [&] {
    atFinish = bench.job().OptionImage;
    logAtFinish = bench.presenter.log.size();
  };
  bench.Do(&Engine::ReadOptionByte1Click);
  ASSERT_EQ(bench.presenter.finished.size(), 1u);
  EXPECT_EQ(atFinish, bench.job().OptionImage);
  EXPECT_EQ(atFinish[0], before[0]);  // the chip's byte, read back
  EXPECT_EQ(logAtFinish, bench.presenter.log.size());

  Faults faults;
  faults.resultCode = kResultWriteProtected;
  bench.SetFaults(faults);
  bench.Do(&Engine::SpdBtnEraseClick);
  ASSERT_EQ(bench.presenter.finished.size(), 2u);
  EXPECT_EQ(bench.presenter.finished[1].outcome, OperationOutcome::Failed);
  EXPECT_EQ(logAtFinish, bench.presenter.log.size());  // the result line came first
}

TEST(EngineEvents, AHangUpIsALossOfTheProgrammer) {
  SimBench bench;
  bench.engine.SPCommRequestHangup();
  ASSERT_EQ(bench.presenter.losses.size(), 1u);
  EXPECT_EQ(bench.presenter.losses[0].reason, LinkLoss::HungUp);
  EXPECT_EQ(bench.presenter.losses[0].port, "SIM");
}

}  // namespace
}  // namespace tarkon
