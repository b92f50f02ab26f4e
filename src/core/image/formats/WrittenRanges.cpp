#include "core/image/formats/WrittenRanges.h"

namespace tarkon::formats {

void WrittenRanges::Add(uint64_t first, uint64_t stop) {
  if (first >= stop) return;
  if (!m_ranges.empty()) {
    auto last = std::prev(m_ranges.end());
    if (first >= last->first) {
      if (first <= last->second) {
        last->second = std::max(last->second, stop);
      } else {
        m_ranges.emplace_hint(m_ranges.end(), first, stop);
      }
      return;
    }
  }
  // Merge every range the new one overlaps or touches.
  auto it = m_ranges.upper_bound(first);
  if (it != m_ranges.begin() && std::prev(it)->second >= first) --it;
  uint64_t from = first;
  uint64_t to = stop;
  auto end = it;
  while (end != m_ranges.end() && end->first <= stop) {
    from = std::min(from, end->first);
    to = std::max(to, end->second);
    ++end;
  }
  m_ranges.erase(it, end);
  m_ranges.emplace(from, to);
}

}  // namespace tarkon::formats
