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
  return std::min(m_base + m_buffer.size(), kAddressLimit);
}

void ImageSink::Store(uint64_t address, const uint8_t* data, std::size_t count) {
  const uint64_t first = std::max(address, m_base);
  const uint64_t stop = std::min(address + count, WindowEnd());
  uint64_t stored = 0;
  if (first < stop) {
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
