// Where a reader puts its bytes: offset = address - base, clipped to the buffer. Bytes that
// land outside are counted instead of stored, and only stored bytes move the start and end.
// A sink over a sparse image keeps every byte of the 32-bit address space at its address.
// A sink remembers which addresses its file has written: a second byte for one address that
// differs from the first is a conflict, which stores nothing more and halts the reader. A sink
// made by WatchFor stores nothing and only notes the first record that reaches one address,
// which is how a reader finds the line that gave the first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/image/formats/ObjectFile.h"
#include "core/image/formats/SparseImage.h"
#include "core/image/formats/WrittenRanges.h"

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

  // The reader stops: a conflict was found, or the watched address was reached.
  bool Halted() const { return m_unusual && (m_conflict || m_watchHit); }
  bool Conflicted() const { return m_conflict; }
  // The conflict: the address, the byte it held and the byte that differed from it.
  uint64_t conflictAddress() const { return m_conflictAddress; }
  uint8_t conflictHeld() const { return m_conflictHeld; }
  uint8_t conflictGiven() const { return m_conflictGiven; }
  // A sink of the same window that stores nothing and halts at the first store that reaches
  // address.
  ImageSink WatchFor(uint64_t address) const;

 private:
  void CountOutside(uint64_t address, uint64_t count);
  // Marks [first, stop) written; false (and the conflict noted) when an address already
  // written gets a different byte.
  bool Claim(uint64_t first, uint64_t stop, const uint8_t* bytes);
  const uint8_t* Held(uint64_t address, uint64_t count) const;

  std::span<uint8_t> m_buffer;
  SparseImage* m_sparse = nullptr;  // not owned: the caller's image outlives the read
  uint64_t m_base;
  uint64_t m_lowest = UINT64_MAX;
  uint64_t m_highest = 0;
  uint64_t m_outside = 0;
  uint64_t m_firstOutside = UINT64_MAX;
  WrittenRanges m_written;
  bool m_conflict = false;
  uint64_t m_conflictAddress = 0;
  uint8_t m_conflictHeld = 0;
  uint8_t m_conflictGiven = 0;
  bool m_unusual = false;  // watching, or halted by a conflict: no store takes the usual way
  bool m_watching = false;
  bool m_watchHit = false;
  uint64_t m_watched = 0;
};

// A failed load: only the error (and the line it concerns, 0 for none) counts.
LoadResult Failure(std::string error, uint32_t line = 0);

}  // namespace tarkon::formats
