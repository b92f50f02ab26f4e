// One job, several engines: a programmer's engine takes the editing engine's job and runs it on
// its own link; its connection stays its own, a level-2 consent comes along only for the very
// option bytes it was given for, and the editor holding the job refuses every change.
#include <gtest/gtest.h>

#include "core/engine/Engine.h"
#include "e2e/SimBench.h"

namespace tarkon::testing {
namespace {

TEST(JobSnapshot, AProgrammersEngineRunsTheEditorsJobOnItsOwnLink) {
  SimBench editor({"EDITOR"});
  editor.Choose(false, "STM32F103C8");
  editor.LoadPattern(0x4000, 3);
  SimBench tile({"TILE"});
  const std::string tilePort = tile.job().PortName;

  ASSERT_TRUE(tile.engine.TakeJob(editor.engine));
  EXPECT_EQ(tile.job().PortName, tilePort);
  EXPECT_EQ(tile.job().DeviceConnected, 1);
  EXPECT_EQ(tile.controls().MCUNameEdit, "STM32F103C8");
  tile.Do(&Engine::AutoSpdBtnClick);
  EXPECT_EQ(tile.engine.outcome(), OperationOutcome::Succeeded);
  const auto flash = tile.chip().Flash();
  for (uint32_t i = 0; i < 0x4000; i += 0x3FF) {
    ASSERT_EQ(flash[i], editor.job().MainImage[i]) << i;
  }
  // Nothing went to the editor's own programmer.
  EXPECT_EQ(editor.programmer().Chip(), nullptr);

  // Busy, it keeps the job it runs.
  editor.Choose(false, "STM32F103RB");
  tile.engine.AutoSpdBtnClick();
  ASSERT_TRUE(tile.engine.Busy());
  EXPECT_FALSE(tile.engine.TakeJob(editor.engine));
  EXPECT_EQ(tile.controls().MCUNameEdit, "STM32F103C8");
  tile.Run();
}

TEST(JobSnapshot, ALevelTwoConsentComesAlongOnlyForItsOptionBytes) {
  SimBench editor({"EDITOR"});
  editor.Choose(false, "STM32F051C8");
  editor.LoadPattern(0x1000);
  editor.job().OptionImage[0] = 0xCC;
  editor.job().OptionImage[1] = 0x33;
  ASSERT_FALSE(editor.engine.PermanentLockQuestion().empty());
  editor.engine.GrantPermanentLockConsent();
  EXPECT_TRUE(editor.engine.PermanentLockQuestion().empty());

  SimBench tile({"TILE"});
  ASSERT_TRUE(tile.engine.TakeJob(editor.engine));
  EXPECT_TRUE(tile.engine.PermanentLockQuestion().empty());
  tile.Do(&Engine::AutoSpdBtnClick);
  EXPECT_TRUE(tile.presenter.questions.empty());
  EXPECT_EQ(tile.chip().OptionBytes()[0], 0xCC);

  // Other option bytes after the consent: the copy asks again.
  editor.job().OptionImage[2] = 0x00;
  editor.job().OptionImage[3] = 0xFF;
  SimBench other({"OTHER"});
  ASSERT_TRUE(other.engine.TakeJob(editor.engine));
  EXPECT_FALSE(other.engine.PermanentLockQuestion().empty());
}

TEST(JobSnapshot, AHeldJobRefusesEveryChangeUntilItIsReturned) {
  SimBench editor;
  editor.Choose(true, "STM8S105C6");
  editor.engine.HoldJob(true);
  EXPECT_TRUE(editor.engine.Busy());
  EXPECT_EQ(editor.presenter.busyChanges, std::vector<bool>{true});
  editor.engine.FreshBtnClick();
  EXPECT_EQ(editor.job().DeviceConnected, 1);
  EXPECT_EQ(editor.presenter.statusMessages.size(), 1U);
  editor.engine.AutoSpdBtnClick();
  EXPECT_EQ(editor.job().OperationActive, 0);
  editor.engine.HoldJob(false);
  EXPECT_EQ(editor.presenter.busyChanges, (std::vector<bool>{true, false}));
  EXPECT_FALSE(editor.engine.Busy());
}

}  // namespace
}  // namespace tarkon::testing
