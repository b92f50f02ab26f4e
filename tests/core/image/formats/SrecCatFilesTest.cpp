// Every text reader against files written by an independent tool: srec_cat (Debian package
// srecord) turns pseudo-random binaries into each format, and the loaded image must match the
// binaries byte for byte, with the bytes between them untouched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/base/Format.h"
#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/TempDir.h"

namespace tarkon {
namespace {

using scratch::FirstDifference;
using scratch::PseudoRandomBytes;
using scratch::TempDir;

// Checks the file loaders against output of srec_cat, which must be installed. For each table row
// the test writes pseudo-random pieces as binary files, has srec_cat merge them into one object
// file, and loads that through Load with the routine the row selects. Alongside, it places the
// same pieces in an expected buffer, so loader and test reach the final image by separate ways.
// The reported address range is compared as well as the bytes.
enum class Reader { Hex, Hex32, S19, SXx, TiTxt };

// The address is absolute, not an offset into the buffer; the piece covers address to address +
// size - 1.
struct Piece {
  uint32_t address;
  uint32_t size;
};

// Each piece must lie between base and base + bufferSize - 1, since the test indexes its expected
// buffer without a check. Load passes base on only for Hex32 and SXx, so rows with another reader
// keep it at 0.
struct ToolCase {
  const char* name;
  std::vector<Piece> pieces;
  const char* outputOptions;  // srec_cat options after "-o file"
  Reader reader;
  uint32_t base;
  std::size_t bufferSize;
};

LoadResult Load(Reader reader, const std::filesystem::path& file, uint32_t base,
                std::span<uint8_t> buffer) {
  switch (reader) {
    case Reader::Hex:
      return DoOpenFile_HEX_Routine(file, buffer);
    case Reader::Hex32:
      return DoOpenFile_HEX32_Routine(file, base, buffer);
    case Reader::S19:
      return DoOpenFile_S19_Routine(file, buffer);
    case Reader::SXx:
      return DoOpenFile_SXx_Routine(file, base, buffer);
    case Reader::TiTxt:
      return DoOpenFile_430Txt_Routine(file, buffer);
  }
  return {};
}

// The shell's exit status is 0 only if the program was found and ran successfully; its output is
// discarded.
bool SrecCatInstalled() {
  return std::system("srec_cat -version >/dev/null 2>&1") == 0;
}

class SrecCatFiles : public ::testing::TestWithParam<ToolCase> {};

TEST_P(SrecCatFiles, LoadByteForByte) {
  // A missing tool fails the test rather than skipping it, so a run cannot pass without having
  // made the comparison.
  ASSERT_TRUE(SrecCatInstalled())
      << "srec_cat is missing: it writes the reference files of this test. Install the Debian "
         "package srecord (scripts/install-deps.sh does).";
  const ToolCase& c = GetParam();
  TempDir dir;

  constexpr uint8_t kBackground = 0xA5;
  // Both buffers start with the same background, so a byte that the loader wrongly stores in a
  // hole differs from the expected image, unless it happens to be 0xA5.
  std::vector<uint8_t> buffer(c.bufferSize, kBackground);
  std::vector<uint8_t> expected = buffer;
  std::string command = "srec_cat";
  uint32_t lowest = UINT32_MAX;
  uint32_t highest = 0;
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    const Piece& piece = c.pieces[i];
    // A seed for each piece gives the pieces different content, so swapped pieces would show, and
    // repeats the same data on every run.
    const auto bytes = PseudoRandomBytes(piece.size, static_cast<uint32_t>(1000 + i));
    const auto file = dir.Write("piece" + std::to_string(i) + ".bin", bytes);
    // A binary file starts at address 0 for srec_cat; the offset moves it to the piece's address.
    command += Format(" '%s' -binary -offset 0x%X", file.c_str(), piece.address);
    // Buffer index 0 stands for base: a piece at 0x0800F000 with base 0x08000000 starts at index
    // 0xF000.
    for (std::size_t k = 0; k < bytes.size(); ++k) expected[piece.address - c.base + k] = bytes[k];
    lowest = std::min(lowest, piece.address);
    // The end is inclusive, to match result.end: 0x6000 bytes at 0x8000 end at 0xDFFF.
    highest = std::max(highest, piece.address + piece.size - 1);
  }
  const auto output = dir / "out.txt";
  command += Format(" -o '%s' %s", output.c_str(), c.outputOptions);
  // Without this stop, a failed conversion would show up later as a loader error. The command is
  // printed so that it can be run by hand.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const LoadResult result = Load(c.reader, output, c.base, buffer);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.hasData);
  EXPECT_EQ(result.start, lowest);
  EXPECT_EQ(result.end, highest);
  EXPECT_EQ(result.outsideBytes, 0u);
  // -1 stands for no difference; any other value is reported together with the command that made
  // the file.
  EXPECT_EQ(FirstDifference(buffer, expected), -1) << "from " << command;
}

// Large enough for the rows that use it: the highest piece, in S37HolesCrLf, ends at offset
// 0x80FFF.
const std::size_t kMainImage = 0x100010;

// The rows vary address width, record length, line endings and holes. IntelOtp has a buffer of
// exactly its 528 bytes, so the last record must fill it to the end without being counted as
// outside. A new row needs a unique name of letters, digits or underscores, as it becomes part of
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Formats, SrecCatFiles,
    ::testing::Values(
        ToolCase{"IntelStm8", {{0x8000, 0x6000}}, "-intel", Reader::Hex, 0, kMainImage},
        // Crosses several 64 KB boundaries: extended linear address (04) records.
        ToolCase{"IntelLinear",
                 {{0x0800F000, 0x23456}},
                 "-intel -Output_Block_Size=16",
                 Reader::Hex32,
                 0x08000000,
                 kMainImage},
        ToolCase{"IntelLongRecords",
                 {{0x08001234, 0x3001}},
                 "-intel -Output_Block_Size=255",
                 Reader::Hex32,
                 0x08000000,
                 kMainImage},
        // Extended segment address (02) records; data runs over segment boundaries.
        ToolCase{"IntelSegment",
                 {{0xFF00, 0x20000}, {0x40001, 0x777}},
                 "-intel -address-length=3",
                 Reader::Hex,
                 0,
                 kMainImage},
        ToolCase{"Intel16BitCrLfWithHoles",
                 {{0x100, 0x1000}, {0x8000, 0x100}, {0x9003, 0x333}},
                 "-intel -address-length=2 -crlf -Output_Block_Size=7",
                 Reader::Hex,
                 0,
                 kMainImage},
        ToolCase{"IntelOtp", {{0x1FFF7800, 528}}, "-intel", Reader::Hex32, 0x1FFF7800, 528},
        ToolCase{"S19", {{0x8000, 0x4000}}, "-motorola", Reader::S19, 0, kMainImage},
        ToolCase{"S28",
                 {{0x012345, 0x10000}},
                 "-motorola -address-length=3",
                 Reader::S19,
                 0,
                 kMainImage},
        ToolCase{"S37",
                 {{0x08000000, 0x20000}},
                 "-motorola -address-length=4",
                 Reader::SXx,
                 0x08000000,
                 kMainImage},
        ToolCase{"S37HolesCrLf",
                 {{0x08000010, 0x101}, {0x08080000, 0x1000}},
                 "-motorola -address-length=4 -Output_Block_Size=64 -crlf",
                 Reader::SXx,
                 0x08000000,
                 kMainImage},
        ToolCase{"TiTxt",
                 {{0x8000, 0x2345}, {0x1FFF0, 0x100}},
                 "-ti-txt",
                 Reader::TiTxt,
                 0,
                 kMainImage}),
    [](const ::testing::TestParamInfo<ToolCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarkon
