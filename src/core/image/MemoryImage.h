// How chip addresses map onto MainImage, and how a hexadecimal view of an image is laid out
// and formatted. Every module that turns an address into an image offset or row goes through
// ImageOffsetOf / ImageRowOf, so the wrap rule lives in one place:
//   STM8:  offset = address modulo 1 MB (rows wrap at 65,536).
//   STM32: offset = (address - 0x08000000) modulo 2 MB (rows wrap at 131,072), so a 2048 KB
//          chip has its upper megabyte in the image instead of a copy of the first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/base/HexView.h"

namespace tarkon {

inline constexpr uint32_t kStm8RowMask = 0xFFFF;
inline constexpr uint32_t kStm32RowMask = 0x1FFFF;
inline constexpr uint32_t kOtpRowCount = 33;

// Image rows wrap with this mask: 0xFFFF for STM8, 0x1FFFF for STM32.
inline constexpr uint32_t ImageRowMask(bool isStm32) {
  return isStm32 ? kStm32RowMask : kStm8RowMask;
}

// Offset in MainImage of a chip address; always below ImageRowMask(isStm32) * 16 + 16.
uint32_t ImageOffsetOf(uint32_t address, bool isStm32);

// Image row (16 bytes) of a chip address.
inline uint32_t ImageRowOf(uint32_t address, bool isStm32) {
  return ImageOffsetOf(address, isStm32) / 16;
}

// Rows a view of first..last (inclusive) shows: ceil(length / 16) as an unsigned 16-bit count
// in which 0 stands for 65,536, so last = first - 1 shows 65,536 rows. An STM32 range of more
// than 1 MB is counted in full, up to the 131,072 rows the image holds.
uint32_t ViewRowCount(int32_t first, int32_t last, bool isStm32);

// Layout of a main-flash or EEPROM view of first..last in MainImage.
HexViewLayout RangeViewLayout(int32_t first, int32_t last, bool isStm32);

// Layout of the OTP view: 33 rows of OtpImage from 0x1FFF7800.
HexViewLayout OtpViewLayout();

// Image row and offset shown in view row `row` (row < layout.rowCount).
inline uint32_t ViewImageRow(const HexViewLayout& layout, uint32_t row) {
  return (layout.firstImageRow + row) & layout.rowMask;
}
inline uint32_t ViewImageOffset(const HexViewLayout& layout, uint32_t row) {
  return ViewImageRow(layout, row) * 16;
}

// The view row that shows the image row holding `imageOffset`, if the view shows it.
std::optional<uint32_t> ViewRowOfImageOffset(const HexViewLayout& layout, uint32_t imageOffset);

// Column 0: the row's address label, "0x%06X" or "0x%08X".
std::string FormatViewAddress(const HexViewLayout& layout, uint32_t row);

// Columns 1 to 16: two upper-case hexadecimal digits per byte. Column 17: the row as text,
// bytes 0x20 to 0x7F as themselves and every other byte as ".". Bytes outside `image` (a
// layout that does not fit the image it is shown over) format as empty cells and spaces.
void FormatViewRow(std::span<const uint8_t> image, const HexViewLayout& layout, uint32_t row,
                   std::array<std::string, 16>& cells, std::string& text);

// One grid cell: column 0 address, 1 to 16 a byte, 17 the text; any other column is empty.
// This is what a table model calls for each cell it paints.
std::string FormatViewCell(std::span<const uint8_t> image, const HexViewLayout& layout,
                           uint32_t row, int column);

}  // namespace tarkon
