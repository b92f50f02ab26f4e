// The object-file library: readers that load Intel HEX, Motorola S-record, TI-TXT and raw
// binary files into an image buffer, the raw binary writer and the buffer fill.
//
// Offsets into the buffer are address - base; data whose offset falls outside the buffer is
// never written, only counted. Bytes a file does not cover keep their previous value. A reader
// stops at the first malformed line and says so: bytes stored before that line stay in the
// buffer, and the caller decides whether to refill it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/base/FileWarning.h"

namespace tarkon {

struct LoadResult {
  bool ok = false;       // false: the file was unreadable or malformed
  std::string error;     // when !ok: one sentence naming the file, the line and the reason
  uint32_t line = 0;     // when !ok: the line of a text file the error concerns, 0 for none
  bool hasData = false;  // at least one byte was stored
  // Lowest and highest address stored (text readers); for binary files the offsets, so
  // start = 0 and end = file size - 1 when the file fits the destination.
  uint32_t start = 0, end = 0;
  uint64_t outsideBytes = 0;  // data bytes whose offset fell outside the destination
  uint64_t firstOutside = 0;  // the lowest address of those bytes, when there are any
  // What a load that succeeded noticed without refusing the file (no end record, an end
  // record that is not the last).
  std::vector<FileWarning> warnings{};
};

LoadResult DoOpenFile_BIN_Routine(const std::filesystem::path& name,
                                  std::span<uint8_t> destination);
// Intel HEX: offset = address.
LoadResult DoOpenFile_HEX_Routine(const std::filesystem::path& name, std::span<uint8_t> buffer);
// Intel HEX: offset = address - base.
LoadResult DoOpenFile_HEX32_Routine(const std::filesystem::path& name, uint32_t base,
                                    std::span<uint8_t> buffer);
// Motorola S-record (S1, S2 and S3 data): offset = address.
LoadResult DoOpenFile_S19_Routine(const std::filesystem::path& name, std::span<uint8_t> buffer);
// Motorola S-record: offset = address - base.
LoadResult DoOpenFile_SXx_Routine(const std::filesystem::path& name, uint32_t base,
                                  std::span<uint8_t> buffer);
// TI-TXT: offset = address.
LoadResult DoOpenFile_430Txt_Routine(const std::filesystem::path& name, std::span<uint8_t> buffer);

// Writes buffer[first..last] as a raw binary file. A symbolic link is followed and its target
// written, so the link stays. The bytes go to a temporary file (of a short name) in the
// target's directory that then replaces the target, so a failed save leaves any old file as it
// was; a FIFO or a device (/dev/stdout) is written directly, never replaced.
// Returns false with a sentence in error when first > last, last lies outside the buffer, or the
// file cannot be written.
bool DoSaveToBinaryFile(const std::filesystem::path& name, std::span<const uint8_t> buffer,
                        uint32_t first, uint32_t last, std::string& error);

// Fills rows 0 to lastRow (16 bytes each) with fill, clipped to the buffer.
void InitialDataBuffer(std::span<uint8_t> buffer, uint32_t lastRow, uint8_t fill);

}  // namespace tarkon
