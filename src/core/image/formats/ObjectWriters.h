// Writers of a sparse image: Intel HEX, Motorola S-records and raw binary. Each saves through
// SaveFile, so a failed write leaves no partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/image/formats/SparseImage.h"

namespace tarkon::formats {

// Intel HEX: 16 data bytes a record, an extended linear address record (04) where the upper
// 16 address bits change, and the end-of-file record.
bool WriteIntelHexFile(const std::filesystem::path& name, const SparseImage& image,
                       std::string& error);

// The S-record address width (2, 3 or 4 bytes: S19, S28, S37) that holds the address.
int SRecordAddressBytes(uint64_t highestAddress);

// Motorola S-records of the given address width: an S0 header, 32 data bytes a record, the
// record count (S5 or S6, when it fits) and the termination record (S9, S8 or S7). The caller
// makes sure the width holds every address.
bool WriteSRecordFile(const std::filesystem::path& name, const SparseImage& image, int addressBytes,
                      std::string& error);

// Raw binary: the bytes from first to last (inclusive), holes written as fill.
bool WriteBinaryFile(const std::filesystem::path& name, const SparseImage& image, uint64_t first,
                     uint64_t last, uint8_t fill, std::string& error);

}  // namespace tarkon::formats
