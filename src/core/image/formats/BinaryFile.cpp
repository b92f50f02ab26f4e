/*
 * Loads and saves raw binary images, in which position alone matters: a load fills the buffer from
 * offset 0, and a save writes the chosen offsets with no address information. Failures come back
 * as text.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#include "core/base/Format.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/SafeSave.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon {

LoadResult DoOpenFile_BIN_Routine(const std::filesystem::path& name,
                                  std::span<uint8_t> destination) {
  uint64_t size = 0;
  std::string error;
  if (!formats::ReadFilePrefix(name, destination, size, error)) {
    return formats::Failure(std::move(error));
  }
  LoadResult result;
  result.ok = true;
  // A 0x300-byte file in a 0x200-byte buffer stores 0x200 bytes, reports 0x100 outside from offset
  // 0x200, and ends at 0x1FF.
  const uint64_t stored = std::min<uint64_t>(size, destination.size());
  result.outsideBytes = size - stored;
  if (result.outsideBytes != 0) result.firstOutside = stored;
  // An empty file still loads, but without data, as stored - 1 would wrap.
  if (stored != 0) {
    result.hasData = true;
    result.start = 0;
    result.end = static_cast<uint32_t>(stored - 1);
  }
  return result;
}

bool DoSaveToBinaryFile(const std::filesystem::path& name, std::span<const uint8_t> buffer,
                        uint32_t first, uint32_t last, std::string& error) {
  if (first > last) {
    error = formats::SaveError(
        name, Format("nothing to save, the range 0x%X to 0x%X is empty", first, last));
    return false;
  }
  if (last >= buffer.size()) {
    error = formats::SaveError(
        name,
        Format("cannot save up to offset 0x%X, the image ends at 0x%zX", last, buffer.size() - 1));
    return false;
  }

  // Widened before adding 1, as both ends are included: 0 to 0xFF is 0x100 bytes.
  const std::size_t count = std::size_t{last} - first + 1;
  return formats::SaveFile(
      name,
      [&](std::FILE* file) { return std::fwrite(buffer.data() + first, 1, count, file) == count; },
      error);
}

void InitialDataBuffer(std::span<uint8_t> buffer, uint32_t lastRow, uint8_t fill) {
  // lastRow is included, so 0x1FFFF fills 2 MB. Bytes beyond that row stay untouched.
  const uint64_t bytes = std::min<uint64_t>((uint64_t{lastRow} + 1) * 16, buffer.size());
  std::fill_n(buffer.begin(), static_cast<std::size_t>(bytes), fill);
}

}  // namespace tarkon
