// The engine in English against the simulated programmer: the same runs say the same things in
// plain English, show no Chinese anywhere, and leave the same files and events as in Chinese.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/ControlNames.h"
#include "core/engine/ProjectFile.h"
#include "core/image/formats/TempDir.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::SimBench;
using Lines = std::vector<std::string>;

// Runs the engine in English against the simulated programmer and compares its log lines, boxes
// and panels with the expected sentences. This helper builds the bench in the caller's holder,
// which owns it, so the reference is valid only while the holder keeps that bench. After a run the
// tests pass the presenter to NonAsciiTexts, which returns the texts that are not plain ASCII, so
// an empty list means no Chinese was shown. The last test runs one job in both languages and
// compares events and project files.
SimBench& English(std::unique_ptr<SimBench>& holder) {
  holder = std::make_unique<SimBench>(std::vector<std::string>{"SIM"}, Language::English);
  return *holder;
}

// Every text the presenter was given that is not plain ASCII.
Lines NonAsciiTexts(const testing::RecordingPresenter& p) {
  Lines all = p.log;
  all.insert(all.end(), p.information.begin(), p.information.end());
  all.insert(all.end(), p.questions.begin(), p.questions.end());
  all.insert(all.end(), p.yesNoQuestions.begin(), p.yesNoQuestions.end());
  // Panels and controls contribute the text they hold at the time of the call, so this has to be
  // called after the run being checked.
  for (const auto& [panel, text] : p.statusPanels) all.push_back(text);
  for (const auto& [control, text] : p.texts) all.push_back(text);
  all.push_back(p.portText);
  Lines found;
  for (const auto& text : all) {
    for (const char c : text) {
      // In UTF-8 each byte of a non-ASCII character is 0x80 or above. The cast is needed where
      // char is signed: there 0xE8 would be -24 and never pass the comparison.
      if (static_cast<unsigned char>(c) >= 0x80) {
        found.push_back(text);
        break;
      }
    }
  }
  return found;
}

TEST(English, ConnectionAndAutomaticRun) {
  std::unique_ptr<SimBench> holder;
  SimBench& bench = English(holder);
  EXPECT_TRUE(bench.presenter.Logged(">Found programmer: TARKONST8-PRG SIM 1.0."));
  EXPECT_TRUE(bench.presenter.Logged(">The programmer holds no serial number."));
  EXPECT_EQ(bench.presenter.texts[control::MCUNameEdit], "Select the target MCU...");
  EXPECT_EQ(bench.controls().MCUNameEdit, "请选择目标MCU的型号...");  // the job's own value

  bench.Choose(true, "STM8S105C6");
  bench.LoadPattern(32 * 1024);
  // Leaves out the lines logged while connecting, choosing the chip and loading the image.
  const std::size_t mark = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  const Lines expected = {">Programming...",
                          ">Chip: Writing EEPROM data.",
                          ">Chip: Programming succeeded.",
                          ">Chip: Verifying flash data...",
                          ">Chip: Flash data verified.",
                          ">Chip: Verifying EEPROM data...",
                          ">Chip: EEPROM data verified.",
                          ">Chip: Writing option bytes...",
                          ">Chip: Option bytes written."};
  EXPECT_EQ(bench.LogSince(mark), expected);
  EXPECT_EQ(bench.presenter.statusPanels[3], "Online counter: 1");
  EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
  // Comparing with an empty list, not just testing for emptiness, makes a failure print the
  // offending texts.
  EXPECT_EQ(NonAsciiTexts(bench.presenter), Lines{});
}

TEST(English, FailuresSayWhatHappened) {
  struct Case {
    const char* name;
    Faults faults;
    void (Engine::*command)();
    Lines expected;  // the log from the command on
  };
  Faults silent;
  silent.noReply = true;
  Faults writeProtected;
  writeProtected.resultCode = 16;
  Faults unknownCode;
  // Has no sentence of its own, so the message falls back to the number in decimal: 0x99 is 9 * 16
  // + 9 = 153.
  unknownCode.resultCode = 0x99;
  // A timeout during a download is put down to the programmer, one during an erase to the chip.
  const Case cases[] = {
      {"erase timeout",
       silent,
       &Engine::SpdBtnEraseClick,
       {">Erasing the chip...", ">Chip: Operation timed out."}},
      {"download timeout",
       silent,
       &Engine::SpdBtnDownLoadClick,
       {">Downloading data...", ">Programmer: Operation timed out."}},
      {"write-protected",
       writeProtected,
       &Engine::SpdBtnProgClick,
       {">Programming the chip...", ">Chip: The chip is write-protected."}},
      {"code without a text",
       unknownCode,
       &Engine::SpdBtnBlankChkClick,
       {">Blank checking the chip...", ">Chip: Operation failed: error code 153."}},
  };
  for (const Case& c : cases) {
    // A fresh bench for each case keeps faults and log lines from carrying over to the next.
    std::unique_ptr<SimBench> holder;
    SimBench& bench = English(holder);
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(16 * 1024);
    // Set only after the bench has connected; a programmer that never replies could not be found
    // in the first place.
    bench.SetFaults(c.faults);
    EXPECT_EQ(bench.Do(c.command), c.expected) << c.name;
    EXPECT_EQ(NonAsciiTexts(bench.presenter), Lines{}) << c.name;
  }
}

TEST(English, RefusalsAreSentencesInEnglish) {
  std::unique_ptr<SimBench> holder;
  SimBench& bench = English(holder);
  // No chip has been chosen yet, so the run is refused with a box.
  bench.engine.AutoSpdBtnClick();
  ASSERT_EQ(bench.presenter.information.size(), 1u);
  EXPECT_EQ(bench.presenter.information[0], "Please select and confirm the chip.");

  // A project cut short after its chip name: the line that is missing, and what it holds.
  const scratch::TempDir dir;
  const auto project = dir.Write("short.prj", ";TarkonSTx Project File V1!\r\nSTM8xx\r\n");
  bench.presenter.information.clear();
  const FileReport report = LoadProjectFile(bench.engine, project);
  EXPECT_FALSE(report.ok);
  EXPECT_EQ(report.reason,
            "Project file line 3 is missing (expected: the chip model): the file is incomplete.");
  // The same sentence must reach the caller in the report and the user in a single box.
  EXPECT_EQ(bench.presenter.information, Lines{report.reason});
  EXPECT_EQ(NonAsciiTexts(bench.presenter), Lines{});
}

// The same work in both languages: the same number of log lines, the same outcome and events,
// and byte for byte the same project file.
TEST(English, FilesAndEventsDoNotDependOnTheLanguage) {
  const scratch::TempDir dir;
  struct Result {
    std::size_t logLines = 0;
    std::vector<OperationFinished> finished;
    std::vector<uint8_t> project;
  };
  // Repeats identical steps on a new bench and copies out what is compared, as the bench is gone
  // when the lambda returns.
  const auto run = [&](Language language) {
    SimBench bench({"SIM"}, language);
    bench.Choose(false, "STM32F103C8");
    bench.LoadPattern(20 * 1024);
    bench.engine.AutoSpdBtnClick();
    bench.Run();
    // Separate names keep the second run from overwriting the first file.
    const auto path = dir / (language == Language::English ? "en.prj" : "zh.prj");
    EXPECT_TRUE(SaveProjectFile(bench.engine, path));
    return Result{bench.presenter.log.size(), bench.presenter.finished, scratch::ReadBytes(path)};
  };
  const Result chinese = run(Language::Chinese);
  const Result english = run(Language::English);
  // The wording differs by language, so only the number of lines can be compared.
  EXPECT_EQ(english.logLines, chinese.logLines);
  ASSERT_EQ(english.finished.size(), chinese.finished.size());
  for (std::size_t i = 0; i < chinese.finished.size(); ++i) {
    EXPECT_EQ(english.finished[i].outcome, chinese.finished[i].outcome);
    EXPECT_EQ(english.finished[i].resultCode, chinese.finished[i].resultCode);
  }
  // Two empty files would also be equal, so the comparison counts only once something was saved.
  ASSERT_FALSE(chinese.project.empty());
  EXPECT_EQ(english.project, chinese.project);
}

}  // namespace
}  // namespace tarkon
