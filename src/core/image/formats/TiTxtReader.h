// TI-TXT: "@ADDR" lines give a hexadecimal address, the lines after it hold bytes of two hex
// digits separated by blanks, stored from that address on; "q" ends the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/image/formats/ImageSink.h"
#include "core/image/formats/ObjectFile.h"

namespace tarkon {

// Parses TI-TXT text already in memory; displayName is the file name errors show.
LoadResult ParseTiTxt(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                      std::string_view displayName);

// Streams a TI-TXT file into any sink (a sparse image for converting).
LoadResult ReadTiTxtFile(const std::filesystem::path& name, const formats::ImageSink& sink);

}  // namespace tarkon
