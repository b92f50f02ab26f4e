// ELF object files (.elf, .axf, .out) as linkers for Cortex-M and STM8 write them: every
// PT_LOAD segment's file bytes (p_filesz of them) go to its physical load address (p_paddr),
// which is where the bytes live in flash even when the segment runs from RAM. ELF32 and ELF64,
// little-endian only. Every offset and size in the file is checked against the file's length,
// so a corrupt header gives an error and never a read outside the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/image/formats/ImageSink.h"
#include "core/image/formats/ObjectFile.h"

namespace tarkon {

// Parses an ELF file already in memory; offset = p_paddr - base. displayName is the file name
// errors show. Start and end are the lowest and highest address stored.
LoadResult ParseElf(std::span<const uint8_t> file, uint32_t base, std::span<uint8_t> buffer,
                    std::string_view displayName);

LoadResult DoOpenFile_ELF_Routine(const std::filesystem::path& name, uint32_t base,
                                  std::span<uint8_t> buffer);
// Reads an ELF file into any sink (a sparse image for converting).
LoadResult ReadElfFile(const std::filesystem::path& name, formats::ImageSink sink);

}  // namespace tarkon
