// Reading any object file into a sparse image, at the addresses the file gives (a binary file
// at the base it is given). Converting and inspecting files work on this image.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/SparseImage.h"

namespace tarkon::formats {

enum class ObjectFormat { IntelHex, SRecord, TiTxt, Elf, Binary };

// Bytes past the 32-bit address space are counted in outsideBytes, never wrapped. On failure
// the image holds what was read before the bad line.
LoadResult ReadImageFile(const std::filesystem::path& name, ObjectFormat format,
                         uint32_t binaryBase, SparseImage& image);

}  // namespace tarkon::formats
