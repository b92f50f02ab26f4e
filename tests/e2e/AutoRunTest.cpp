// Automatic runs: the branches the blank check opens, protected parts, and online serial
// numbers advancing from run to run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Checksums.h"
#include "core/base/Format.h"
#include "core/link/Protocol.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::FirstDifference;
using testing::SimBench;
using Lines = std::vector<std::string>;

// Constructing the bench is enough to connect: the test drives nothing itself, yet the device is
// marked connected and the operation code is back at Idle.
TEST(Connection, IdentifiesTheSimulatedProgrammer) {
  SimBench bench;
  EXPECT_EQ(bench.job().DeviceConnected, 1);
  EXPECT_EQ(bench.job().OperationCode, Operation::Idle);
  EXPECT_TRUE(bench.presenter.Logged(">找到设备：TARKONST8-PRG SIM 1.0!"));
  EXPECT_TRUE(bench.presenter.Logged(">编程器没有设定序列号！"));
}

// An STM8 run has no blank check: it starts with programming, then verifies flash and EEPROM, and
// writes the option bytes last. The online counter moves to 1 because the run reached its end.
TEST(AutoRun, Stm8ProgramsFlashAndEepromVerifiesAndWritesOptions) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  // Taken after choosing the chip and loading the image, so the comparison sees the lines of the
  // run alone.
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  const std::vector<std::string> expected = {">开始编程 ......",
                                             ">芯片 ：写EEP Data！",
                                             ">芯片 ：编程操作成功！",
                                             ">芯片 ：开始Flash数据校验......",
                                             ">芯片 ：Flash数据校验成功！",
                                             ">芯片 ：开始EEP数据校验......",
                                             ">芯片 ：EEP数据校验成功！",
                                             ">芯片 ：写Option Byte......",
                                             ">芯片 ：写Option Byte操作成功！"};
  EXPECT_EQ(bench.LogSince(mark), expected);
  const SimulatedChip* chip = bench.programmer().Chip();
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(bench.job().OnlineCount, 1);
  EXPECT_EQ(bench.presenter.statusPanels[3], "联机计数器：1");
  EXPECT_EQ(bench.presenter.gaugeFailed, false);
}

// A chip that is merely not blank gets its own log line and a separate erase line, unlike a
// protected chip, where one line announces both. After the erase the run goes on as it would for a
// blank chip.
TEST(AutoRun, Stm32ErasesANonBlankChipFirst) {
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  Faults faults;
  faults.notBlank = true;
  bench.programmer().SetFaults(faults);
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  const std::vector<std::string> expected = {">芯片查空......",
                                             ">芯片 ：芯片不为空！",
                                             ">芯片 ：芯片擦除......",
                                             ">芯片 ：擦除芯片操作成功！",
                                             ">芯片 ：开始芯片编程...",
                                             ">芯片 ：编程操作成功！",
                                             ">芯片 ：开始Flash数据校验......",
                                             ">芯片 ：Flash数据校验成功！",
                                             ">芯片 ：写Option Byte......",
                                             ">芯片 ：写Option Byte操作成功！"};
  EXPECT_EQ(bench.LogSince(mark), expected);
}

Lines Join(Lines head, const Lines& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// An STM32 run from programming on, when nothing goes wrong.
const Lines kStm32ProgramToEnd = {
    ">芯片 ：开始芯片编程...",         ">芯片 ：编程操作成功！",
    ">芯片 ：开始Flash数据校验......", ">芯片 ：Flash数据校验成功！",
    ">芯片 ：写Option Byte......",     ">芯片 ：写Option Byte操作成功！"};

// One scenario with the exact log it must produce. When completes is false, the run stops at the
// last line listed, the gauge shows failure and the online counter stays at 0.
struct BranchCase {
  const char* what;
  Faults faults;
  Lines lines;
  bool completes;
};

Faults ChipFaults(bool readProtected, bool writeProtected) {
  Faults f;
  f.readProtected = readProtected;
  f.writeProtected = writeProtected;
  return f;
}

// Limits the fault to the first request sent after the faults are set; later requests are answered
// normally.
Faults AnswerFirstRequestWith(uint8_t code) {
  Faults f;
  f.onlyRequest = 1;
  f.resultCode = code;
  return f;
}

// The answer to the blank check picks the branch: blank goes straight to programming, while 19 and
// 16 both lead to an erase under the same log line. In the third case 16 answers one request and
// the part itself is unprotected, so the erase succeeds. In the fourth the part really is
// write-protected, so the erase is refused and the run ends.
TEST(AutoRun, Stm32BranchesOnTheBlankCheckAnswer) {
  const BranchCase cases[] = {
      {"blank", Faults{}, Join({">芯片查空......", ">芯片 ：芯片为空！"}, kStm32ProgramToEnd),
       true},
      {"read-protected part (19): the erase unlocks it", ChipFaults(true, false),
       Join({">芯片查空......", ">芯片 ：芯片已保护，擦除芯片...", ">芯片 ：擦除芯片操作成功！"},
            kStm32ProgramToEnd),
       true},
      {"write-protected answer (16) to the blank check", AnswerFirstRequestWith(16),
       Join({">芯片查空......", ">芯片 ：芯片已保护，擦除芯片...", ">芯片 ：擦除芯片操作成功！"},
            kStm32ProgramToEnd),
       true},
      {"write-protected part: the erase is refused too",
       ChipFaults(false, true),
       {">芯片查空......", ">芯片 ：芯片已保护，擦除芯片...", ">芯片 ：芯片已被写保护！"},
       false},
  };
  for (const BranchCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(64 * 1024);
    bench.SetFaults(c.faults);
    // Connecting has already left records, so the run's own requests are counted from here: first
    // is the blank check and first + 1 is what followed it.
    const std::size_t first = bench.records.size();
    EXPECT_EQ(bench.Do(&Engine::AutoSpdBtnClick), c.lines);
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_EQ(bench.presenter.gaugeFailed, !c.completes);
    EXPECT_EQ(bench.job().OnlineCount, c.completes ? 1 : 0);
    ASSERT_GE(bench.records.size(), first + 2);
    EXPECT_EQ(bench.records[first].Argument, 0x0005);  // blank check
    if (c.lines[1] != ">芯片 ：芯片为空！") {
      EXPECT_EQ(bench.records[first + 1].Command, 0x93);
      EXPECT_EQ(bench.records[first + 1].Argument, 0x0003);  // then the erase
    }
    // The erase also lifts read protection, so a chip that was protected at the start must end up
    // open. A difference of -1 means that the flash matches the image throughout.
    if (c.completes) {
      EXPECT_FALSE(bench.chip().ReadProtected());
      EXPECT_EQ(FirstDifference(bench.chip().Flash(), bench.ImageFlash()), -1);
    }
  }
}

// Without a blank check, old data does not change the course of an STM8 run: the log is the same
// as for an empty part. Read protection shows up at the programming step and ends the run there,
// with no erase to lift it.
TEST(AutoRun, Stm8ProgramsOverOldDataAndStopsAtAProtectedPart) {
  const Lines complete = {">开始编程 ......",
                          ">芯片 ：写EEP Data！",
                          ">芯片 ：编程操作成功！",
                          ">芯片 ：开始Flash数据校验......",
                          ">芯片 ：Flash数据校验成功！",
                          ">芯片 ：开始EEP数据校验......",
                          ">芯片 ：EEP数据校验成功！",
                          ">芯片 ：写Option Byte......",
                          ">芯片 ：写Option Byte操作成功！"};
  Faults notBlank;
  notBlank.notBlank = true;
  const BranchCase cases[] = {
      {"not blank", notBlank, complete, true},
      {"read-protected",
       ChipFaults(true, false),
       {">开始编程 ......", ">芯片 ：芯片已被读保护！"},
       false},
  };
  for (const BranchCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    bench.Choose(true, "STM8S105C6");
    bench.LoadPattern(32 * 1024);
    bench.FillEeprom();
    bench.SetFaults(c.faults);
    EXPECT_EQ(bench.Do(&Engine::AutoSpdBtnClick), c.lines);
    EXPECT_EQ(bench.job().OperationActive, 0);
    EXPECT_EQ(bench.presenter.gaugeFailed, !c.completes);
    EXPECT_EQ(bench.job().OnlineCount, c.completes ? 1 : 0);
    if (c.completes) {
      EXPECT_EQ(FirstDifference(bench.chip().Flash(), bench.ImageFlash()), -1);
    }
  }
}

// ---- Online serial numbers ----

struct SerialCase {
  const char* chip;
  bool stm8;
  // Chip address as hex text, in the form AddrEdit takes. STM8 flash starts at 0x8000, so
  // 0x0000FFF0 is flash byte 0x7FF0; for the STM32 cases 0x0800FFF0 is flash byte 0xFFF0.
  const char* address;
  bool stOrder;  // SNOrderChk: most significant byte first
  bool decimal;  // ChkBoxSNDP
};

// Sets up a bench with a full-size image and online numbering switched on, starting at 0x12345678
// with a step of 0x0102. The tests then compare three things after a run: the bytes in the chip,
// the number shown for the next chip, and the online counter.
class OnlineSerialNumbers : public ::testing::TestWithParam<SerialCase> {
 protected:
  SimBench bench;
  uint32_t base = 0;  // chip address of flash byte 0

  void SetUp() override {
    const SerialCase& c = GetParam();
    // The chip has to be chosen first, because the flash size used for the pattern and the start
    // address kept in base both come from the job it sets up.
    bench.Choose(c.stm8, c.chip);
    bench.LoadPattern(bench.job().FlashSizeKB * 1024U);
    base = bench.job().ChipFlashStart;
    Controls& controls = bench.controls();
    controls.CheckBoxSN = true;
    bench.engine.CheckBoxSNClick();
    controls.ChkBoxPCSN = true;
    controls.SNOrderChk = c.stOrder;
    bench.engine.SNOrderChkClick();
    controls.ChkBoxSNDP = c.decimal;
    controls.SNEdit = Shown(0x12345678);
    controls.GainEdit = "0x0102";
    controls.AddrEdit = c.address;
  }

  // Writes a number the way the edit field shows it in this case: 0x12345678 becomes 305419896 in
  // decimal mode and 0x12345678 otherwise.
  std::string Shown(uint32_t value) const {
    return GetParam().decimal ? Format("%u", value) : Format("0x%08X", value);
  }

  // The four bytes at the serial-number address of the chip's flash, as a number read in the
  // chosen order.
  uint32_t ChipSerial() {
    const uint32_t at = ParseAddress() - base;
    const auto flash = bench.chip().Flash();
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      // With stOrder the flash holds 12 34 56 78, so i = 0 takes the byte at offset 3, 78, as the
      // lowest. Otherwise it holds 78 56 34 12 and is read in place.
      const uint32_t byte = flash[at + (GetParam().stOrder ? 3 - i : i)];
      value |= byte << (8 * i);
    }
    return value;
  }

  uint32_t ParseAddress() const { return std::stoul(GetParam().address, nullptr, 16); }
};

// Three runs in a row must program 0x12345678, 0x1234577A and 0x1234587C. The field has already
// moved on when a run ends, so the chip is compared with the value from before the increment.
TEST_P(OnlineSerialNumbers, EachRunProgramsTheNumberAndShowsTheNext) {
  uint32_t value = 0x12345678;
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    const Lines lines = bench.Do(&Engine::AutoSpdBtnClick);
    ASSERT_FALSE(lines.empty());
    const JobState& job = bench.job();
    // MainImage is indexed by chip address for an STM8 but by offset from kStm32FlashBase for an
    // STM32, so the base is subtracted for the latter alone.
    const uint32_t first = job.ChipFlashStart - (job.IsStm32 ? kStm32FlashBase : 0);
    const uint32_t last = job.ChipFlashEnd - (job.IsStm32 ? kStm32FlashBase : 0);
    // The number goes into the image before the run starts, so the log opens with a fresh
    // checksum. The image still holds the programmed number afterwards, which is why the sum can
    // be recomputed here.
    EXPECT_EQ(lines.front(),
              Format(">主 Flash CheckSum  = 0x%08X", NegatedByteSum(job.MainImage, first, last)));
    EXPECT_EQ(lines.back(), ">芯片 ：写Option Byte操作成功！");
    EXPECT_EQ(bench.presenter.gaugeFailed, false);
    EXPECT_EQ(ChipSerial(), value);
    value += 0x0102;
    EXPECT_EQ(bench.controls().SNEdit, Shown(value));
    EXPECT_EQ(bench.presenter.texts["SNEdit"], Shown(value));
    EXPECT_EQ(job.OnlineCount, run);
    EXPECT_EQ(bench.presenter.statusPanels[3], Format("联机计数器：%d", run));
  }
}

// The number and the counter advance on success alone. The first run uses 0x12345678, the second
// fails with 0x1234577A still waiting, and the third programs that same number, so no number is
// lost or used twice.
TEST_P(OnlineSerialNumbers, AFailedRunKeepsTheNumberForTheNextChip) {
  bench.Do(&Engine::AutoSpdBtnClick);
  ASSERT_EQ(bench.controls().SNEdit, Shown(0x12345678 + 0x0102));

  // The first request of the next run (blank check or first block) fails.
  Faults fail;
  fail.onlyRequest = 1;
  fail.resultCode = 44;
  bench.SetFaults(fail);
  const Lines failed = bench.Do(&Engine::AutoSpdBtnClick);
  EXPECT_EQ(failed.back(), ">芯片 ：Flash Memory错误！");
  EXPECT_EQ(bench.presenter.gaugeFailed, true);
  EXPECT_EQ(bench.controls().SNEdit, Shown(0x12345678 + 0x0102));
  EXPECT_EQ(bench.job().OnlineCount, 1);
  EXPECT_EQ(bench.presenter.statusPanels[3], "联机计数器：1");

  bench.SetFaults(Faults{});
  bench.Do(&Engine::AutoSpdBtnClick);
  EXPECT_EQ(ChipSerial(), 0x12345678u + 0x0102);
  EXPECT_EQ(bench.controls().SNEdit, Shown(0x12345678 + 2 * 0x0102));
  EXPECT_EQ(bench.job().OnlineCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    BothFamiliesBothOrders, OnlineSerialNumbers,
    ::testing::Values(SerialCase{"STM8S105C6", true, "0x0000FFF0", true, false},
                      SerialCase{"STM8S105C6", true, "0x0000FFF0", false, false},
                      SerialCase{"STM32F103C8", false, "0x0800FFF0", true, false},
                      SerialCase{"STM32F103C8", false, "0x0800FFF0", false, true}),
    [](const ::testing::TestParamInfo<SerialCase>& param) {
      // Googletest accepts letters, digits and underscores in these names and needs them to be
      // unique; family and byte order already tell the cases apart.
      return std::string(param.param.stm8 ? "Stm8" : "Stm32") +
             (param.param.stOrder ? "StOrder" : "LowByteFirst") +
             (param.param.decimal ? "Decimal" : "");
    });

// A number below 0x8000 of an STM8 lands in the data EEPROM and travels with its block.
TEST(AutoRun, Stm8SerialNumberInTheEepromReachesTheChipsEeprom) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  bench.FillEeprom();
  Controls& controls = bench.controls();
  controls.CheckBoxSN = true;
  bench.engine.CheckBoxSNClick();
  controls.ChkBoxPCSN = true;
  controls.SNEdit = "0xA1B2C3D4";
  // The data EEPROM of this part starts at 0x4000, so the number lands at EEPROM offset 0x10.
  // Order and step are left at their defaults: most significant byte first, and an increment of 1,
  // which turns D4 into D5.
  controls.AddrEdit = "0x4010";
  const Lines lines = bench.Do(&Engine::AutoSpdBtnClick);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), ">芯片 ：写Option Byte操作成功！");
  const auto eeprom = bench.chip().Eeprom();
  EXPECT_EQ((std::vector<uint8_t>(eeprom.begin() + 0x10, eeprom.begin() + 0x14)),
            (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(controls.SNEdit, "0xA1B2C3D5");
}

// CheckBoxSN alone does not number chips; ChkBoxPCSN must be on as well. With it off, the run
// starts without the checksum line and leaves image and field untouched, though the finished chip
// still counts.
TEST(AutoRun, WithoutOnlineNumbersTheImageAndTheNumberStay) {
  SimBench bench;
  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  bench.controls().CheckBoxSN = true;
  bench.engine.CheckBoxSNClick();
  // A copy, because the comparison needs the bytes as they were before the run.
  const std::vector<uint8_t> before(bench.ImageFlash().begin(), bench.ImageFlash().end());
  const Lines lines = bench.Do(&Engine::AutoSpdBtnClick);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), ">开始编程 ......");
  EXPECT_EQ(FirstDifference(bench.ImageFlash(), before), -1);
  EXPECT_EQ(bench.controls().SNEdit, "0x00000000");
  EXPECT_EQ(bench.job().OnlineCount, 1);
}

// A front end that hands out the numbers (a production journal) is asked once the run's checks
// have passed and before anything is sent: the number it puts in SNEdit is the chip's, and a
// refusal keeps the run from starting.
TEST(AutoRun, FrontEndSettlesTheNumberBeforeAnythingIsSent) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refused" : "numbered");
    SimBench bench;
    bench.Choose(true, "STM8S105C6");
    bench.LoadPattern(32 * 1024);
    Controls& controls = bench.controls();
    controls.CheckBoxSN = true;
    bench.engine.CheckBoxSNClick();
    controls.ChkBoxPCSN = true;
    int asked = 0;
    std::size_t requestsWhenAsked = 0;
    // The hook changes SNEdit at the moment it is asked, so the number found in the chip later
    // shows that the field is read after the hook returns. Returning false is the refusal.
    bench.presenter.automaticRunStarting = [&] {
      ++asked;
      requestsWhenAsked = bench.requests;
      controls.SNEdit = "0x00C0FFEE";
      return !refuse;
    };
    const std::size_t requests = bench.requests;
    const Lines lines = bench.Do(&Engine::AutoSpdBtnClick);
    EXPECT_EQ(asked, 1);
    // Equal counts mean that no request had gone out by the time the hook was called.
    EXPECT_EQ(requestsWhenAsked, requests);
    if (refuse) {
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(bench.requests, requests) << "nothing was sent";
      EXPECT_EQ(bench.job().OperationActive, 0);
      continue;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), ">芯片 ：写Option Byte操作成功！");
    // The address and the byte order were not set here, so the number goes to its default place,
    // flash byte 0x7FF0 (chip address 0xFFF0), most significant byte first.
    const auto flash = bench.chip().Flash();
    EXPECT_EQ((std::vector<uint8_t>(flash.begin() + 0x7FF0, flash.begin() + 0x7FF4)),
              (std::vector<uint8_t>{0x00, 0xC0, 0xFF, 0xEE}));
    EXPECT_EQ(controls.SNEdit, "0x00C0FFEF");
  }
  // Refused by its own checks first, the run does not ask.
  SimBench bench;
  int asked = 0;
  bench.presenter.automaticRunStarting = [&] { return ++asked, true; };
  bench.engine.AutoSpdBtnClick();
  EXPECT_EQ(asked, 0);
}

// With the chip ID recorded, an STM32 run reads it once the option bytes are written and
// reports it; the chip counts (number, online counter) only once its ID has come. An STM8 run
// sends no chip-ID request.
TEST(AutoRun, RecordingTheChipIdReadsItLastAndTheChipCountsOnlyThen) {
  // Counts chip-ID reads among the recorded requests, leaving out identification requests.
  const auto chipIdRequests = [](const SimBench& bench) {
    int n = 0;
    for (const RequestRecord& r : bench.records) {
      n += !r.Identification && r.Command == kCmdChip && r.Argument == kSubReadChipId;
    }
    return n;
  };
  SimBench bench;
  bench.Choose(false, "STM32F103C8");
  bench.LoadPattern(64 * 1024);
  bench.controls().RecordChipId = true;
  bench.controls().CheckBoxSN = bench.controls().ChkBoxPCSN = true;
  bench.controls().SNEdit = "0x00000100";
  bench.controls().AddrEdit = "0x0800FFF0";
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  // A run passes through several operations but reports its end once, under the operation that
  // came last, here the chip-ID read.
  ASSERT_EQ(bench.presenter.finished.size(), 1U);
  EXPECT_EQ(bench.presenter.finished[0].operation, Operation::ReadChipId);
  EXPECT_EQ(bench.presenter.finished[0].outcome, OperationOutcome::Succeeded);
  EXPECT_TRUE(bench.presenter.finished[0].automatic);
  ASSERT_EQ(bench.presenter.chipIds.size(), 1U);
  EXPECT_TRUE(std::equal(bench.presenter.chipIds[0].uid.begin(),
                         bench.presenter.chipIds[0].uid.end(), bench.chip().UniqueId().begin()));
  EXPECT_EQ(bench.records.back().Argument, kSubReadChipId) << "the ID is read last";
  EXPECT_EQ(bench.job().OnlineCount, 1);
  EXPECT_EQ(bench.controls().SNEdit, "0x00000101");

  // A second chip (this one, now programmed: erased first), then a third whose chip-ID request
  // is refused: it failed and does not count.
  const std::size_t before = bench.records.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  // The second run is the one to measure, since it includes the erase that the blank chip of the
  // first run did not need. The third run also meets a programmed chip and repeats the same
  // sequence, so request number runRequests is its chip-ID read.
  const std::size_t runRequests = bench.records.size() - before;
  EXPECT_EQ(bench.job().OnlineCount, 2);
  Faults faults;
  faults.onlyRequest = static_cast<uint32_t>(runRequests);
  faults.resultCode = 0x45;
  bench.SetFaults(faults);
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  ASSERT_EQ(bench.presenter.finished.size(), 3U);
  EXPECT_EQ(bench.presenter.finished[2].operation, Operation::ReadChipId);
  EXPECT_EQ(bench.presenter.finished[2].outcome, OperationOutcome::Failed);
  // The refused read delivers no ID, so the list stays at two although three reads were sent. The
  // number went from 0x100 to 0x102 over the two chips that counted.
  EXPECT_EQ(bench.presenter.chipIds.size(), 2U);
  EXPECT_EQ(bench.job().OnlineCount, 2);
  EXPECT_EQ(bench.controls().SNEdit, "0x00000102") << "the number goes to the next chip";
  EXPECT_EQ(chipIdRequests(bench), 3);

  SimBench stm8;
  stm8.Choose(true, "STM8S105C6");
  stm8.LoadPattern(32 * 1024);
  // The setting is on here too, but the STM8 run succeeds without asking for an ID or reporting
  // one.
  stm8.controls().RecordChipId = true;
  stm8.engine.AutoSpdBtnClick();
  stm8.Run();
  ASSERT_EQ(stm8.presenter.finished.size(), 1U);
  EXPECT_EQ(stm8.presenter.finished[0].outcome, OperationOutcome::Succeeded);
  EXPECT_EQ(chipIdRequests(stm8), 0);
  EXPECT_TRUE(stm8.presenter.chipIds.empty());
}

}  // namespace
}  // namespace tarkon
