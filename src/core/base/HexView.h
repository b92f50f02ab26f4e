// What a hexadecimal view shows: a run of 16-byte image rows with their address labels.
// Front ends format rows on demand from the image with the functions below.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarkon {

enum class ViewSource { MainImage, OtpImage };

struct HexViewLayout {
  ViewSource source = ViewSource::MainImage;
  uint32_t firstAddress = 0;   // address label of row 0, low four bits clear
  uint32_t firstImageRow = 0;  // image row shown in view row 0
  uint32_t rowCount = 0;       // 0: the view shows its header only
  uint32_t rowMask = 0xFFFF;   // image rows wrap with this mask
  int addressDigits = 6;       // "0x%0.6x" (STM8) or "0x%0.8x" (STM32)
};

}  // namespace tarkon
