// Intel HEX: data (00), end of file (01), extended segment address (02), start segment
// address (03, ignored), extended linear address (04) and start linear address (05, ignored).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/image/formats/ImageSink.h"
#include "core/image/formats/ObjectFile.h"

namespace tarkon {

// Parses Intel HEX text already in memory; displayName is the file name errors show.
LoadResult ParseIntelHex(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                         std::string_view displayName);

// Streams an Intel HEX file into any sink (a sparse image for converting).
LoadResult ReadIntelHexFile(const std::filesystem::path& name, const formats::ImageSink& sink);

}  // namespace tarkon
