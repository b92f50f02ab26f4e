// Read protection level 2 locks a chip for good: whichever way the option bytes came into the
// job and whichever command writes them, one question comes before the first byte is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/engine/DataFiles.h"
#include "core/engine/ProjectFile.h"
#include "core/options/PermanentLock.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

using testing::SimBench;

// Crosses each way level 2 can reach the job with each command that writes option bytes, and
// counts questions and requests around the command. PrepareLevel2 puts the byte into the job,
// Start issues the command, the bench's Run carries it to its end, and WrittenRdp fetches what
// arrived. The first test cancels, accepts and then repeats on a new chip. The other two fix how
// long a consent lasts: a change to the job ends it, and one granted beforehand replaces the
// question.
enum class Source { Page, OptionFile, Project, ReadBack };
enum class Command { Automatic, WriteOptions, Download };

struct Family {
  const char* chip;
  // Index of the read-protection byte, used alike for the job's option image, the chip's option
  // bytes and the downloaded configuration. It is 1 for the STM32F407VG and 0 for the others.
  std::size_t rdpByte;
  bool asks;
};

const Family kFamilies[] = {
    {"STM32F051R8", 0, true},
    {"STM32L151C8", 0, true},
    {"STM32F407VG", 1, true},
    {"STM32F103C8", 0, false},  // no level 2: 0xCC is level 1 there
};

// Must be constructed inside a running test, because the folder name comes from
// current_test_info(), which is null outside one. The folder lives as long as the object.
class TempDir {
 public:
  // One folder a test: ctest runs them side by side.
  TempDir()
      : m_path(std::filesystem::temp_directory_path() /
               (std::string("tarkon-level2-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(m_path);
  }
  ~TempDir() { std::filesystem::remove_all(m_path); }
  std::filesystem::path operator/(const char* name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

// Replaces an existing file, which the first test relies on as it reuses one folder for all its
// benches. Binary mode keeps 0x0A bytes unchanged on Windows, and the stream is closed on return,
// so a loader called next sees the whole file.
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A bench with the chip chosen, an object file loaded and 0xCC in the read-protection byte,
// brought there by source.
void PrepareLevel2(SimBench& bench, const TempDir& dir, const Family& family, Source source) {
  bench.Choose(false, family.chip);
  std::vector<uint8_t> data(16 * 1024);
  // The factor 7 is odd, so each run of 256 bytes holds every value once: 1, 8, 15 and so on, with
  // index 37 giving 260, stored as 4.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 1);
  WriteFile(dir / "object.bin", data);
  ASSERT_TRUE(LoadObjectFile(bench.engine, dir / "object.bin").ok);
  JobState& job = bench.job();
  switch (source) {
    case Source::Page:
      job.OptionImage[family.rdpByte] = kRdpLevel2;
      break;
    case Source::OptionFile: {
      // Works on a copy, so the job itself gets level 2 only if the loader takes it from the file.
      auto image = job.OptionImage;
      image[family.rdpByte] = kRdpLevel2;
      // Sixteen bytes are enough, since the read-protection byte is at index 0 or 1.
      WriteFile(dir / "options.bin", std::span(image.data(), 16));
      ASSERT_TRUE(LoadOptionByteFile(bench.engine, dir / "options.bin").ok);
      break;
    }
    case Source::Project: {
      job.OptionImage[family.rdpByte] = kRdpLevel2;
      ASSERT_TRUE(SaveProjectFile(bench.engine, dir / "job.prj"));
      // Overwrites the byte after saving; otherwise the check at the end would pass even if
      // loading the project restored nothing.
      job.OptionImage[family.rdpByte] = 0xAA;
      ASSERT_TRUE(LoadProjectFile(bench.engine, dir / "job.prj").ok);
      break;
    }
    case Source::ReadBack: {
      SimulatedChip chip(job.SeriesCode, job.ChipIndex, job.FlashSizeKB * 1024U,
                         DefaultEepromSize(job.SeriesCode, 0));
      auto options = FactoryOptionBytes(job.SeriesCode);
      options[family.rdpByte] = kRdpLevel2;
      // The chip must hold level 2 before the read command runs, because that command is what
      // carries the byte into the job here.
      chip.WriteOptionBytes(options);
      bench.programmer().InsertChip(chip);
      bench.Do(&Engine::ReadOptionByte1Click);
      break;
    }
  }
  // One check for all four sources: without level 2 in the job, the tests that follow would prove
  // nothing about the question.
  ASSERT_EQ(job.OptionImage[family.rdpByte], kRdpLevel2);
}

// Only issues the command. The caller must call Run afterwards to carry the operation to its end.
void Start(SimBench& bench, Command command) {
  switch (command) {
    case Command::Automatic:
      return bench.engine.AutoSpdBtnClick();
    case Command::WriteOptions:
      return bench.engine.SpdBtnWrtOPBClick();
    case Command::Download:
      return bench.engine.SpdBtnDownLoadClick();
  }
}

// The read-protection byte the far end holds after the command.
uint8_t WrittenRdp(SimBench& bench, Command command, std::size_t byte) {
  // A download leaves the job in the programmer and not in the chip, so the byte is looked up in
  // the stored configuration. Call this only after a download has succeeded, as the stored job is
  // dereferenced.
  if (command == Command::Download) return bench.programmer().Job()->Config.OptionArea[byte];
  return bench.chip().OptionBytes()[byte];
}

// Fits the chip currently chosen in the job, so call it after PrepareLevel2. It also replaces the
// chip that the ReadBack source left with level 2 already set, which would make the final check
// pass without a write.
void InsertBlankChip(SimBench& bench) {
  const JobState& job = bench.job();
  bench.programmer().InsertChip(SimulatedChip(job.SeriesCode, job.ChipIndex,
                                              job.FlashSizeKB * 1024U,
                                              DefaultEepromSize(job.SeriesCode, 0)));
}

TEST(PermanentLock, EveryWriterAsksBeforeTheFirstByteWhateverTheSource) {
  const Source sources[] = {Source::Page, Source::OptionFile, Source::Project, Source::ReadBack};
  const Command commands[] = {Command::Automatic, Command::WriteOptions, Command::Download};
  TempDir dir;
  // Four chips, four sources and three commands make 48 rounds, each with its own bench so that no
  // consent carries over from the round before.
  for (const Family& family : kFamilies) {
    for (const Source source : sources) {
      for (const Command command : commands) {
        SCOPED_TRACE(::testing::Message() << family.chip << ", source " << static_cast<int>(source)
                                          << ", command " << static_cast<int>(command));
        SimBench bench;
        PrepareLevel2(bench, dir, family, source);
        InsertBlankChip(bench);

        // Cancel: nothing sent, nothing started.
        const std::size_t requests = bench.requests;
        // Counted after the preparation, because reading a chip back sends requests of its own.
        const std::size_t questions = bench.presenter.questions.size();
        bench.presenter.answers = {false};
        Start(bench, command);
        bench.Run();
        if (family.asks) {
          ASSERT_EQ(bench.presenter.questions.size(), questions + 1);
          EXPECT_EQ(bench.presenter.questionKinds.back(), Question::ConfirmPermanentLock);
          // The question has to name the chip about to be locked.
          EXPECT_NE(bench.presenter.questions.back().find(family.chip), std::string::npos);
          EXPECT_EQ(bench.requests, requests);
          EXPECT_EQ(bench.presenter.log.back(), ">已取消：没有向编程器发送任何数据。");
          EXPECT_FALSE(bench.engine.Busy());

          // OK: written.
          bench.presenter.answers = {true};
          // The same command again with nothing changed: a cancelled question leaves no consent
          // behind, so the count rises to two.
          Start(bench, command);
          bench.Run();
          EXPECT_EQ(bench.presenter.questions.size(), questions + 2);
        } else {
          // No question was due, so the prepared refusal went unused and the first Start already
          // wrote the byte.
          EXPECT_EQ(bench.presenter.questions.size(), questions);
        }
        // Reached by both branches: after the second Start where a question is asked, after the
        // first where none is.
        EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
        EXPECT_EQ(WrittenRdp(bench, command, family.rdpByte), kRdpLevel2);

        // The next chip of the series: no second question.
        const std::size_t asked = bench.presenter.questions.size();
        InsertBlankChip(bench);
        Start(bench, command);
        bench.Run();
        EXPECT_EQ(bench.presenter.questions.size(), asked);
        EXPECT_EQ(bench.engine.outcome(), OperationOutcome::Succeeded);
      }
    }
  }
}

TEST(PermanentLock, AChangeOfTheOptionBytesChipOrProjectAsksAgain) {
  TempDir dir;
  const Family& f0 = kFamilies[0];
  struct Case {
    const char* what;
    std::function<void(SimBench&)> change;
  };
  // Each change keeps level 2 in the byte at index 0. The first one flips a bit at index 4 only.
  const Case cases[] = {
      {"another option byte", [](SimBench& b) { b.job().OptionImage[4] ^= 0x01; }},
      {"another chip",
       [&](SimBench& b) {
         ASSERT_TRUE(b.engine.ChooseChip("STM32F051C8"));
         // Set again after the choice, so that level 2 is in the job whatever choosing a chip did
         // to the option image.
         b.job().OptionImage[f0.rdpByte] = kRdpLevel2;
         b.job().ObjectLoaded = 1;
       }},
      {"the project again",
       [&](SimBench& b) {
         ASSERT_TRUE(SaveProjectFile(b.engine, dir / "again.prj"));
         // The file holds what the job held a moment ago, so the loading itself ends the consent,
         // not a difference in the bytes.
         ASSERT_TRUE(LoadProjectFile(b.engine, dir / "again.prj").ok);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimBench bench;
    PrepareLevel2(bench, dir, f0, Source::Page);
    bench.presenter.answers = {true};
    bench.engine.SpdBtnWrtOPBClick();
    bench.Run();
    ASSERT_EQ(bench.presenter.questions.size(), 1u);
    c.change(bench);
    // If the change had dropped level 2, no question would be due and the case would fail for the
    // wrong reason.
    ASSERT_EQ(bench.job().OptionImage[f0.rdpByte], kRdpLevel2);
    const std::size_t requests = bench.requests;
    // Refusing the second question lets the unchanged request count show that it came before
    // anything was sent.
    bench.presenter.answers = {false};
    bench.engine.SpdBtnWrtOPBClick();
    bench.Run();
    EXPECT_EQ(bench.presenter.questions.size(), 2u);
    EXPECT_EQ(bench.requests, requests);
  }
}

// The option page's own warning is the consent for the bytes it set.
TEST(PermanentLock, ConsentGivenOnThePageCoversTheseBytes) {
  TempDir dir;
  SimBench bench;
  PrepareLevel2(bench, dir, kFamilies[2], Source::Page);
  // Comes after the bytes are set, since a later change to them would end the consent.
  bench.engine.GrantPermanentLockConsent();
  bench.engine.SpdBtnWrtOPBClick();
  bench.Run();
  EXPECT_TRUE(bench.presenter.questions.empty());
  // Index 1 is the read-protection byte of the STM32F407VG, the third family in the table.
  EXPECT_EQ(bench.chip().OptionBytes()[1], kRdpLevel2);
}

}  // namespace
}  // namespace tarkon
