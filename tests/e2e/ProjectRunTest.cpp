// A project file loaded from disk sets up the whole job: an automatic run against the simulated
// programmer then puts exactly the object file's bytes (written by srec_cat), the project's
// option bytes and the serial number into the chip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/engine/ProjectFile.h"
#include "core/image/files/FileTools.h"
#include "core/image/formats/TempDir.h"
#include "core/base/Format.h"
#include "e2e/SimBench.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using filetools::Piece;
using scratch::PseudoRandomBytes;
using testing::SimBench;

struct ProjectRun {
  const char* name;
  bool stm8;
  const char* chip;
  const char* objectFile;
  const char* srecFormat;
  std::vector<Piece> pieces;
  uint32_t flashBase;
  uint8_t erased;  // the chip's and the image's blank value
  bool stCompatible;
  const char* snAddress;
  uint32_t snOffset;             // from the flash start
  std::vector<uint8_t> options;  // the project's option lines, in file order
};

std::vector<uint8_t> Stm8Options() {
  // ROP off, UBC 2, AFR0, the rest at their defaults; bootloader enabled.
  std::vector<uint8_t> o(25, 0x00);
  o[1] = 0x02;
  o[2] = 0xFD;
  o[3] = 0x01;
  o[4] = 0xFE;
  for (std::size_t i = 6; i <= 14; i += 2) o[i] = 0xFF;
  o[24] = 0xC7;
  o.push_back(0x55);
  o.push_back(0xAA);
  return o;
}

std::vector<uint8_t> Stm32F1Options() {
  // Read protection off, USER bits with their complement, WRP bytes unprotected.
  std::vector<uint8_t> o(32, 0xFF);
  const uint8_t pairs[16] = {0xA5, 0x5A, 0x06, 0xF9, 0x12, 0xED, 0x34, 0xCB,
                             0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  std::copy(std::begin(pairs), std::end(pairs), o.begin());
  return o;
}

class ProjectRunTest : public ::testing::TestWithParam<ProjectRun> {};

TEST_P(ProjectRunTest, ProgramsTheProjectsDataOptionsAndSerialNumber) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  const ProjectRun& c = GetParam();
  SimBench bench;
  scratch::TempDir dir;
  const fs::path object = dir / c.objectFile;
  ASSERT_TRUE(filetools::SrecCat(dir, c.pieces, object, c.srecFormat));

  // The chip's catalogue values, as the dialog writes them.
  bench.Choose(c.stm8, c.chip);
  const JobState chosen = bench.job();
  bench.engine.SelectFamily(!c.stm8);  // start from the other family with no chip

  std::vector<std::string> lines = {";TarkonSTx Project File V1!",
                                    c.stm8 ? "STM8xx" : "STM32xx",
                                    c.chip,
                                    "0",
                                    Format("%u", chosen.EepSize),
                                    Format("%u", chosen.FlashSizeKB),
                                    "0",
                                    Format("%u", chosen.SeriesCode),
                                    Format("%u", chosen.ChipIndex),
                                    Format("ROM=%u", chosen.FlashSizeKB),
                                    Format("EEP=%u", chosen.EepSize),
                                    "EnPrg EEP=False",
                                    c.stm8 ? "Prog I/F =5V" : "Prog I/F =3V",
                                    "S/N is Enabled!",
                                    c.stCompatible ? "1" : "0",
                                    "0x12345678",
                                    "0x0001",
                                    c.snAddress,
                                    "Number Control is Diabled!",
                                    object.string(),
                                    "Option Setting:"};
  for (const uint8_t b : c.options) lines.push_back(Format("%u", b));
  lines.push_back("End of File!");
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  const fs::path project = dir.Write("job.prj", text);

  ASSERT_TRUE(LoadProjectFile(bench.engine, project));
  ASSERT_EQ(bench.job().ObjectLoaded, 1);
  bench.controls().ChkBoxPCSN = true;  // online serial numbers are not kept in a project
  const auto mark = bench.presenter.log.size();
  bench.engine.AutoSpdBtnClick();
  bench.Run();
  const auto log = bench.LogSince(mark);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), ">芯片 ：写Option Byte操作成功！") << ::testing::PrintToString(log);

  // Flash: the file's bytes, the serial number, and the blank value everywhere else.
  std::vector<uint8_t> expected(chosen.FlashSizeKB * 1024U, c.erased);
  for (const Piece& piece : c.pieces) {
    std::copy(piece.bytes.begin(), piece.bytes.end(),
              expected.begin() + (piece.address - c.flashBase));
  }
  const uint8_t serial[4] = {0x78, 0x56, 0x34, 0x12};  // least significant first
  for (int i = 0; i < 4; ++i) expected[c.snOffset + (c.stCompatible ? 3 - i : i)] = serial[i];
  const auto flash = bench.chip().Flash();
  ASSERT_EQ(flash.size(), expected.size());
  EXPECT_EQ(scratch::FirstDifference(std::vector<uint8_t>(flash.begin(), flash.end()), expected),
            -1);

  // Option bytes: the project's lines where it has them, the series defaults elsewhere.
  std::vector<uint8_t> options(bench.job().OptionImage.begin(), bench.job().OptionImage.end());
  const auto chip = bench.chip().OptionBytes();
  EXPECT_EQ(std::vector<uint8_t>(chip.begin(), chip.end()), options);
  const std::size_t kept = c.stm8 ? 25 : 32;
  for (std::size_t i = 0; i < kept; ++i) EXPECT_EQ(chip[i], c.options[i]) << "option byte " << i;
  if (c.stm8) {
    EXPECT_EQ(chip[126], c.options[25]);
    EXPECT_EQ(chip[127], c.options[26]);
  }

  // The next chip gets the next number.
  EXPECT_EQ(bench.controls().SNEdit, "0x12345679");
}

const ProjectRun kRuns[] = {
    {"Stm8IntelHex",
     true,
     "STM8S105C6",
     "prog.hex",
     "-intel",
     {{0x8000, PseudoRandomBytes(0x1800, 41)}, {0xC000, PseudoRandomBytes(0x100, 42)}},
     0x8000,
     0x00,
     true,
     "0x0000FFF0",
     0x7FF0,
     Stm8Options()},
    {"Stm32SRecord",
     false,
     "STM32F103C8",
     "prog.s19",
     "-motorola",
     {{0x08000000, PseudoRandomBytes(0x2345, 43)}, {0x08008000, PseudoRandomBytes(0x80, 44)}},
     0x08000000,
     0xFF,
     false,
     "0x0800FFF0",
     0xFFF0,
     Stm32F1Options()},
};

INSTANTIATE_TEST_SUITE_P(Projects, ProjectRunTest, ::testing::ValuesIn(kRuns),
                         [](const auto& run) { return std::string(run.param.name); });

}  // namespace
}  // namespace tarkon
