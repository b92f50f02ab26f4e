#include "core/image/formats/WrittenRanges.h"

#include <iterator>

namespace tarkon::formats {

void WrittenRanges::AddOutOfOrder(uint64_t first, uint64_t stop) {
  if (first >= stop) return;
  if (m_topStop != 0) m_ranges.emplace_hint(m_ranges.end(), m_topFirst, m_topStop);
  // Merge every range the new one overlaps or touches, then keep the highest apart again.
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
  const auto top = std::prev(m_ranges.end());
  m_topFirst = top->first;
  m_topStop = top->second;
  m_ranges.erase(top);
}

}  // namespace tarkon::formats
