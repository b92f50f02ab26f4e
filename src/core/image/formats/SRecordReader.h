// Motorola S-record: S0 header (ignored), S1/S2/S3 data with 16/24/32-bit addresses, S5/S6
// record counts (checked for form only) and S7/S8/S9 termination.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/image/formats/ImageSink.h"
#include "core/image/formats/ObjectFile.h"

namespace tarkon {

// Parses S-record text already in memory; displayName is the file name errors show.
LoadResult ParseSRecord(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                        std::string_view displayName);

// Streams a S-record file into any sink (a sparse image for converting).
LoadResult ReadSRecordFile(const std::filesystem::path& name, const formats::ImageSink& sink);

}  // namespace tarkon
