// ELF object files made by the host's binutils (objcopy turns raw bytes into objects, ld places
// them with a linker script, so every segment's physical address is known), loaded through the
// object-file loader, and the reader's answers to corrupt headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/DataFiles.h"
#include "core/image/files/FilesBench.h"
#include "core/image/formats/ElfReader.h"

namespace tarkon {
namespace {

namespace fs = std::filesystem;
using filetools::Run;
using scratch::PseudoRandomBytes;
using scratch::ReadBytes;
using scratch::TempDir;

// One output section of a test ELF. LinkElf gives it the run address vma and the storage address
// lma; the loader is expected to place the bytes by lma.
struct Section {
  uint32_t vma;
  uint32_t lma;
  std::vector<uint8_t> bytes;
  uint32_t bssBytes = 0;  // a NOLOAD section right after, so memsz > filesz
};

// Raw input has no architecture of its own, so -B names one that matches the ld emulation chosen
// in LinkScript.
const char* ObjcopyFormat(int bits) {
  return bits == 32 ? "-O elf32-i386 -B i386" : "-O elf64-x86-64 -B i386:x86-64";
}

// An object file holding bytes as the section .name; empty when objcopy failed.
std::string ObjectOf(const TempDir& dir, int bits, const std::string& name,
                     const std::vector<uint8_t>& bytes) {
  // The section name also names the files, so two sections of one link need different names.
  const fs::path raw = dir.Write(name + ".raw", bytes);
  const fs::path object = dir / (name + ".o");
  // With binary input objcopy puts the bytes in .data. Renaming that section lets the linker
  // script pick each one by name and place it alone.
  if (!Run(Format("objcopy -I binary %s --rename-section .data=.%s,alloc,load,contents,data "
                  "'%s' '%s'",
                  ObjcopyFormat(bits), name.c_str(), raw.c_str(), object.c_str()))) {
    return {};
  }
  // The leading space and the quotes let callers join several results and append them straight to
  // the ld command.
  return " '" + object.string() + "'";
}

// Runs ld on a script. The 16-byte page size and noseparate-code keep ld from spreading the
// segments over large pages, so the files stay small. The objects string follows the output name
// without a space because each entry brings its own.
bool LinkScript(const TempDir& dir, int bits, const std::string& script, const std::string& objects,
                const fs::path& output, const char* flags = "") {
  const fs::path scriptFile = dir.Write("link.ld", script);
  return Run(Format("ld -m %s -z max-page-size=16 -z noseparate-code %s -T '%s' -o '%s'%s",
                    bits == 32 ? "elf_i386" : "elf_x86_64", flags, scriptFile.c_str(),
                    output.c_str(), objects.c_str()));
}

// Links the sections into an executable of the given class (32 or 64).
bool LinkElf(const TempDir& dir, int bits, const std::vector<Section>& sections,
             const fs::path& output, const char* flags = "") {
  // Builds one script line per section, for example ".s1 0x20000000 : AT(0x8000400) { *(.s1) }"
  // for data that runs in RAM but is stored in flash. AT sets the physical address of the segment.
  std::string script = "SECTIONS {\n";
  std::string objects;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Section& s = sections[i];
    const std::string name = "s" + std::to_string(i);
    const std::string object = ObjectOf(dir, bits, name, s.bytes);
    if (object.empty()) return false;
    objects += object;
    script +=
        Format("  .%s 0x%X : AT(0x%X) { *(.%s) }\n", name.c_str(), s.vma, s.lma, name.c_str());
    // Reserves memory right after the section without file bytes. With 0x40 bytes at 0x20000000
    // and bssBytes 0x100, .b1 starts at 0x20000040.
    if (s.bssBytes != 0) {
      script += Format("  .b%zu 0x%X (NOLOAD) : { . = . + 0x%X; }\n", i,
                       s.vma + static_cast<uint32_t>(s.bytes.size()), s.bssBytes);
    }
  }
  // Note and comment sections would otherwise add bytes that the tests do not expect in the image.
  script += "  /DISCARD/ : { *(.note*) *(.comment) }\n}\n";
  return LinkScript(dir, bits, script, objects, output, flags);
}

using ElfFiles = testing::FilesBench;

TEST_F(ElfFiles, Elf32SegmentsLandAtTheirLoadAddresses) {
  TARKON_REQUIRE_TOOL("ld", "binutils");
  TARKON_REQUIRE_TOOL("objcopy", "binutils");
  Choose(false, "STM32F103C8");
  const auto text = PseudoRandomBytes(0x300, 31);
  const auto data = PseudoRandomBytes(0x40, 32);
  // .data runs from RAM but is stored in flash right after the code.
  ASSERT_TRUE(LinkElf(dir, 32,
                      {{0x08000000, 0x08000000, text}, {0x20000000, 0x08000400, data, 0x100}},
                      dir / "prog.elf"));
  // Taken just before the load, so that the check for warnings looks only at lines this load
  // wrote.
  const auto mark = LogMark();
  ASSERT_TRUE(LoadObjectFile(engine, dir / "prog.elf"));
  EXPECT_TRUE(std::equal(text.begin(), text.end(), job().MainImage.begin()));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), job().MainImage.begin() + 0x400));
  EXPECT_EQ(job().MainImage[0x300], 0xFF);  // the gap keeps the fill
  EXPECT_EQ(job().MainImage[0x440], 0xFF);  // .bss is not in the file
  EXPECT_EQ(job().FileStartAddr, 0x08000000);
  // The end is inclusive and follows the stored data: 0x08000400 + 0x40 - 1. The 0x100 bytes of
  // .bss do not extend it.
  EXPECT_EQ(job().FileEndAddr, 0x0800043F);
  EXPECT_EQ(job().ObjectLoaded, 1);
  EXPECT_EQ(LineStartingWith(mark, ">警告"), "");
}

TEST_F(ElfFiles, Elf64WithDataOutsideTheChipIsReported) {
  TARKON_REQUIRE_TOOL("ld", "binutils");
  TARKON_REQUIRE_TOOL("objcopy", "binutils");
  Choose(true, "STM8S105C6");
  const auto code = PseudoRandomBytes(0x200, 33);
  const auto eeprom = PseudoRandomBytes(16, 34);
  const auto options = PseudoRandomBytes(8, 35);
  // Both extensions must reach the ELF reader, the upper-case one included.
  for (const char* name : {"prog.axf", "prog.OUT"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(LinkElf(
        dir, 64, {{0x8000, 0x8000, code}, {0x4000, 0x4000, eeprom}, {0x4800, 0x4800, options}},
        dir / name));
    // A mark per round, so the first file's warning cannot satisfy the check for the second.
    const auto mark = LogMark();
    ASSERT_TRUE(LoadObjectFile(engine, dir / name));
    EXPECT_TRUE(std::equal(code.begin(), code.end(), job().MainImage.begin() + 0x8000));
    EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.end(), job().MainImage.begin() + 0x4000));
    // The range spans from the lowest to the highest section, EEPROM included; the code ends at
    // 0x8000 + 0x200 - 1 = 0x81FF. The 8 option bytes at 0x4800 are the ones the warning counts.
    EXPECT_EQ(job().FileStartAddr, 0x4000);
    EXPECT_EQ(job().FileEndAddr, 0x81FF);
    EXPECT_TRUE(LoggedSince(
        mark, ">警告：目标文件中有 8 字节数据不在芯片的Flash和EEPROM地址范围内，不会被编程！"));
  }
}

// Offsets of the ELF32 header fields the corruptions change.
constexpr std::size_t kClass = 4, kData = 5, kPhoff = 28, kShoff = 32, kPhentsize = 42, kPhnum = 44,
                      kShnum = 48;

// Writes the value little-endian, low byte first: 0xFFF0 with width 2 becomes F0 FF. The field
// must already lie inside the file, since nothing is resized here.
void Put(std::vector<uint8_t>& file, std::size_t offset, uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Get(const std::vector<uint8_t>& file, std::size_t offset, std::size_t width) {
  uint32_t value = 0;
  // Goes from the highest byte down, so each shift makes room for the next lower one; this
  // reverses Put.
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | file[offset + i];
  return value;
}

// Damages a good ELF32 file one way at a time and expects a named error from the reader, then
// checks that a valid but unusual header still loads.
TEST(ElfReader, CorruptHeadersGiveErrorsAndNeverReadOutsideTheFile) {
  TARKON_REQUIRE_TOOL("ld", "binutils");
  TARKON_REQUIRE_TOOL("objcopy", "binutils");
  TempDir dir;
  const auto text = PseudoRandomBytes(0x100, 36);
  ASSERT_TRUE(LinkElf(dir, 32, {{0x08000000, 0x08000000, text}}, dir / "good.elf"));
  const std::vector<uint8_t> good = ReadBytes(dir / "good.elf");
  // Fields of the first program header, counted from phoff: type at 0, file offset at 4, file size
  // at 16, memory size at 20.
  const uint32_t phoff = Get(good, kPhoff, 4);
  const uint32_t segmentOffset = Get(good, phoff + 4, 4);

  struct Corruption {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
    // Only a fragment, because the full text may hold offsets and sizes that depend on how ld laid
    // out the file.
    const char* error;  // part of the message
  };
  // The value 0xFFFFFFF0 tests the bounds checks for overflow: added to a 32-byte table entry in
  // 32 bits it would wrap to 0x10 and seem to lie inside the file. For the segment, 0xFFFFFFF0 +
  // 0x100 would wrap to 0xF0. The last case turns the type from 1, loadable, into 4, a note, so
  // nothing is left to load.
  const Corruption cases[] = {
      {"truncated header", [](auto& f) { f.resize(30); }, "ends inside the ELF header"},
      {"no signature", [](auto& f) { f[1] = 'X'; }, "not an ELF file"},
      {"tiny file", [](auto& f) { f.resize(3); }, "not an ELF file"},
      {"class", [](auto& f) { f[kClass] = 3; }, "unknown ELF class 3"},
      {"big-endian", [](auto& f) { f[kData] = 2; }, "big-endian ELF files are not supported"},
      {"encoding", [](auto& f) { f[kData] = 0; }, "unknown ELF data encoding 0"},
      {"table offset", [](auto& f) { Put(f, kPhoff, 0xFFFFFFF0, 4); },
       "program header table (offset 0xFFFFFFF0"},
      {"table count", [](auto& f) { Put(f, kPhnum, 0xFFF0, 2); }, "lies outside the file"},
      {"no table", [](auto& f) { Put(f, kPhnum, 0, 2); }, "no program headers"},
      {"entry size", [](auto& f) { Put(f, kPhentsize, 8, 2); }, "too small"},
      {"segment offset", [phoff](auto& f) { Put(f, phoff + 4, 0xFFFFFFF0, 4); },
       "segment 0 (offset 0xFFFFFFF0"},
      {"segment size",
       [phoff](auto& f) {
         // Both sizes are raised together; with the file size alone, the segment would also break
         // the rule that file size may not exceed memory size.
         Put(f, phoff + 16, 0x7FFFFFFF, 4);
         Put(f, phoff + 20, 0x7FFFFFFF, 4);
       },
       "lies outside the file"},
      {"file size above memory size", [phoff](auto& f) { Put(f, phoff + 20, 4, 4); },
       "but only 0x4 in memory"},
      {"data cut off", [segmentOffset](auto& f) { f.resize(segmentOffset + 0x80); }, "segment 0"},
      {"extended count without sections",
       [](auto& f) {
         // In ELF the count 0xFFFF means that the real one is in section header 0. With a section
         // table offset of 0 there is no such header to read.
         Put(f, kPhnum, 0xFFFF, 2);
         Put(f, kShoff, 0, 4);
       },
       "section header 0 is missing"},
      {"no loadable data", [phoff](auto& f) { Put(f, phoff, 4, 4); }, "no loadable segment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the undamaged file, so corruptions do not add up.
    std::vector<uint8_t> file = good;
    c.apply(file);
    // Exactly sized copies, so that AddressSanitizer sees any read past either end.
    std::vector<uint8_t> image(0x1000, 0x5A);
    const LoadResult result = ParseElf(file, 0x08000000, image, "bad.elf");
    EXPECT_FALSE(result.ok);
    // The message starts with the name passed to ParseElf, which need not be a file on disk.
    EXPECT_TRUE(result.error.starts_with("bad.elf: ")) << result.error;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }

  // The extended count in section header 0 is honoured.
  std::vector<uint8_t> extended = good;
  const uint16_t count = static_cast<uint16_t>(Get(good, kPhnum, 2));
  Put(extended, kPhnum, 0xFFFF, 2);
  // Offset 28 of an ELF32 section header is sh_info, where the real program header count goes.
  Put(extended, Get(good, kShoff, 4) + 28, count, 4);
  std::vector<uint8_t> image(0x1000, 0x5A);
  const LoadResult result = ParseElf(extended, 0x08000000, image, "x.elf");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(std::equal(text.begin(), text.end(), image.begin()));
  EXPECT_EQ(result.start, 0x08000000u);
  EXPECT_EQ(result.end, 0x080000FFu);
}

TEST_F(ElfFiles, ACorruptElfLeavesTheJobNotLoaded) {
  Choose(false, "STM32F103C8");
  dir.Write("ok.bin", PseudoRandomBytes(16, 37));
  // A good load first, so that the failed one has a loaded state to clear.
  ASSERT_TRUE(LoadObjectFile(engine, dir / "ok.bin"));
  std::vector<uint8_t> header(52, 0);
  // The literal is split after \x7F because a hex escape takes every hex digit that follows, and
  // the E of ELF is one. The three 01 bytes mean 32-bit, little-endian and version 1.
  std::memcpy(header.data(),
              "\x7F"
              "ELF\x01\x01\x01",
              7);
  // The file is only 52 bytes long, so a table at 0x1000 lies outside it.
  Put(header, kPhoff, 0x1000, 4);
  Put(header, kPhentsize, 32, 2);
  Put(header, kPhnum, 1, 2);
  dir.Write("bad.elf", header);
  const auto mark = LogMark();
  EXPECT_FALSE(LoadObjectFile(engine, dir / "bad.elf"));
  EXPECT_NE(LineStartingWith(mark, "读取文件失败：bad.elf: the program header table"), "");
  EXPECT_EQ(job().ObjectLoaded, 0);
}

// A linker that puts the ELF and program headers in the first segment, and pads between
// sections: only the sections' bytes are data. Without section headers the segments are loaded,
// with a warning, but never the headers.
TEST(ElfReader, OnlySectionsAreDataNeverHeadersOrPadding) {
  TARKON_REQUIRE_TOOL("ld", "binutils");
  TARKON_REQUIRE_TOOL("objcopy", "binutils");
  TempDir dir;
  const auto first = PseudoRandomBytes(0x30, 40);
  const auto second = PseudoRandomBytes(0x20, 41);
  const std::string objects = ObjectOf(dir, 32, "s0", first) + ObjectOf(dir, 32, "s1", second);
  // FILEHDR and PHDRS pull the headers into the segment, and the first section starts right after
  // them.
  ASSERT_TRUE(LinkScript(dir, 32,
                         "PHDRS { all PT_LOAD FILEHDR PHDRS; }\n"
                         "SECTIONS {\n"
                         "  . = 0x08000000 + SIZEOF_HEADERS;\n"
                         "  .s0 : { *(.s0) } :all\n"
                         "  . = ALIGN(0x40);\n"
                         "  .s1 : { *(.s1) } :all\n"
                         "  /DISCARD/ : { *(.note*) *(.comment) }\n"
                         "}\n",
                         objects, dir / "headers.elf"));
  const std::vector<uint8_t> file = ReadBytes(dir / "headers.elf");
  // The one segment starts at file offset 0 and address 0x08000000: the headers lie in it.
  const uint32_t phoff = Get(file, kPhoff, 4);
  // Confirms that ld really built the layout the test is about; otherwise the checks below would
  // prove nothing. Offset 12 of the program header is the physical address.
  ASSERT_EQ(Get(file, phoff + 4, 4), 0u);
  ASSERT_EQ(Get(file, phoff + 12, 4), 0x08000000u);
  const uint32_t headers = 52 + 32;  // the ELF header and one program header
  // The headers take 0x54 bytes, so .s0 fills 0x54 to 0x83. Rounding 0x84 up to a multiple of 0x40
  // gives 0xC0, where .s1 starts; 0x84 to 0xBF is padding.
  const uint32_t gapEnd = (headers + 0x30 + 0x3F) & ~0x3Fu;

  std::vector<uint8_t> image(0x100, 0x5A);
  LoadResult result = ParseElf(file, 0x08000000, image, "headers.elf");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  // 0x5A marks bytes the reader must not touch, so both the header area and the padding have to
  // keep it.
  std::vector<uint8_t> expected(0x100, 0x5A);
  std::copy(first.begin(), first.end(), expected.begin() + headers);
  std::copy(second.begin(), second.end(), expected.begin() + gapEnd);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(result.start, 0x08000000u + headers);
  EXPECT_EQ(result.end, 0x08000000u + gapEnd + 0x1F);

  std::vector<uint8_t> stripped = file;
  // Clearing the table's offset and count hides the sections, although their headers are still in
  // the file.
  Put(stripped, kShoff, 0, 4);
  Put(stripped, kShnum, 0, 2);
  // Back to the marker value, or the bytes of the first load could hide ones the second load
  // missed.
  image.assign(0x100, 0x5A);
  result = ParseElf(stripped, 0x08000000, image, "headers.elf");
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0].text,
            "headers.elf: the file has no section headers; its loadable segments are loaded "
            "instead, but for the ELF and program headers");
  // The padding is the segment's, so it loads now; the headers still do not.
  std::fill(expected.begin() + headers + 0x30, expected.begin() + gapEnd, 0x00);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(result.start, 0x08000000u + headers);
}

// Two sections that give one flash address different bytes are refused, naming both.
TEST(ElfReader, SectionsThatGiveOneAddressTwoBytesAreRefused) {
  TARKON_REQUIRE_TOOL("ld", "binutils");
  TARKON_REQUIRE_TOOL("objcopy", "binutils");
  TempDir dir;
  // Address 0x08000002 gets 3 from both sections, which is no conflict; 0x08000003 gets 4 from .s0
  // and 9 from .s1, and that is the one reported. ld refuses overlapping load addresses itself
  // unless told not to check.
  ASSERT_TRUE(LinkElf(dir, 32,
                      {{0x08000000, 0x08000000, {1, 2, 3, 4}}, {0x20000000, 0x08000002, {3, 9}}},
                      dir / "clash.elf", "--no-check-sections"));
  std::vector<uint8_t> image(0x100, 0x5A);
  const LoadResult result = ParseElf(ReadBytes(dir / "clash.elf"), 0x08000000, image, "clash.elf");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error,
            "clash.elf: section .s1: the byte 0x09 for address 0x08000003 differs from the byte "
            "0x04 that section .s0 gave it");
}

}  // namespace
}  // namespace tarkon
