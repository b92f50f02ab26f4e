// Raw binary files in and out, and the buffer fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/TempDir.h"

namespace tarkon {
namespace {

using scratch::PseudoRandomBytes;
using scratch::ReadBytes;
using scratch::TempDir;

// Counts the direct entries of a directory. The save tests use it to notice a temporary file left
// beside the target.
std::size_t EntriesIn(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                std::filesystem::directory_iterator()));
}

TEST(BinaryFile, LoadsFromOffsetZeroAndCountsWhatDoesNotFit) {
  TempDir dir;
  const auto bytes = PseudoRandomBytes(20, 7);
  const auto file = dir.Write("prog.bin", bytes);

  // A 16-byte destination between guard bytes: 4 bytes of the file do not fit.
  std::vector<uint8_t> backing(32, 0x55);
  // The span covers backing bytes 8 to 23, so a write past either end would change a guard byte.
  const LoadResult clipped =
      DoOpenFile_BIN_Routine(file, std::span<uint8_t>(backing.data() + 8, 16));
  // A file that is too long still loads. The caller learns of the cut only from outsideBytes: 20 -
  // 16 = 4.
  ASSERT_TRUE(clipped.ok) << clipped.error;
  EXPECT_TRUE(clipped.hasData);
  EXPECT_EQ(clipped.start, 0u);
  EXPECT_EQ(clipped.end, 15u);
  EXPECT_EQ(clipped.outsideBytes, 4u);
  std::vector<uint8_t> expected(32, 0x55);
  std::copy(bytes.begin(), bytes.begin() + 16, expected.begin() + 8);
  EXPECT_EQ(backing, expected);

  // A destination larger than the file: end = file size - 1, the rest keeps its value.
  std::vector<uint8_t> large(64, 0xEE);
  const LoadResult whole = DoOpenFile_BIN_Routine(file, large);
  ASSERT_TRUE(whole.ok) << whole.error;
  EXPECT_EQ(whole.end, 19u);
  EXPECT_EQ(whole.outsideBytes, 0u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), large.begin()));
  EXPECT_EQ(large[20], 0xEE);
}

TEST(BinaryFile, AnEmptyFileLoadsNothing) {
  TempDir dir;
  std::vector<uint8_t> buffer(16, 0x33);
  const LoadResult result = DoOpenFile_BIN_Routine(dir.Write("empty", ""), buffer);
  EXPECT_TRUE(result.ok) << result.error;
  // An empty file is not an error, so callers must look at hasData before they use the range.
  EXPECT_FALSE(result.hasData);
  EXPECT_EQ(result.outsideBytes, 0u);
  EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0x33));
}

TEST(BinaryFile, SaveWritesTheInclusiveRangeAndReplacesAnOldFile) {
  TempDir dir;
  const auto image = PseudoRandomBytes(0x1000, 3);
  // The old file is longer than the 0x800 bytes saved next, so an overwrite without truncation
  // would leave a tail of x.
  const auto file = dir.Write("flash.bin", std::string(5000, 'x'));
  std::string error;

  ASSERT_TRUE(DoSaveToBinaryFile(file, image, 0x100, 0x8FF, error)) << error;
  EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>(image.begin() + 0x100, image.begin() + 0x900));
  // First equal to last is one byte, not an empty range.
  ASSERT_TRUE(DoSaveToBinaryFile(file, image, 0xFFF, 0xFFF, error)) << error;
  EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>{image[0xFFF]});
  EXPECT_EQ(EntriesIn(dir.path()), 1u) << "no temporary file may be left behind";
}

// A save that must fail, with the exact message expected for it.
struct BadSave {
  const char* name;
  uint32_t first, last;
  // A name that starts with "missing" lies in a directory that does not exist, so the test writes
  // no old file for it.
  const char* file;
  const char* error;
};

class BinaryFileBadSave : public ::testing::TestWithParam<BadSave> {};

TEST_P(BinaryFileBadSave, FailsWithASentenceAndLeavesTheOldFile) {
  const BadSave& bad = GetParam();
  TempDir dir;
  const std::vector<uint8_t> image(128, 0xAB);
  const auto file = dir / bad.file;
  if (!std::string_view(bad.file).starts_with("missing")) dir.Write(bad.file, "old contents");
  std::string error;
  EXPECT_FALSE(DoSaveToBinaryFile(file, image, bad.first, bad.last, error));
  EXPECT_EQ(error, bad.error);
  if (std::filesystem::exists(file)) {
    // "old contents" is 12 characters long; another size would mean the failed save had touched
    // the file.
    EXPECT_EQ(ReadBytes(file).size(), 12u);
  }
  EXPECT_EQ(EntriesIn(dir.path()), std::filesystem::exists(file) ? 1u : 0u)
      << "no temporary file may be left behind";
}

// The inverted range also lies beyond the 128-byte image, yet the message is about the empty
// range, so that check comes first. Offset 128 is one past the last valid one, 0x7F. The lambda
// makes the name field the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryFileBadSave,
    ::testing::Values(
        // A chip whose flash end lies below its start.
        BadSave{"InvertedRange", 0x9000, 0x8FFF, "o.bin",
                "o.bin: nothing to save, the range 0x9000 to 0x8FFF is empty"},
        BadSave{"PastTheImage", 0, 128, "o.bin",
                "o.bin: cannot save up to offset 0x80, the image ends at 0x7F"},
        BadSave{"NoSuchDirectory", 0, 127, "missing/o.bin",
                "o.bin: cannot write the file (No such file or directory)"}),
    [](const ::testing::TestParamInfo<BadSave>& param) { return param.param.name; });

TEST(BinaryFile, AFailedReplaceLeavesNoTemporaryFile) {
  TempDir dir;
  const auto target = dir / "taken";
  std::filesystem::create_directories(target / "inside");  // a directory cannot be replaced
  const std::vector<uint8_t> image(16, 1);
  std::string error;
  EXPECT_FALSE(DoSaveToBinaryFile(target, image, 0, 15, error));
  // Only the start is compared, since the reason in brackets comes from the system.
  EXPECT_EQ(error.rfind("taken: cannot write the file (", 0), 0u) << error;
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(InitialDataBuffer, FillsWholeRowsClippedToTheBuffer) {
  std::vector<uint8_t> otp(528, 0);
  // The second argument is the last row, not a count: rows 0 to 0x20 are 33 rows of 16 bytes, 528
  // in all.
  InitialDataBuffer(otp, 0x20, 0xFF);  // the OTP image: 33 rows exactly
  EXPECT_EQ(otp, std::vector<uint8_t>(528, 0xFF));

  std::vector<uint8_t> image(64, 0x11);
  // Last row 1 means two rows, 32 bytes; the other half keeps 0x11.
  InitialDataBuffer(image, 1, 0x00);
  EXPECT_EQ(std::count(image.begin(), image.begin() + 32, 0x00), 32);
  EXPECT_EQ(std::count(image.begin() + 32, image.end(), 0x11), 32);

  // Adding 1 to this row number in 32 bits would wrap to 0 and fill nothing, so the clipping has
  // to allow for it.
  InitialDataBuffer(image, 0xFFFFFFFF, 0x22);  // more rows than the buffer holds
  EXPECT_EQ(image, std::vector<uint8_t>(64, 0x22));
}

}  // namespace
}  // namespace tarkon
