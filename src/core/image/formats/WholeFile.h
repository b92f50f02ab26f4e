// Opening and reading input files, with errors worded for the user. Nothing here reads more of a
// file than its reader can use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "core/image/formats/ImageSink.h"
#include "core/image/formats/LineSource.h"
#include "core/image/formats/ObjectFile.h"

namespace tarkon::formats {

// The name errors show: the file name without its directory.
std::string DisplayName(const std::filesystem::path& name);

// Opens a plain file for reading and gives its size. On failure returns false with a sentence
// in error (also for directories and other things that are not plain files).
bool OpenInputFile(const std::filesystem::path& name, std::ifstream& in, uint64_t& size,
                   std::string& error);

// Reads at most destination.size() bytes from the start of the file into destination and gives
// the file's full size. On failure returns false with a sentence in error.
bool ReadFilePrefix(const std::filesystem::path& name, std::span<uint8_t> destination,
                    uint64_t& fileSize, std::string& error);

// A text reader over a source of lines.
using TextParser = LoadResult (*)(LineSource& lines, const ImageSink& sink,
                                  std::string_view displayName);

// Streams the file's lines through the parser; an unreadable file fails with its sentence.
LoadResult ParseTextFile(const std::filesystem::path& name, uint32_t base,
                         std::span<uint8_t> buffer, TextParser parse);
LoadResult ParseTextFile(const std::filesystem::path& name, const ImageSink& sink,
                         TextParser parse);

}  // namespace tarkon::formats
