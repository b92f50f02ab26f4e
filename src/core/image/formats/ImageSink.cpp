/*
 * Takes image bytes from the readers and puts them in a flat buffer or a sparse image, clipping to
 * the address window and counting what falls outside. Store has Claim compare a range with bytes
 * written earlier: equal repeats pass, and the first difference halts the sink before the new
 * bytes are copied. To learn who wrote the byte first, a caller replays its input into the sink
 * from WatchFor, which stores nothing.
 */
#include "core/image/formats/ImageSink.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarkon::formats {

namespace {

constexpr uint64_t kAddressLimit = uint64_t{1} << 32;

}  // namespace

uint64_t ImageSink::WindowEnd() const {
  if (m_sparse != nullptr) return kAddressLimit;
  // A buffer of 0x200 bytes at base 0xFFFFFF00 ends at 0x100000000, so only its first 0x100 bytes
  // are used.
  return std::min(m_base + m_buffer.size(), kAddressLimit);
}

void ImageSink::Store(uint64_t address, const uint8_t* data, std::size_t count) {
  const uint64_t first = std::max(address, m_base);
  const uint64_t stop = std::min(address + count, WindowEnd());
  uint64_t stored = 0;
  if (first < stop) {
    // The usual case first: the record continues the highest range written, so it can give no
    // address a second byte. A watching or halted sink never takes it.
    if (first == m_written.TopStop() && !m_unusual) {
      m_written.ExtendTop(stop);
    } else if (!Claim(first, stop, data + (first - address))) {
      // Returns before any counting, so a refused range changes neither the image nor the totals.
      return;
    }
    stored = stop - first;
    if (m_sparse != nullptr) {
      m_sparse->Store(first, std::span<const uint8_t>(data + (first - address),
                                                      static_cast<std::size_t>(stored)));
    } else {
      std::memcpy(m_buffer.data() + (first - m_base), data + (first - address),
                  static_cast<std::size_t>(stored));
    }
    m_lowest = std::min(m_lowest, first);
    m_highest = std::max(m_highest, stop - 1);
    if (address < first) CountOutside(address, first - address);
    if (stop < address + count) CountOutside(stop, address + count - stop);
  } else {
    CountOutside(address, count);
  }
}

bool ImageSink::Claim(uint64_t first, uint64_t stop, const uint8_t* bytes) {
  if (m_watching) {
    // Written addresses lie in the window, so the watched one does too.
    if (first <= m_watched && m_watched < stop) m_watchHit = true;
    // Refusing every range is what keeps a watching sink from writing.
    return false;
  }
  // Keeps the details of the first conflict.
  if (m_conflict) return false;
  m_written.ForEachOverlap(first, stop, [&](uint64_t from, uint64_t to) {
    if (m_conflict) return;
    const uint8_t* held = Held(from, to - from);
    if (held == nullptr) return;
    for (uint64_t at = from; at < to; ++at) {
      // held begins at from and bytes at first, hence the two different indexes.
      if (held[at - from] != bytes[at - first]) {
        m_conflict = true;
        m_conflictAddress = at;
        m_conflictHeld = held[at - from];
        m_conflictGiven = bytes[at - first];
        return;
      }
    }
  });
  if (m_conflict) {
    // Closes the short way in Store, so later ranges come here and are refused.
    m_unusual = true;
    return false;
  }
  m_written.Add(first, stop);
  return true;
}

// Written addresses lie in the window, and in one run of a sparse image (runs that touch are
// merged).
const uint8_t* ImageSink::Held(uint64_t address, uint64_t count) const {
  if (m_sparse != nullptr) return m_sparse->BytesAt(address, count);
  return m_buffer.data() + (address - m_base);
}

ImageSink ImageSink::WatchFor(uint64_t address) const {
  // Built anew, not copied, so the conflict recorded here does not carry over.
  ImageSink watch = m_sparse != nullptr ? ImageSink(*m_sparse) : ImageSink(m_buffer, m_base);
  watch.m_watching = true;
  watch.m_unusual = true;
  watch.m_watched = address;
  return watch;
}

void ImageSink::Skip(uint64_t address, uint64_t count) {
  CountOutside(address, count);
}

void ImageSink::CountOutside(uint64_t address, uint64_t count) {
  if (count == 0) return;
  m_outside += count;
  m_firstOutside = std::min(m_firstOutside, address);
}

LoadResult ImageSink::Finish() const {
  LoadResult result;
  result.ok = true;
  result.outsideBytes = m_outside;
  if (m_outside != 0) result.firstOutside = m_firstOutside;
  if (m_lowest <= m_highest) {
    result.hasData = true;
    // Stored addresses lie below kAddressLimit, so the casts lose nothing.
    result.start = static_cast<uint32_t>(m_lowest);
    result.end = static_cast<uint32_t>(m_highest);
  }
  return result;
}

LoadResult Failure(std::string error, uint32_t line) {
  LoadResult result;
  result.error = std::move(error);
  result.line = line;
  return result;
}

}  // namespace tarkon::formats
