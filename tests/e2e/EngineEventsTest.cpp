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
  EXPECT_EQ(bench.presenter.started[0].operation, kOpVerify);
  ASSERT_EQ(bench.presenter.finished.size(), 1u);
  EXPECT_EQ(bench.presenter.finished[0].operation, kOpVerify);
  EXPECT_EQ(bench.presenter.finished[0].outcome, OperationOutcome::Succeeded);
  EXPECT_EQ(bench.presenter.finished[0].resultCode, 0);

  // A chip that refuses: the programmer's result code comes with the failure.
  Faults faults;
  faults.resultCode = kResultWriteProtected;
  bench.SetFaults(faults);
  bench.Do(&Engine::SpdBtnEraseClick);
  ASSERT_EQ(bench.presenter.finished.size(), 2u);
  EXPECT_EQ(bench.presenter.finished[1].operation, kOpErase);
  EXPECT_EQ(bench.presenter.finished[1].outcome, OperationOutcome::Failed);
  EXPECT_EQ(bench.presenter.finished[1].resultCode, kResultWriteProtected);

  // No answer at all: a timeout, reported once.
  faults = {};
  faults.noReply = true;
  bench.SetFaults(faults);
  bench.Do(&Engine::ReadSTM32xChipID1Click);
  ASSERT_EQ(bench.presenter.finished.size(), 3u);
  EXPECT_EQ(bench.presenter.finished[2].operation, kOpReadChipId);
  EXPECT_EQ(bench.presenter.finished[2].outcome, OperationOutcome::TimedOut);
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
