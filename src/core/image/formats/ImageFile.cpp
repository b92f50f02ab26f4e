/*
 * Fills a sparse image from an object file whose format the caller names; the content is not
 * examined to guess it. ReadImageFile first tells the image how many bytes to expect, then gives
 * the reader for that format a sink over the image. Binary files carry no addresses, so ReadBinary
 * copies them from a given base.
 */
#include "core/image/formats/ImageFile.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/image/formats/ElfReader.h"
#include "core/image/formats/HexText.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/IntelHexReader.h"
#include "core/image/formats/SRecordReader.h"
#include "core/image/formats/TiTxtReader.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon::formats {
namespace {

LoadResult ReadBinary(const std::filesystem::path& name, uint32_t base, SparseImage& image) {
  std::ifstream in;
  uint64_t size = 0;
  std::string error;
  if (!OpenInputFile(name, in, size, error)) return Failure(std::move(error));
  ImageSink sink(image);
  // At most 1 MiB; an empty file gives an empty buffer, which the loop never uses.
  std::vector<uint8_t> piece(static_cast<std::size_t>(std::min<uint64_t>(size, 1 << 20)));
  for (uint64_t at = 0; at < size;) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(piece.size(), size - at));
    in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(n));
    if (static_cast<std::size_t>(in.gcount()) != n) {
      return Failure(FileError(DisplayName(name), "cannot read the file"));
    }
    // The sum is 64 bits wide and does not wrap: base 0xFFF00000 with at 0x100000 gives
    // 0x100000000, which the sink counts as outside.
    sink.Store(base + at, piece.data(), n);
    at += n;
  }
  return sink.Finish();
}

}  // namespace

LoadResult ReadImageFile(const std::filesystem::path& name, ObjectFormat format,
                         uint32_t binaryBase, SparseImage& image) {
  // A text record spends at least two characters on each data byte; a binary or ELF file
  // holds no more data than its size. An unreadable file is the reader's to report.
  std::error_code code;
  const uint64_t size = std::filesystem::file_size(name, code);
  if (!code) {
    const bool text = format == ObjectFormat::IntelHex || format == ObjectFormat::SRecord ||
                      format == ObjectFormat::TiTxt;
    image.ExpectBytes(text ? size / 2 : size);
  }
  switch (format) {
    case ObjectFormat::IntelHex:
      return ReadIntelHexFile(name, ImageSink(image));
    case ObjectFormat::SRecord:
      return ReadSRecordFile(name, ImageSink(image));
    case ObjectFormat::TiTxt:
      return ReadTiTxtFile(name, ImageSink(image));
    case ObjectFormat::Elf:
      return ReadElfFile(name, ImageSink(image));
    case ObjectFormat::Binary:
      // Leaves the switch for ReadBinary below, which also gives every path a return value.
      break;
  }
  return ReadBinary(name, binaryBase, image);
}

}  // namespace tarkon::formats
