// The image of an object file as it is: runs of bytes at 32-bit addresses, with the holes
// between them kept as holes. Converting and inspecting files need this; programming uses the
// fixed images of the job instead.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "core/image/formats/RunAllocator.h"

namespace tarkon::formats {

class SparseImage {
 public:
  // The bytes of one run.
  using Bytes = std::vector<uint8_t, RunAllocator<uint8_t>>;
  // Runs keyed by their first address; neighbouring runs never touch (they are merged).
  using Runs = std::map<uint64_t, Bytes>;

  // Stores data at address; a later store replaces what an earlier one put at the same
  // addresses. The caller keeps address + data.size() within 2^32.
  void Store(uint64_t address, std::span<const uint8_t> data);

  // At most how many bytes a reader expects to store (a bound from its file's size): the first
  // run that grows past 64 KB takes that much room at once instead of doubling, which copied a
  // large image several times over and touched about twice its memory.
  void ExpectBytes(uint64_t bytes) { m_expected = std::min(bytes, kMaxExpected); }

  const Runs& runs() const { return m_runs; }
  // The count bytes held from address on, when one run holds them all; else nullptr.
  const uint8_t* BytesAt(uint64_t address, uint64_t count) const;
  bool empty() const { return m_runs.empty(); }
  uint64_t ByteCount() const;
  // Lowest and highest address holding data (only when not empty).
  uint64_t First() const;
  uint64_t Last() const;

  // Keeps only the bytes from first to last (inclusive).
  void Crop(uint64_t first, uint64_t last);
  // Gives every address from first to last that holds no data the value fill.
  void FillHoles(uint64_t first, uint64_t last, uint8_t fill);

 private:
  // A larger bound is not trusted: such a run grows by doubling as any other.
  static constexpr uint64_t kMaxExpected = uint64_t{256} << 20;

  Runs m_runs;
  uint64_t m_expected = 0;
};

}  // namespace tarkon::formats
