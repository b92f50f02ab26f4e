// Where a reader puts its bytes: offset = address - base, clipped to the buffer. Bytes that
// land outside are counted instead of stored, and only stored bytes move the start and end.
// A sink over a sparse image keeps every byte of the 32-bit address space at its address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/SparseImage.h"

namespace tarkon::formats {

class ImageSink {
 public:
  ImageSink(std::span<uint8_t> buffer, uint32_t base) : m_buffer(buffer), m_base(base) {}
  explicit ImageSink(SparseImage& image) : m_sparse(&image), m_base(0) {}

  // Addresses are 64-bit so that a run past 0xFFFFFFFF is counted, not wrapped.
  void Store(uint64_t address, const uint8_t* data, std::size_t count);

  // Counts bytes the reader knows to lie outside without handing them over.
  void Skip(uint64_t address, uint64_t count);
  // The addresses Store keeps: from WindowStart() up to, not including, WindowEnd().
  uint64_t WindowStart() const { return m_base; }
  uint64_t WindowEnd() const;

  // The result of a reader that reached the end of its input without an error.
  LoadResult Finish() const;

 private:
  void CountOutside(uint64_t address, uint64_t count);

  std::span<uint8_t> m_buffer;
  SparseImage* m_sparse = nullptr;  // not owned: the caller's image outlives the read
  uint64_t m_base;
  uint64_t m_lowest = UINT64_MAX;
  uint64_t m_highest = 0;
  uint64_t m_outside = 0;
  uint64_t m_firstOutside = UINT64_MAX;
};

// A failed load: only the error (and the line it concerns, 0 for none) counts.
LoadResult Failure(std::string error, uint32_t line = 0);

}  // namespace tarkon::formats
