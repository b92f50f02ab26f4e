// Reading an input file in one go, with errors worded for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/image/formats/ObjectFile.h"

namespace tarkon::formats {

// The name errors show: the file name without its directory.
std::string DisplayName(const std::filesystem::path& name);

// Reads the whole file into text. On failure returns false with a sentence in error.
bool ReadWholeFile(const std::filesystem::path& name, std::string& text, std::string& error);

// Reads at most destination.size() bytes from the start of the file into destination and gives
// the file's full size. On failure returns false with a sentence in error.
bool ReadFilePrefix(const std::filesystem::path& name, std::span<uint8_t> destination,
                    uint64_t& fileSize, std::string& error);

// A text reader's in-memory entry point, as ParseIntelHex, ParseSRecord and ParseTiTxt are.
using TextParser = LoadResult (*)(std::string_view text, uint32_t base, std::span<uint8_t> buffer,
                                  std::string_view displayName);

// Reads the whole file and runs the parser over it; an unreadable file fails with its sentence.
LoadResult ParseTextFile(const std::filesystem::path& name, uint32_t base,
                         std::span<uint8_t> buffer, TextParser parse);

}  // namespace tarkon::formats
