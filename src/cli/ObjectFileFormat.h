// The format of an object file named on the command line, by its extension, as the window's
// loader reads it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/image/formats/ImageFile.h"

namespace tarkon::cli {

// The reader for a file, or nothing when its extension names no format we read.
std::optional<formats::ObjectFormat> InputFormatOf(const std::filesystem::path& path);

// "Intel HEX", "S-records", "TI-TXT", "ELF" or "binary".
std::string FormatName(formats::ObjectFormat format);

}  // namespace tarkon::cli
