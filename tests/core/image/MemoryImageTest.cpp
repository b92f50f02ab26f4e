/*
 * Checks how device addresses become offsets and rows of one flat memory image, and how a hex view
 * of that image is laid out and formatted. The address tests pin the masks that wrap STM8 at 1 MB
 * and STM32 at 2 MB. The view tests first build a layout, then pass it with an image to the
 * formatters, so a row's label comes from the unwrapped address while its bytes come from the
 * masked row. The last test goes the other way, from an image offset back to a view row.
 */
#include "core/image/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/base/JobState.h"

namespace tarkon {
namespace {

struct OffsetCase {
  uint32_t address;
  bool isStm32;
  uint32_t offset;
};

// The family flag alone picks the mask, so an STM32 flash base needs no subtraction: 0x08080000 &
// 0x1FFFFF gives 0x80000. For STM8, 0x108010 & 0xFFFFF gives 0x8010, which is row 0x801.
TEST(MemoryImage, AddressToOffset) {
  const OffsetCase cases[] = {
      {0x8000, false, 0x8000},      {0x4800, false, 0x4800},
      {0xFFFFF, false, 0xFFFFF},    {0x100000, false, 0},  // STM8 wraps at 1 MB
      {0x108010, false, 0x8010},    {0x08000000, true, 0},
      {0x08080000, true, 0x80000},  {0x080FFFF0, true, 0xFFFF0},
      {0x08100000, true, 0x100000}, {0x081FFFFF, true, 0x1FFFFF},  // upper megabyte
      {0x08200000, true, 0},                                       // STM32 wraps at 2 MB
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImageOffsetOf(c.address, c.isStm32), c.offset) << std::hex << c.address;
    EXPECT_EQ(ImageRowOf(c.address, c.isStm32), c.offset / 16) << std::hex << c.address;
  }
  EXPECT_EQ(ImageRowMask(false), 0xFFFFu);
  EXPECT_EQ(ImageRowMask(true), 0x1FFFFu);
  // Every offset leaves room for a whole row inside the image.
  EXPECT_LE((ImageRowMask(true) + 1) * 16, kMainImageSize);
}

// The bounds are inclusive, so last = first - 1 expresses a length of 0. The labels belong to the
// first and last view rows.
struct LayoutCase {
  const char* name;
  int32_t first;
  int32_t last;
  bool isStm32;
  uint32_t rows;
  const char* firstLabel;
  const char* lastLabel;
};

// Rows are the length divided by 16, rounded up: 0x8000 to 0x8010 is 17 bytes and takes 2 rows. A
// length of 0 gives 65536 rows in both families, which for STM32 is only half the image. In the
// inverted case the length 0xFFFFFF01 rounds up to 0x0FFFFFF1 rows, and the low 16 bits leave
// 0xFFF1 = 65521.
TEST(MemoryImage, RangeViewRowsAndLabels) {
  const LayoutCase cases[] = {
      {"STM8 flash", 0x8000, 0xFFFF, false, 2048, "0x008000", "0x00FFF0"},
      {"STM8 partial last row", 0x8000, 0x8010, false, 2, "0x008000", "0x008010"},
      {"STM8 EEPROM", 0x4000, 0x427F, false, 40, "0x004000", "0x004270"},
      {"STM8 length 0", 0x8000, 0x7FFF, false, 65536, "0x008000", "0x107FF0"},
      {"STM32 1024 KB", 0x08000000, 0x080FFFFF, true, 65536, "0x08000000", "0x080FFFF0"},
      {"STM32 2048 KB", 0x08000000, 0x081FFFFF, true, 131072, "0x08000000", "0x081FFFF0"},
      {"STM32 1 MB + 1 row", 0x08000000, 0x0810000F, true, 65537, "0x08000000", "0x08100000"},
      {"STM32 length 0", 0x08000000, 0x07FFFFFF, true, 65536, "0x08000000", "0x080FFFF0"},
      {"STM32 beyond the image", 0x08000000, 0x082FFFFF, true, 131072, "0x08000000", "0x081FFFF0"},
      // An inverted range counts its wrapped 32-bit length cut to 16 bits.
      {"STM8 inverted", 0x100, 0x0, false, 65521, "0x000100", "0x100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HexViewLayout layout = RangeViewLayout(c.first, c.last, c.isStm32);
    EXPECT_EQ(layout.source, ViewSource::MainImage);
    // Must stop the test on a mismatch, because the last label is taken at rowCount - 1, which
    // would wrap round for a count of 0.
    ASSERT_EQ(layout.rowCount, c.rows);
    EXPECT_EQ(FormatViewAddress(layout, 0), c.firstLabel);
    EXPECT_EQ(FormatViewAddress(layout, layout.rowCount - 1), c.lastLabel);
    EXPECT_EQ(layout.rowMask, ImageRowMask(c.isStm32));
  }
}

class ViewRowFormat : public ::testing::Test {
 protected:
  // Held on the heap because the job embeds an image of at least 2 MB, too large for a typical
  // stack. Each test gets a fresh one, and bytes a test does not set are expected to read as 0.
  std::unique_ptr<JobState> job = std::make_unique<JobState>();
  std::array<std::string, 16> cells;
  std::string text;
};

TEST_F(ViewRowFormat, BytesAndText) {
  const uint8_t row[16] = {0x00, 0x1F, 0x20, 0x41, 0x7E, 0x7F, 0x80, 0xFF,
                           0x0A, 0x7A, 0x30, 0xAB, 0xC0, 0x2E, 0x09, 0x5A};
  // Offset 0x8010 is view row 1 of a layout that starts at 0x8000.
  std::copy(std::begin(row), std::end(row), job->MainImage.begin() + 0x8010);
  const HexViewLayout layout = RangeViewLayout(0x8000, 0xFFFF, false);

  FormatViewRow(job->MainImage, layout, 1, cells, text);
  const std::array<std::string, 16> expected = {"00", "1F", "20", "41", "7E", "7F", "80", "FF",
                                                "0A", "7A", "30", "AB", "C0", "2E", "09", "5A"};
  EXPECT_EQ(cells, expected);
  // Bytes outside 0x20 to 0x7F become a dot, so the dot for 0x2E, third from the end, is the only
  // genuine one.
  EXPECT_EQ(text, std::string(".. A~") + '\x7F' + "...z0....Z");
  EXPECT_EQ(text[5], '\x7F');  // 0x7F shows as itself
  EXPECT_EQ(text[1], '.');     // 0x1F
  EXPECT_EQ(text[6], '.');     // 0x80

  // The per-cell formatter agrees with the row formatter in every column.
  EXPECT_EQ(FormatViewCell(job->MainImage, layout, 1, 0), "0x008010");
  // Column 0 is the address, 1 to 16 are the bytes and 17 is the text, hence the shift by one into
  // cells. Column 18 yields an empty string.
  for (int column = 1; column <= 16; ++column) {
    EXPECT_EQ(FormatViewCell(job->MainImage, layout, 1, column), cells[column - 1]);
  }
  EXPECT_EQ(FormatViewCell(job->MainImage, layout, 1, 17), text);
  EXPECT_EQ(FormatViewCell(job->MainImage, layout, 1, 18), "");
}

TEST_F(ViewRowFormat, Stm32UpperMegabyteIsItsOwn) {
  for (int j = 0; j < 16; ++j) {
    job->MainImage[0x100000 + j] = static_cast<uint8_t>(0xA0 + j);
    job->MainImage[0x1FFFF0 + j] = static_cast<uint8_t>(0x30 + j);
  }
  const HexViewLayout layout = RangeViewLayout(0x08000000, 0x081FFFFF, true);

  // View row 0x10000 times 16 is offset 0x100000, the first row that a 16-bit row mask would fold
  // back onto row 0.
  FormatViewRow(job->MainImage, layout, 0x10000, cells, text);
  EXPECT_EQ(FormatViewAddress(layout, 0x10000), "0x08100000");
  EXPECT_EQ(cells[0], "A0");
  EXPECT_EQ(cells[15], "AF");

  FormatViewRow(job->MainImage, layout, 0x1FFFF, cells, text);
  EXPECT_EQ(FormatViewAddress(layout, 0x1FFFF), "0x081FFFF0");
  EXPECT_EQ(text, "0123456789:;<=>?");

  // The first megabyte is untouched: no copy of the upper one.
  FormatViewRow(job->MainImage, layout, 0, cells, text);
  EXPECT_EQ(cells[0], "00");
}

TEST_F(ViewRowFormat, Stm8RowsWrapAt65536) {
  job->MainImage[0] = 0x5A;
  job->MainImage[0x100000] = 0x11;  // beyond STM8 reach
  // The layout starts at image row 0x800, and 0x800 + 0xF800 = 0x10000, which the STM8 mask turns
  // into row 0. Without the mask the cell would show the 0x11 planted above.
  const HexViewLayout layout = RangeViewLayout(0x8000, 0x7FFF, false);
  // View row 0xF800 is labelled 0x100000 and shows image row 0.
  FormatViewRow(job->MainImage, layout, 0xF800, cells, text);
  EXPECT_EQ(FormatViewAddress(layout, 0xF800), "0x100000");
  EXPECT_EQ(cells[0], "5A");
}

TEST_F(ViewRowFormat, OtpView) {
  // The cast keeps the low 8 bits, so the pattern restarts at 0 at byte 512, the start of row 32.
  for (std::size_t i = 0; i < kOtpImageSize; ++i) job->OtpImage[i] = static_cast<uint8_t>(i);
  const HexViewLayout layout = OtpViewLayout();
  ASSERT_EQ(layout.source, ViewSource::OtpImage);
  ASSERT_EQ(layout.rowCount, 33u);
  EXPECT_EQ(FormatViewAddress(layout, 0), "0x1FFF7800");
  EXPECT_EQ(FormatViewAddress(layout, 32), "0x1FFF7A00");
  FormatViewRow(job->OtpImage, layout, 32, cells, text);
  EXPECT_EQ(cells[0], "00");  // byte 512: the lock bytes
  EXPECT_EQ(cells[15], "0F");
  FormatViewRow(job->OtpImage, layout, 4, cells, text);
  EXPECT_EQ(text, "@ABCDEFGHIJKLMNO");
}

TEST_F(ViewRowFormat, LayoutLargerThanItsImageReadsNothingOutside) {
  // Twenty bytes end inside row 1: offsets 16 to 19 fill four cells, and the other twelve stay
  // empty with spaces in the text, which keeps its width of 16. Row 3 starts at offset 48, wholly
  // past the end.
  const std::vector<uint8_t> small(20, 0x41);
  const HexViewLayout layout = RangeViewLayout(0, 0x3F, false);
  FormatViewRow(small, layout, 1, cells, text);
  EXPECT_EQ(cells[3], "41");
  EXPECT_EQ(cells[4], "");
  EXPECT_EQ(text, "AAAA            ");
  EXPECT_EQ(FormatViewCell(small, layout, 3, 1), "");
}

TEST(MemoryImage, ViewRowOfImageOffset) {
  const HexViewLayout stm8 = RangeViewLayout(0x8000, 0xFFFF, false);
  EXPECT_EQ(ViewRowOfImageOffset(stm8, 0x8000), 0u);
  EXPECT_EQ(ViewRowOfImageOffset(stm8, 0xFFF0), 2047u);
  // Row 0x1000 less the start row 0x800 is 2048, one past the last view row. The offset below the
  // start is refused as well.
  EXPECT_EQ(ViewRowOfImageOffset(stm8, 0x10000), std::nullopt);
  EXPECT_EQ(ViewRowOfImageOffset(stm8, 0x7FF0), std::nullopt);

  // A view of the whole wrapped megabyte shows every row once.
  const HexViewLayout wrapped = RangeViewLayout(0x8000, 0x7FFF, false);
  // Row 0 lies before the start row 0x800, so the difference wraps within 16 bits to 0xF800, the
  // inverse of the wrap tested above.
  EXPECT_EQ(ViewRowOfImageOffset(wrapped, 0), 0xF800u);
  EXPECT_EQ(ViewRowOfImageOffset(wrapped, 0x100000), std::nullopt);  // the spare row

  const HexViewLayout stm32 = RangeViewLayout(0x08000000, 0x081FFFFF, true);
  EXPECT_EQ(ViewRowOfImageOffset(stm32, 0x1FFFF0), 0x1FFFFu);
  EXPECT_EQ(ViewRowOfImageOffset(stm32, 0x200000), std::nullopt);
}

}  // namespace
}  // namespace tarkon
