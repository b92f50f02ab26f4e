// Loading object, EEPROM, OTP and option-byte files into the job and saving image ranges, with
// reference files written by srec_cat.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "core/engine/DataFiles.h"
#include "core/image/files/FilesBench.h"
#include "core/options/OptionImage.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using filetools::Piece;
using filetools::SrecCat;
using scratch::PseudoRandomBytes;
using scratch::ReadBytes;

using DataFiles = testing::FilesBench;

// `offset` is an index into the image, not a chip address. For STM8 the two are equal, while STM32
// flash at 0x08000000 starts at index 0, so 0x08000100 is read as 0x100. Nothing clamps the range:
// `offset + count` must stay within `MainImage`.
std::vector<uint8_t> ImageBytes(const JobState& job, uint32_t offset, std::size_t count) {
  return {job.MainImage.begin() + offset, job.MainImage.begin() + offset + count};
}

// The rows pin the matching rule: letter case is ignored, "hexfile" passes on its first three
// characters, yet "srec" and "ihex" need their four letters, so "sre" and "ihx" are unknown. A dot
// in a directory name is not an extension, and a trailing dot gives Unknown rather than None. No
// such files exist here, so the kind comes from the name alone.
TEST(FileKind, ByExtension) {
  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"prog.HEX", FileKind::Hex},     {"prog.hex", FileKind::Hex},
      {"prog.hEx", FileKind::Hex},     {"prog.hexfile", FileKind::Hex},  // three characters count
      {"prog.a43", FileKind::A43},     {"prog.Bin", FileKind::Bin},
      {"prog.S19", FileKind::Srec},    {"prog.s10", FileKind::Srec},
      {"prog.s28", FileKind::Srec},    {"prog.srec", FileKind::Srec},
      {"prog.S37", FileKind::Srec},    {"prog.mot", FileKind::Srec},
      {"prog.IHEX", FileKind::Hex},    {"prog.s29", FileKind::Unknown},
      {"prog.sre", FileKind::Unknown}, {"prog.ihx", FileKind::Unknown},
      {"prog.txt", FileKind::Txt},     {"prog.elf", FileKind::Elf},
      {"prog.AXF", FileKind::Elf},     {"prog.out", FileKind::Elf},
      {"prog", FileKind::None},        {"dir.d/prog", FileKind::None},
      {"prog.he", FileKind::Unknown},  {"prog.", FileKind::Unknown},
      {"prog.doc", FileKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(FileKindOf(c.name), c.kind) << c.name;
}

TEST_F(DataFiles, HexLoadsAlikeWhateverTheLetterCase) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  Choose(true, "STM8S105C6");
  const auto bytes = PseudoRandomBytes(0x300, 7);
  for (const char* name : {"prog.HEX", "prog.hex", "prog.hEx"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SrecCat(dir, {{0x8100, bytes}}, dir / name, "-intel"));
    // 0x77 differs from the STM8 fill of 0x00, so the check at 0x80FF can pass only if the load
    // itself refilled the image. It also wipes the data of the previous pass, which is identical
    // and would satisfy the comparison by itself.
    job().MainImage.fill(0x77);
    ASSERT_TRUE(LoadObjectFile(engine, dir / name));
    EXPECT_EQ(ImageBytes(job(), 0x8100, bytes.size()), bytes);
    EXPECT_EQ(job().MainImage[0x80FF], 0x00);  // refilled around the data
    EXPECT_EQ(job().FileStartAddr, 0x8100);
    // The end is inclusive: 0x8100 + 0x300 - 1 = 0x83FF.
    EXPECT_EQ(job().FileEndAddr, 0x83FF);
    EXPECT_EQ(job().ObjectLoaded, 1);
  }
}

TEST_F(DataFiles, UnknownKindsAreRefusedAndLeaveTheJobNotLoaded) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  Choose(true, "STM8S105C6");
  const auto bytes = PseudoRandomBytes(64, 3);
  ASSERT_TRUE(SrecCat(dir, {{0x8000, bytes}}, dir / "good.s19", "-motorola"));
  for (const char* name : {"prog.s29", "prog.sre"}) {
    SCOPED_TRACE(name);
    // A good load comes first in each pass so that the job counts as loaded; otherwise the final
    // check for 0 could not tell a reset from a job that had nothing loaded.
    ASSERT_TRUE(LoadObjectFile(engine, dir / "good.s19"));
    // The contents are valid S-records, so the refusal can come only from the extension.
    fs::copy_file(dir / "good.s19", dir / name, fs::copy_options::overwrite_existing);
    const auto mark = LogMark();
    EXPECT_FALSE(LoadObjectFile(engine, dir / name));
    // Comparing the whole log since the mark also proves that the refusal writes exactly one line.
    EXPECT_EQ(presenter.LogFrom(mark), std::vector<std::string>{"读取文件失败：无效的文件格式!"});
    EXPECT_EQ(job().ObjectLoaded, 0);
  }
}

TEST_F(DataFiles, ToolchainNamesForSRecordsAndIntelHexLoad) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  Choose(false, "STM32F103C8");
  const auto bytes = PseudoRandomBytes(0x40, 21);
  const struct {
    const char* name;
    const char* format;
  } cases[] = {{"prog.s28", "-motorola"},
               {"prog.S37", "-motorola"},
               {"prog.srec", "-motorola"},
               {"prog.mot", "-motorola"},
               {"prog.ihex", "-intel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SrecCat(dir, {{0x08000100, bytes}}, dir / c.name, c.format));
    ASSERT_TRUE(LoadObjectFile(engine, dir / c.name));
    // The bytes sit at index 0x100 because the image drops the flash base: 0x08000100 -
    // 0x08000000. The reported file start below keeps the full chip address.
    EXPECT_EQ(ImageBytes(job(), 0x100, bytes.size()), bytes);
    EXPECT_EQ(job().FileStartAddr, 0x08000100);
  }
}

// Where each kind puts its bytes and which file range it reports, per family.
struct PlacementCase {
  const char* chip;
  bool stm8;
  const char* file;
  const char* srecFormat;  // nullptr: a raw binary
  // Zero in the raw-binary rows, where it is not used: a binary carries no addresses, and the
  // loader places it at the start of the family's flash.
  uint32_t address;        // where srec_cat puts the bytes
  uint32_t imageOffset;    // where they must land
  // Chip addresses with an inclusive end, also for a binary, whose range is derived from the flash
  // start and its length.
  int32_t fileStart, fileEnd;
  // What the image holds wherever the file gives no byte: 0x00 for the STM8 and STM32L1 rows, 0xFF
  // for STM32F1.
  uint8_t fill;
};

TEST_F(DataFiles, BasesFillsAndFileRangesPerFamily) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  const PlacementCase cases[] = {
      {"STM8S105C6", true, "a.bin", nullptr, 0, 0x8000, 0x8000, 0x9FFF, 0x00},
      {"STM8S105C6", true, "a.hex", "-intel", 0x9000, 0x9000, 0x9000, 0xAFFF, 0x00},
      {"STM8S105C6", true, "a.s19", "-motorola", 0x8800, 0x8800, 0x8800, 0xA7FF, 0x00},
      {"STM8S105C6", true, "a.txt", "-ti-txt", 0x8000, 0x8000, 0x8000, 0x9FFF, 0x00},
      {"STM8S105C6", true, "a.a43", "-intel", 0x8000, 0x8000, 0x8000, 0x9FFF, 0x00},
      {"STM32F103C8", false, "a.bin", nullptr, 0, 0, 0x08000000, 0x08001FFF, 0xFF},
      {"STM32L151C8", false, "a.bin", nullptr, 0, 0, 0x08000000, 0x08001FFF, 0x00},
      {"STM32F103C8", false, "a.hex", "-intel", 0x08000400, 0x400, 0x08000400, 0x080023FF, 0xFF},
      {"STM32F103C8", false, "a.S19", "-motorola", 0x08001000, 0x1000, 0x08001000, 0x08002FFF,
       0xFF},
      {"STM32L151C8", false, "a.hex", "-intel", 0x08000000, 0, 0x08000000, 0x08001FFF, 0x00},
  };
  // The length fixes each expected end in the table at start + 0x1FFF, for example 0x8800 + 0x1FFF
  // = 0xA7FF and 0x08000400 + 0x1FFF = 0x080023FF.
  const auto bytes = PseudoRandomBytes(0x2000, 11);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chip) + " " + c.file);
    Choose(c.stm8, c.chip);
    const fs::path file = dir / c.file;
    if (c.srecFormat) {
      ASSERT_TRUE(SrecCat(dir, {{c.address, bytes}}, file, c.srecFormat));
    } else {
      dir.Write(c.file, bytes);
    }
    // 0x77 is neither of the two fills, so a byte that the load leaves alone shows up in the
    // checks below. The OTP image gets the same value to tell the lines that blank it from those
    // that do not touch it.
    job().MainImage.fill(0x77);
    job().OtpImage.fill(0x77);
    ASSERT_TRUE(LoadObjectFile(engine, file));
    EXPECT_EQ(ImageBytes(job(), c.imageOffset, bytes.size()), bytes);
    // The first byte after the data, then one far beyond the chip's flash: the fill has to reach
    // the image as a whole, not just the chip's range.
    EXPECT_EQ(job().MainImage[c.imageOffset + bytes.size()], c.fill);
    EXPECT_EQ(job().MainImage[0xFFFFF], c.fill);
    EXPECT_EQ(job().FileStartAddr, c.fileStart);
    EXPECT_EQ(job().FileEndAddr, c.fileEnd);
    // The other STM32 lines start from a blank OTP image as well.
    EXPECT_EQ(job().OtpImage[0], c.fill == 0xFF ? 0xFF : 0x77);
    // The status panel and the stored path hold the absolute path, while the product field takes
    // the bare file name.
    EXPECT_EQ(presenter.statusPanels[2], fs::absolute(file).string());
    EXPECT_EQ(controls().ObjectFilePath, fs::absolute(file).string());
    EXPECT_EQ(controls().ProductEdit, c.file);
  }
}

TEST_F(DataFiles, Stm8BinaryReportsItsRangeAndShowsTheViews) {
  Choose(true, "STM8S105C6");
  dir.Write("prog.bin", PseudoRandomBytes(0x2000, 5));
  const auto mark = LogMark();
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog.bin"));
  EXPECT_TRUE(LoggedSince(mark, ">目标文件首地址 = 0x8000."));
  EXPECT_TRUE(LoggedSince(mark, ">目标文件尾地址 = 0x9FFF."));
  // The chip is chosen, so the flash view shows the chip's range.
  EXPECT_EQ(job().RangeStart, 0x8000);
  EXPECT_EQ(job().RangeEnd, 0xFFFF);
  // Both views show 16 bytes a row: 0x8000 bytes of flash give 2048 rows and 0x400 bytes of EEPROM
  // give 64.
  EXPECT_EQ(presenter.flashView.value().rowCount, 2048u);
  EXPECT_EQ(presenter.eepView.value().rowCount, 64u);
}

TEST_F(DataFiles, NoExtensionLoadsAsBinaryAtZeroAndKeepsTheFileStart) {
  Choose(true, "STM8S105C6");
  dir.Write("first.bin", PseudoRandomBytes(16, 1));
  // This first load sets the file start to 0x8000, a value the second file could not produce
  // itself, which makes the kept start visible below.
  ASSERT_TRUE(LoadObjectFile(engine, dir / "first.bin"));
  const auto bytes = PseudoRandomBytes(0x100, 2);
  dir.Write("prog", bytes);
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog"));
  EXPECT_EQ(ImageBytes(job(), 0, bytes.size()), bytes);
  EXPECT_EQ(job().FileStartAddr, 0x8000);  // from the file before
  // The end is still updated, counted from index 0: 0x100 - 1 = 0xFF. After such a load the start
  // is therefore above the end, and the pair does not describe a range.
  EXPECT_EQ(job().FileEndAddr, 0xFF);
}

TEST_F(DataFiles, IdentityOfTheFileForTheProgrammer) {
  Choose(true, "STM8S105C6");
  const fs::path file = dir.Write("Board-7.bin", PseudoRandomBytes(32, 9));
  // The date field shows local time, so the zone is pinned to UTC before the load formats it;
  // otherwise the expected text would depend on the machine. `tzset` makes the C library take up
  // the changed variable.
  ASSERT_EQ(setenv("TZ", "UTC0", 1), 0);
  tzset();
  std::tm when{};
  // `tm_year` counts from 1900 and `tm_mon` from 0, so month 3 is April and appears as "04".
  when.tm_year = 2023 - 1900;
  when.tm_mon = 3;
  when.tm_mday = 5;
  when.tm_hour = 6;
  when.tm_min = 7;
  when.tm_sec = 8;
  // `timegm` reads the fields as UTC, which matches the zone set above; `mktime` would go through
  // the local zone.
  const auto system = std::chrono::system_clock::from_time_t(timegm(&when));
  fs::last_write_time(file, std::chrono::file_clock::from_sys(system));
  ASSERT_TRUE(LoadObjectFile(engine, file));
  EXPECT_EQ(controls().DateEdit, "2023-04-05 06:07:08");
  EXPECT_EQ(controls().ProductEdit, "Board-7.bin");
  EXPECT_EQ(controls().VerEdit, "A0");
  // The environment belongs to the whole process, so the zone would otherwise carry over into
  // tests that run later.
  unsetenv("TZ");
  tzset();
}

// A file that cannot be read in full leaves the job not loaded, whatever was loaded before, and
// the log names the file, the line and the reason; the image keeps what it held.
TEST_F(DataFiles, BadObjectFilesLeaveTheJobNotLoaded) {
  Choose(true, "STM8S105C6");
  const auto good = PseudoRandomBytes(64, 4);
  dir.Write("good.bin", good);
  dir.Write("bad.hex",
            ":048000000102030472\n"
            ":04800400050607085E\n"
            ":04800800090A0B0CFF\n"
            ":00000001FF\n");
  dir.Write("empty.bin", std::string());
  dir.Write("empty.hex", std::string());
  const struct {
    const char* file;
    const char* logPrefix;
    // Zero means that the reason concerns the file as a whole and not one line of it.
    uint32_t line;
  } cases[] = {
      {"bad.hex", "读取文件失败：bad.hex, line 3: ", 3},
      {"missing.s19", "读取文件失败：missing.s19: cannot open the file", 0},
      {"empty.bin", "读取文件失败：empty.bin: the file holds no data", 0},
      {"empty.hex", "读取文件失败：empty.hex: ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Reloaded for each case, since the previous refusal left the job not loaded; the image and
    // the loaded flag must start from a known good state.
    ASSERT_TRUE(LoadObjectFile(engine, dir / "good.bin"));
    const auto mark = LogMark();
    // The presenter collects events across loads, so the list is emptied to let the size check
    // below prove one event for this load.
    presenter.filesRefused.clear();
    const FileReport report = LoadObjectFile(engine, dir / c.file);
    EXPECT_FALSE(report);
    const std::string logged = LineStartingWith(mark, c.logPrefix);
    EXPECT_NE(logged, "") << ::testing::PrintToString(presenter.LogFrom(mark));
    // The report carries what the log shows, the file and the line, also as an event.
    EXPECT_EQ(report.reason, logged);
    EXPECT_EQ(report.line, c.line);
    EXPECT_EQ(report.file, (dir / c.file).string());
    ASSERT_EQ(presenter.filesRefused.size(), 1u);
    EXPECT_EQ(presenter.filesRefused[0].reason, report.reason);
    EXPECT_EQ(job().ObjectLoaded, 0);
    // The image, and so what the views show, is as it was.
    EXPECT_EQ(ImageBytes(job(), 0x8000, good.size()), good);
    // The byte just after the 64 good ones still has the fill from loading good.bin, so the
    // refused file did not write past them either.
    EXPECT_EQ(job().MainImage[0x8000 + good.size()], 0x00);
    // Nothing that needs data starts.
    presenter.information.clear();
    // A command that needs an object file stands for the rest: with the job not loaded it asks for
    // a file instead of starting.
    engine.AutoSpdBtnClick();
    EXPECT_EQ(presenter.information, std::vector<std::string>{"请加载目标文件！"});
  }
}

// A file that loads with a warning: the window's log says it in the user's language, and the
// report and the event carry it.
TEST_F(DataFiles, WarningsOfAFileReachTheLogAndTheReport) {
  Choose(true, "STM8S105C6");
  // Each record has a valid checksum (04+80+00+AA = 0x12E, and the complement of 0x2E is 0xD1), so
  // the S9 record in the middle is the one thing to warn about. The data after it goes to 0x8001,
  // next to the first byte.
  dir.Write("two.s19", "S1048000AAD1\nS9030000FC\nS1048001BBBF\n");
  const std::string warning =
      "two.s19, line 2: the termination record (S7, S8 or S9) is not the last record; the "
      "records after it are loaded too";
  // Just the prefix of the log line is translated; the warning text is the same in both languages
  // and equals the one in the report.
  for (const auto& [language, prefix] : {std::pair{Language::Chinese, ">文件警告："},
                                         std::pair{Language::English, ">File warning: "}}) {
    // The language has to be set before the load, because the log line is built while the file
    // loads.
    engine.SetLanguage(language);
    const auto mark = LogMark();
    presenter.filesLoaded.clear();
    const FileReport report = LoadObjectFile(engine, dir / "two.s19");
    ASSERT_TRUE(report) << report.reason;
    // 0xBB comes from the record behind the S9, which proves that reading goes on past the
    // termination record.
    EXPECT_EQ(ImageBytes(job(), 0x8000, 2), (std::vector<uint8_t>{0xAA, 0xBB}));
    EXPECT_TRUE(LoggedSince(mark, prefix + warning))
        << ::testing::PrintToString(presenter.LogFrom(mark));
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0].line, 2u);
    EXPECT_EQ(report.warnings[0].text, warning);
    ASSERT_EQ(presenter.filesLoaded.size(), 1u);
    EXPECT_EQ(presenter.filesLoaded[0].warnings.size(), 1u);
  }
}

TEST_F(DataFiles, DataOutsideTheChipIsCountedNotDropped) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  Choose(true, "STM8S105C6");  // flash 0x8000..0xFFFF, EEPROM 0x4000..0x43FF
  // The zero bytes at 0x4800 look just like the fill, so they can be counted only if the loader
  // tracks the addresses the file supplies rather than comparing image contents.
  const std::vector<Piece> pieces = {
      {0x8000, PseudoRandomBytes(16, 1)},      {0x4000, PseudoRandomBytes(8, 2)},
      {0x4800, std::vector<uint8_t>(8, 0x00)},  // option bytes, equal to the fill
      {0x10000, PseudoRandomBytes(4, 3)},       // past the flash, inside the image
      {0xFFFFE, PseudoRandomBytes(6, 4)},       // the last 4 bytes run past the image
  };
  ASSERT_TRUE(SrecCat(dir, pieces, dir / "mixed.hex", "-intel"));
  const auto mark = LogMark();
  const FileReport mixed = LoadObjectFile(engine, dir / "mixed.hex");
  ASSERT_TRUE(mixed);
  // The report counts both kinds and names the lowest address: the option bytes.
  EXPECT_EQ(mixed.outsideBytes, 18u);
  EXPECT_EQ(mixed.firstOutside, 0x4800u);
  // Two separate warnings split the 18 bytes. From the piece at 0xFFFFE two bytes fit and 4 are
  // not loaded; the 14 that are in the image but off the chip are 8 option bytes, 4 at 0x10000 and
  // those 2 at 0xFFFFE.
  EXPECT_TRUE(LoggedSince(mark, ">警告：目标文件中有 4 字节数据超出存储映像范围，未载入！"));
  EXPECT_TRUE(LoggedSince(
      mark, ">警告：目标文件中有 14 字节数据不在芯片的Flash和EEPROM地址范围内，不会被编程！"));
  // Off-chip data is still copied as long as the image has room; the warning says it will not be
  // programmed, not that it is missing.
  EXPECT_EQ(ImageBytes(job(), 0x10000, 4), pieces[3].bytes);

  // A binary longer than the flash.
  Choose(true, "STM8S003F3");  // 8 KB: 0x8000..0x9FFF
  // 0x2100 - 0x2000 leaves 0x100 = 256 bytes too many, and the first of them falls at 0x8000 +
  // 0x2000 = 0xA000.
  dir.Write("long.bin", PseudoRandomBytes(0x2100, 5));
  const auto mark2 = LogMark();
  const FileReport longer = LoadObjectFile(engine, dir / "long.bin");
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer.outsideBytes, 256u);
  EXPECT_EQ(longer.firstOutside, 0xA000u);
  EXPECT_TRUE(LoggedSince(
      mark2, ">警告：目标文件中有 256 字节数据不在芯片的Flash和EEPROM地址范围内，不会被编程！"));

  // Data inside the chip draws no warning.
  dir.Write("fits.bin", PseudoRandomBytes(0x2000, 6));
  // A fresh mark is essential here: the loads above logged warnings that the search for ">警告"
  // would otherwise find.
  const auto mark3 = LogMark();
  EXPECT_EQ(LoadObjectFile(engine, dir / "fits.bin").outsideBytes, 0u);
  EXPECT_EQ(LineStartingWith(mark3, ">警告"), "");

  // An STM32 binary past the 2 MB image: the first byte beyond it.
  Choose(false, "STM32F103C8");  // 64 KB: 0x08000000..0x0800FFFF
  // 2 MB plus 16 bytes. The count joins what is in the image but past the 64 KB flash (0x1F0000)
  // with the 16 bytes past the image, 0x1F0010 in total. The first outside address is thus the end
  // of the flash, not the end of the image.
  dir.Write("huge.bin", PseudoRandomBytes(0x200010, 7));
  const FileReport huge = LoadObjectFile(engine, dir / "huge.bin");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge.firstOutside, 0x08010000u);
  EXPECT_EQ(huge.outsideBytes, 0x200010u - 0x10000u);
}

TEST_F(DataFiles, EepromFiles) {
  // STM32F1 has no data EEPROM: nothing happens, not even the dialog.
  Choose(false, "STM32F103C8");
  dir.Write("eep.bin", PseudoRandomBytes(0x400, 8));
  // A copy of the full image, so that a stray write at any offset is noticed and not just one in a
  // presumed EEPROM area.
  const std::vector<uint8_t> before(job().MainImage.begin(), job().MainImage.end());
  LoadEEPDataFile1Click(engine, Chooser(dir / "eep.bin"));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), job().MainImage.begin()));

  // STM8: a binary lands at the EEPROM start, over the image as it stands.
  Choose(true, "STM8S105C6");
  dir.Write("prog.bin", PseudoRandomBytes(0x100, 9));
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog.bin"));
  const auto eep = PseudoRandomBytes(0x400, 10);
  dir.Write("eep.bin", eep);
  // Cleared first, so that finding it set afterwards proves the command did it.
  controls().EnWrtEep = false;
  LoadEEPDataFile1Click(engine, Chooser(dir / "eep.bin"));
  // The counter runs through the whole test; it is 1 because the STM32F1 attempt above opened no
  // dialog.
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(ImageBytes(job(), 0x4000, eep.size()), eep);
  // Unlike an object file, an EEPROM file does not refill the image, so the program loaded before
  // it survives.
  EXPECT_EQ(ImageBytes(job(), 0x8000, 0x100), PseudoRandomBytes(0x100, 9));
  EXPECT_EQ(job().FileStartAddr, 0x8000);  // the file range is not changed
  EXPECT_EQ(job().FileEndAddr, 0x80FF);
  EXPECT_TRUE(controls().EnWrtEep);  // the EEPROM area holds data now

  // STM32L1: binaries land at 0x08080000.
  Choose(false, "STM32L151C8");
  LoadEEPDataFile1Click(engine, Chooser(dir / "eep.bin"));
  // Image index 0x80000 is the chip address less the flash base: 0x08080000 - 0x08000000.
  EXPECT_EQ(ImageBytes(job(), 0x80000, eep.size()), eep);

  // No chip chosen.
  engine.SelectFamily(true);
  presenter.information.clear();
  LoadEEPDataFile1Click(engine, Chooser(dir / "eep.bin"));
  EXPECT_EQ(presenter.information, std::vector<std::string>{"请先选择芯片型号！"});
}

TEST_F(DataFiles, OtpFiles) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  Choose(false, "STM32F103C8");
  presenter.information.clear();
  // otp.hex has not been written yet; that does not matter, as the chip is checked before a dialog
  // opens or a file is read.
  LoadFileOTPClick(engine, Chooser(dir / "otp.hex"));
  EXPECT_EQ(presenter.information, std::vector<std::string>{"STM32F2xx/4xx Only!"});
  EXPECT_EQ(dialogs, 0);

  Choose(false, "STM32F407VG");
  const auto otp = PseudoRandomBytes(32, 12);
  // The OTP area starts at 0x1FFF7800, so the data belongs at index 0x10 = 16 and ends before 48.
  // Indexes 0 and 527, the first and last of the image, must come out blank instead of 0x11.
  ASSERT_TRUE(SrecCat(dir, {{0x1FFF7810, otp}}, dir / "otp.hex", "-intel"));
  job().OtpImage.fill(0x11);
  const auto mark = LogMark();
  ASSERT_TRUE(LoadOtpFile(engine, dir / "otp.hex"));
  EXPECT_EQ(std::vector<uint8_t>(job().OtpImage.begin() + 16, job().OtpImage.begin() + 48), otp);
  EXPECT_EQ(job().OtpImage[0], 0xFF);
  EXPECT_EQ(job().OtpImage[527], 0xFF);
  // For this line the EEPROM view shows the OTP image: 528 bytes at 16 a row make 33 rows.
  EXPECT_EQ(presenter.eepView.value().rowCount, 33u);
  unsigned sum = 0;
  for (const uint8_t b : job().OtpImage) sum += b;
  // The checksum is the 16-bit two's complement of the byte sum. A blank image, for instance, sums
  // to 528 * 0xFF = 0x20DF0, which gives 0x10000 - 0x0DF0 = 0xF210. The cast turns 0x10000 into 0
  // when the low 16 bits of the sum are zero.
  EXPECT_EQ(job().EepSum, static_cast<uint16_t>(0x10000 - (sum & 0xFFFF)));
  EXPECT_TRUE(LoggedSince(mark, Format(">OTP Data CheckSum  = 0x%04X", job().EepSum)));

  // A malformed OTP file is never half-written: the image goes back to blank.
  dir.Write("bad.hex", ":10000000");
  EXPECT_FALSE(LoadOtpFile(engine, dir / "bad.hex"));
  for (const uint8_t b : job().OtpImage) ASSERT_EQ(b, 0xFF);
}

// Option files are read at the line's option base, then the complement rule of the layout runs.
struct OptionFileCase {
  const char* chip;
  bool stm8;
  const char* file;
  const char* srecFormat;  // nullptr: binary
  // The address srec_cat gives the first byte. The binary row leaves it at 0, since a binary fills
  // the option image from index 0.
  uint32_t base;
  std::vector<uint8_t> bytes;                         // from byte 0
  // Pairs of option-image index and expected value; just the bytes that show a rule are listed.
  std::vector<std::pair<std::size_t, uint8_t>> want;  // after the complements
};

TEST_F(DataFiles, OptionFilesPerLayoutWithComplements) {
  TARKON_REQUIRE_TOOL("srec_cat", "srecord");
  // For STM8S, byte 0 stands alone and pairs follow: 0x12 at 1 puts 0xED at 2, 0x34 at 3 puts 0xCB
  // at 4, replacing the zeros in the file. STM32F1 pairs from byte 0: 0xA5 gives 0x5A, 0x07 gives
  // 0xF8. Bytes the file lacks start as 0xFF and take part too, hence 0x00 at byte 5, while bytes
  // outside the pairs, such as 16, stay 0xFF.
  const OptionFileCase cases[] = {
      {"STM8S105C6",
       true,
       "o.bin",
       nullptr,
       0,
       {0x00, 0x12, 0x00, 0x34, 0x00},
       {{1, 0x12}, {2, 0xED}, {3, 0x34}, {4, 0xCB}, {127, 0xFF}, {24, 0x00}}},
      {"STM8S105C6",
       true,
       "o.hex",
       "-intel",
       0x4800,
       {0xAA, 0x05},
       {{0, 0xAA}, {1, 0x05}, {2, 0xFA}, {14, 0xFF}}},
      {"STM32F103C8",
       false,
       "o.hex",
       "-intel",
       0x1FFFF800,
       {0xA5, 0x00, 0x07, 0x00},
       {{0, 0xA5}, {1, 0x5A}, {2, 0x07}, {3, 0xF8}, {5, 0x00}, {16, 0xFF}}},
      {"STM32L151C8",
       false,
       "o.s19",
       "-motorola",
       0x1FF80000,
       {0xAA, 0x33, 0x33, 0x33, 0x70},
       {{0, 0xAA}, {1, 0x00}, {2, 0x55}, {3, 0xFF}, {4, 0x70}, {6, 0x8F}}},
      {"STM32F407VG",
       false,
       "o.hex",
       "-intel",
       0x1FFFC008,
       {0xFE, 0x0F},
       {{8, 0xFE}, {9, 0x0F}, {2, 0xFE}, {3, 0x0F}, {1, 0xFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chip) + " " + c.file);
    Choose(c.stm8, c.chip);
    if (c.srecFormat) {
      ASSERT_TRUE(SrecCat(dir, {{c.base, c.bytes}}, dir / c.file, c.srecFormat));
    } else {
      dir.Write(c.file, c.bytes);
    }
    const auto mark = LogMark();
    ASSERT_TRUE(LoadOptionByteFile(engine, dir / c.file));
    // STM32L1 complements by half-word: bytes 0 and 1 become 0xAA 0x00, so 2 and 3 become 0x55
    // 0xFF whatever the file had there, and 0x70 at 4 puts 0x8F at 6. STM32F4 has no complements;
    // its file starts at byte 8, and bytes 8 and 9 are mirrored to 2 and 3.
    for (const auto& [index, value] : c.want) {
      EXPECT_EQ(job().OptionImage[index], value) << "byte " << index;
    }
    // The expected line is built from the job after the load, so the log has to describe the
    // option bytes with their complements in place, not the raw file.
    EXPECT_TRUE(LoggedSince(mark, OptionSummaryLine(job(), c.stm8)));
  }
}

TEST_F(DataFiles, UnreadableOptionFileKeepsTheOptionBytes) {
  Choose(false, "STM32F103C8");  // a 0xFF-filled image would read-protect this line
  const auto before = job().OptionImage;
  // The first record selects the upper address 0x1FFF and the second aims at 0x1FFFF800, the first
  // option byte, but ends without its checksum. A reader that stored bytes before checking the
  // record would change the image.
  dir.Write("bad.hex", ":020000041FFFDC\n:02F80000A55A");
  // 128 bytes is exactly the size of the option image, so the length cannot be the cause of the
  // refusal; the extension is.
  dir.Write("o.doc", std::string(128, '\0'));
  for (const char* file : {"bad.hex", "o.doc"}) {
    EXPECT_FALSE(LoadOptionByteFile(engine, dir / file));
    // Option bytes keep their old values after a failed read, whereas a failed OTP load blanks its
    // image.
    EXPECT_TRUE(job().OptionImage == before) << file;
  }
}

TEST_F(DataFiles, SavesWriteTheRangesOfTheChip) {
  Choose(true, "STM8S105C6");
  dir.Write("prog.bin", PseudoRandomBytes(0x100, 13));
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog.bin"));
  // Gives the EEPROM area contents of its own, repeating every 256 bytes, since loading the
  // program left it filled with 0x00.
  for (std::size_t i = 0; i < 0x400; ++i) job().MainImage[0x4000 + i] = static_cast<uint8_t>(i);

  FileSaveBtnClick(engine, Chooser(dir / "flash.bin"));
  const auto flash = ReadBytes(dir / "flash.bin");
  // The save covers the chip's whole 32 KB of flash, fill included, although the loaded file had
  // just 0x100 bytes.
  ASSERT_EQ(flash.size(), 32u * 1024);
  EXPECT_EQ(flash, ImageBytes(job(), 0x8000, 32 * 1024));

  SaveEEPData1Click(engine, Chooser(dir / "eep.bin"));
  EXPECT_EQ(ReadBytes(dir / "eep.bin"), ImageBytes(job(), 0x4000, 0x400));

  SaveOptionByte1Click(engine, Chooser(dir / "opt.bin"));
  const auto options = ReadBytes(dir / "opt.bin");
  EXPECT_EQ(options, std::vector<uint8_t>(job().OptionImage.begin(), job().OptionImage.end()));
  EXPECT_EQ(options.size(), 128u);

  Choose(false, "STM32F407VG");
  for (std::size_t i = 0; i < job().OtpImage.size(); ++i) {
    job().OtpImage[i] = static_cast<uint8_t>(i * 3);
  }
  SaveOTPDatatoFile1Click(engine, Chooser(dir / "otp.bin"));
  const auto otp = ReadBytes(dir / "otp.bin");
  EXPECT_EQ(otp, std::vector<uint8_t>(job().OtpImage.begin(), job().OtpImage.end()));
  EXPECT_EQ(otp.size(), 528u);

  // STM32 flash from image offset 0.
  Choose(false, "STM32F103C8");
  dir.Write("prog32.bin", PseudoRandomBytes(0x100, 14));
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog32.bin"));
  ASSERT_TRUE(SaveMemoryToFile(engine, dir / "flash32.bin"));
  EXPECT_EQ(ReadBytes(dir / "flash32.bin"), ImageBytes(job(), 0, 64 * 1024));

  // Only STM32F2/F4 have OTP data to save.
  presenter.information.clear();
  // The saves above opened dialogs already, so the refusal is checked against the count at this
  // point and not against zero.
  const int before = dialogs;
  SaveOTPDatatoFile1Click(engine, Chooser(dir / "otp2.bin"));
  EXPECT_EQ(presenter.information, std::vector<std::string>{"STM32F2xx/4xx Only!"});
  EXPECT_EQ(dialogs, before);
}

TEST_F(DataFiles, SavingAnEmptyRangeWritesNothingAndSaysSo) {
  // Loaded without a chip: the flash range is still 0xFFFFFFFF..0.
  dir.Write("prog.bin", PseudoRandomBytes(0x100, 15));
  // Loading directly works without a chip; it is the open command that insists on one. This is how
  // the job can hold a file while its flash range is still empty.
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog.bin"));
  const auto mark = LogMark();
  EXPECT_FALSE(SaveMemoryToFile(engine, dir / "flash.bin"));
  // The range is checked before the output is opened, so not even an empty file is left behind.
  EXPECT_FALSE(fs::exists(dir / "flash.bin"));
  EXPECT_EQ(presenter.LogFrom(mark),
            std::vector<std::string>{"保存文件失败：flash.bin: 地址范围 0xFFFFFFFF 至 0x0 为空，"
                                     "未写入文件！"});

  // Nothing loaded: the command does nothing at all.
  engine.SelectFamily(false);
  FileSaveBtnClick(engine, Chooser(dir / "flash.bin"));
  EXPECT_EQ(dialogs, 0);

  // A directory that does not exist.
  const auto mark2 = LogMark();
  // This save gets as far as opening the output, which fails for want of the parent directory; the
  // log then names the bare file name, not the path.
  EXPECT_FALSE(SaveOptionByteToFile(engine, dir / "no-such-dir" / "opt.bin"));
  EXPECT_NE(LineStartingWith(mark2, "保存文件失败：opt.bin: cannot write the file"), "");
}

TEST_F(DataFiles, OpenCommandUpdatesTheEepromSwitchInEveryCase) {
  // No chip: refused before any dialog, and the switch follows the (empty) EEPROM.
  controls().EnWrtEep = true;
  FileOpenBtnClick(engine, Chooser(dir / "prog.bin"));
  EXPECT_EQ(presenter.information, std::vector<std::string>{"请先选择芯片型号！"});
  EXPECT_EQ(dialogs, 0);
  EXPECT_FALSE(controls().EnWrtEep);

  // Cancelled dialog: the switch still follows the image, which holds EEPROM data.
  Choose(true, "STM8S105C6");
  // 0x4010 lies in the EEPROM range 0x4000 to 0x43FF, and one byte that differs from the 0x00 fill
  // is enough to count as data.
  job().MainImage[0x4010] = 0x5A;
  // An empty path from the chooser stands for a cancelled dialog.
  FileOpenBtnClick(engine, Chooser({}));
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(controls().EnWrtEep);
  // The check box shown by the presenter has to agree with the control's value.
  EXPECT_TRUE(presenter.checked["EnWrtEep"]);

  // A file: loaded, then the switch follows the refilled image.
  dir.Write("prog.bin", PseudoRandomBytes(0x100, 16));
  // Loading refills the image with 0x00 and so wipes the 0x5A at 0x4010. The switch must be worked
  // out after the load; done before, it would still report EEPROM data.
  FileOpenBtnClick(engine, Chooser(dir / "prog.bin"));
  EXPECT_EQ(job().ObjectLoaded, 1);
  EXPECT_FALSE(controls().EnWrtEep);
}

}  // namespace
}  // namespace tarkon
