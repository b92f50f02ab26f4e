/*
 * Maps chip addresses to image offsets and turns image bytes into the text of a hexadecimal view.
 * A layout carries the first address, first image row, row count and wrap mask, and the functions
 * that format rows or look them up work from it alone, with no state kept between calls. Bytes for
 * display are located through ViewImageOffset and checked against the image size before they are
 * read.
 */
#include "core/image/MemoryImage.h"

#include <algorithm>

#include "core/base/JobState.h"

namespace tarkon {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Views format rows on demand, tens of thousands at a time: no printf here.
void AppendHexByte(std::string& out, uint8_t byte) {
  out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
}

char TextOf(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7F ? static_cast<char>(byte) : '.';
}

// The image byte shown at column j (0 to 15) of a view row, if it lies in the image.
std::optional<uint8_t> ViewByte(std::span<const uint8_t> image, const HexViewLayout& layout,
                                uint32_t row, uint32_t j) {
  const std::size_t offset = static_cast<std::size_t>(ViewImageOffset(layout, row)) + j;
  if (offset >= image.size()) return std::nullopt;
  return image[offset];
}

}  // namespace

uint32_t ImageOffsetOf(uint32_t address, bool isStm32) {
  // Unsigned subtraction followed by the mask wraps at both ends: 0x08200000 gives 0, and
  // 0x07FFFFFF gives 0x1FFFFF.
  if (isStm32) return (address - kStm32FlashBase) & (kStm32RowMask * 16 + 15);
  return address & (kStm8RowMask * 16 + 15);
}

uint32_t ViewRowCount(int32_t first, int32_t last, bool isStm32) {
  // Widened first, because the difference of two 32-bit signed addresses can overflow.
  const int64_t length = static_cast<int64_t>(last) - first + 1;
  if (isStm32 && length > static_cast<int64_t>(kMainImageMegabyte)) {
    // A full 2 MB range, 0x08000000 to 0x081FFFFF, gives 131,072 rows, which is also the cap.
    const uint64_t rows = (static_cast<uint64_t>(length) + 15) / 16;
    return static_cast<uint32_t>(std::min<uint64_t>(rows, kStm32RowMask + 1));
  }
  // Below 1 MB, and for inverted ranges, the count is the 32-bit length in rows cut to 16
  // bits, as the views have always counted it.
  const uint32_t wrapped = static_cast<uint32_t>(length);
  // A partly filled last row counts: 17 bytes take 2 rows. Exactly 1 MB gives 0x10000, which the
  // mask cuts to 0 and the next line turns back into 65,536.
  const uint32_t rows = (wrapped / 16 + (wrapped % 16 != 0 ? 1 : 0)) & 0xFFFF;
  return rows == 0 ? 0x10000 : rows;
}

HexViewLayout RangeViewLayout(int32_t first, int32_t last, bool isStm32) {
  const auto firstAddress = static_cast<uint32_t>(first);
  HexViewLayout layout;
  layout.source = ViewSource::MainImage;
  // Labels start on a row boundary, so a range from 0x8008 is labelled from 0x8000 and begins at
  // image row 0x800.
  layout.firstAddress = firstAddress & ~uint32_t{0x0F};
  layout.firstImageRow = ImageRowOf(firstAddress, isStm32);
  layout.rowCount = ViewRowCount(first, last, isStm32);
  layout.rowMask = ImageRowMask(isStm32);
  layout.addressDigits = isStm32 ? 8 : 6;
  return layout;
}

HexViewLayout OtpViewLayout() {
  HexViewLayout layout;
  layout.source = ViewSource::OtpImage;
  layout.firstAddress = kOtpBase;
  layout.firstImageRow = 0;
  layout.rowCount = kOtpRowCount;
  layout.rowMask = 0xFFFF;
  layout.addressDigits = 8;
  return layout;
}

std::optional<uint32_t> ViewRowOfImageOffset(const HexViewLayout& layout, uint32_t imageOffset) {
  const uint32_t imageRow = imageOffset / 16;
  if (imageRow > layout.rowMask) return std::nullopt;
  // The inverse of ViewImageRow. The masked subtraction follows a view across the wrap: with
  // firstImageRow 0xFFF0 and mask 0xFFFF, image row 5 is view row 21.
  const uint32_t row = (imageRow - layout.firstImageRow) & layout.rowMask;
  if (row >= layout.rowCount) return std::nullopt;
  return row;
}

std::string FormatViewAddress(const HexViewLayout& layout, uint32_t row) {
  const uint32_t address = layout.firstAddress + 16 * row;
  // Leading zeros are dropped only down to addressDigits. With 6 digits, 0x8000 shows as 0x008000,
  // while 0x1000000 keeps its seven.
  int digits = 8;
  while (digits > layout.addressDigits && (address >> (4 * (digits - 1))) == 0) --digits;
  std::string out = "0x";
  out.reserve(2 + static_cast<std::size_t>(digits));
  for (int d = digits - 1; d >= 0; --d) out.push_back(kHexDigits[(address >> (4 * d)) & 0x0F]);
  return out;
}

void FormatViewRow(std::span<const uint8_t> image, const HexViewLayout& layout, uint32_t row,
                   std::array<std::string, 16>& cells, std::string& text) {
  // Text and cells are cleared first, since the caller may pass strings that still hold another
  // row and bytes outside the image are skipped.
  text.assign(16, ' ');
  for (uint32_t j = 0; j < 16; ++j) {
    std::string& cell = cells[j];
    cell.clear();
    const auto byte = ViewByte(image, layout, row, j);
    if (!byte) continue;
    AppendHexByte(cell, *byte);
    text[j] = TextOf(*byte);
  }
}

std::string FormatViewCell(std::span<const uint8_t> image, const HexViewLayout& layout,
                           uint32_t row, int column) {
  std::string out;
  if (column == 0) return FormatViewAddress(layout, row);
  if (column >= 1 && column <= 16) {
    if (const auto byte = ViewByte(image, layout, row, static_cast<uint32_t>(column - 1))) {
      AppendHexByte(out, *byte);
    }
  } else if (column == 17) {
    out.assign(16, ' ');
    for (uint32_t j = 0; j < 16; ++j) {
      if (const auto byte = ViewByte(image, layout, row, j)) out[j] = TextOf(*byte);
    }
  }
  return out;
}

}  // namespace tarkon
