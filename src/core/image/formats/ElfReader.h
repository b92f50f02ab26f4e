// ELF object files (.elf, .axf, .out) as linkers for Cortex-M and STM8 write them: the bytes of
// every allocated section with contents (not .bss) go to its load address, which the PT_LOAD
// segment holding the section gives (p_paddr plus the section's place in the segment): where
// the bytes live in flash even when the section runs from RAM. Headers and the padding between
// sections are never data, even where a segment covers them. A file without section headers
// loads its PT_LOAD segments instead, with a warning, but for the ELF and program headers.
// ELF32 and ELF64, little-endian only. Every offset and size in the file is checked against the
// file's length, so a corrupt header gives an error and never a read outside the file.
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
