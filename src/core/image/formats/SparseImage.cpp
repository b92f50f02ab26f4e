/*
 * Keeps the bytes of an image as separate runs in an ordered map and merges runs as soon as they
 * overlap or touch. Store upholds that rule, and the other methods lean on it: a lookup needs to
 * examine one run only, and the ends of the image come from the first and last map entries. Crop
 * rebuilds the map, while FillHoles goes back through Store.
 */
#include "core/image/formats/SparseImage.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tarkon::formats {
namespace {

// A run this large is taken for the file's main body: it gets the room the reader expects.
constexpr std::size_t kLargeRun = 64 * 1024;

// One past the run's last address, so a run that ends where another begins touches it.
uint64_t EndOf(const SparseImage::Runs::value_type& run) {
  return run.first + run.second.size();
}

}  // namespace

void SparseImage::Store(uint64_t address, std::span<const uint8_t> data) {
  if (data.empty()) return;
  const uint64_t stop = address + data.size();
  // The first run that overlaps or touches [address, stop].
  auto it = m_runs.upper_bound(address);
  // Touching counts as well: a run at 0x100 of 16 bytes ends at 0x110, so a store at 0x110 steps
  // back to extend it.
  if (it != m_runs.begin() && EndOf(*std::prev(it)) >= address) --it;

  if (it != m_runs.end() && it->first <= address) {
    auto next = std::next(it);
    const bool reachesNext = next != m_runs.end() && next->first <= stop;
    if (!reachesNext) {
      // The usual case: a file's records come in order, each one extending the run before.
      Bytes& bytes = it->second;
      const uint64_t offset = address - it->first;
      const uint64_t end = EndOf(*it);
      if (stop <= end) {
        std::memcpy(bytes.data() + offset, data.data(), data.size());
        return;
      }
      // Overwrite what overlaps and append the rest: no zero-filling of the new bytes first.
      const auto overlap = static_cast<std::size_t>(end - address);
      // With 16 bytes at 0x100, storing 8 at 0x10C overlaps 4 and appends 4, so 20 are needed.
      const std::size_t needed = bytes.size() + (data.size() - overlap);
      if (needed > bytes.capacity() && needed >= kLargeRun && m_expected > needed) {
        bytes.reserve(static_cast<std::size_t>(m_expected));
        // Cleared so that one run only takes the expected room.
        m_expected = 0;
      }
      std::memcpy(bytes.data() + offset, data.data(), overlap);
      bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(overlap), data.end());
      return;
    }
  }

  // Merge every run the new bytes overlap or touch into one.
  uint64_t first = address;
  uint64_t end = stop;
  auto last = it;
  while (last != m_runs.end() && last->first <= stop) {
    first = std::min(first, last->first);
    end = std::max(end, EndOf(*last));
    ++last;
  }
  // The new bytes and the runs they reach cover this whole range, so no zero from the initial fill
  // survives.
  Bytes merged(static_cast<std::size_t>(end - first));
  for (auto run = it; run != last; ++run) {
    std::memcpy(merged.data() + (run->first - first), run->second.data(), run->second.size());
  }
  // Copied after the old runs so that the new data wins where they overlap.
  std::memcpy(merged.data() + (address - first), data.data(), data.size());
  // The old runs go first: emplace would insert nothing if one of them still held the key first.
  m_runs.erase(it, last);
  m_runs.emplace(first, std::move(merged));
}

// One run is enough to look at, because adjoining bytes are never split between two. The pointer
// holds only until the runs change.
const uint8_t* SparseImage::BytesAt(uint64_t address, uint64_t count) const {
  auto it = m_runs.upper_bound(address);
  if (it == m_runs.begin()) return nullptr;
  --it;
  if (address + count > EndOf(*it)) return nullptr;
  return it->second.data() + (address - it->first);
}

uint64_t SparseImage::ByteCount() const {
  uint64_t count = 0;
  for (const auto& run : m_runs) count += run.second.size();
  return count;
}

uint64_t SparseImage::First() const {
  return m_runs.empty() ? 0 : m_runs.begin()->first;
}

uint64_t SparseImage::Last() const {
  return m_runs.empty() ? 0 : EndOf(*m_runs.rbegin()) - 1;
}

void SparseImage::Crop(uint64_t first, uint64_t last) {
  Runs kept;
  for (auto& [start, bytes] : m_runs) {
    const uint64_t end = start + bytes.size();
    const uint64_t from = std::max(start, first);
    // Ranges are half-open here, hence last + 1: cropping a 16-byte run at 0x100 to 0x104..0x107
    // keeps [0x104, 0x108), 4 bytes.
    const uint64_t to = std::min(end, last + 1);
    if (from >= to) continue;
    if (from == start && to == end) {
      kept.emplace(start, std::move(bytes));
    } else {
      kept.emplace(from, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from - start),
                               bytes.begin() + static_cast<std::ptrdiff_t>(to - start)));
    }
  }
  m_runs = std::move(kept);
}

void SparseImage::FillHoles(uint64_t first, uint64_t last, uint8_t fill) {
  if (first > last) return;
  // Collected before filling, because Store inserts and erases runs and would upset a loop over
  // the map.
  std::vector<std::pair<uint64_t, uint64_t>> holes;  // [from, to)
  uint64_t at = first;
  for (const auto& run : m_runs) {
    if (run.first > last) break;
    if (run.first > at) holes.emplace_back(at, run.first);
    // The maximum keeps a run that ends before first from moving the position back.
    at = std::max(at, EndOf(run));
  }
  if (at <= last) holes.emplace_back(at, last + 1);
  for (const auto& [from, to] : holes) {
    const std::vector<uint8_t> bytes(static_cast<std::size_t>(to - from), fill);
    Store(from, bytes);
  }
}

}  // namespace tarkon::formats
