// The addresses one file has written so far, as ranges: what tells a byte given twice from a
// byte given once. Files come in address order almost always, so a range that starts at or
// past the highest one is taken without a search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>

namespace tarkon::formats {

class WrittenRanges {
 public:
  // Calls visit(from, to) for each part of [first, stop) already written, in address order.
  template <typename Visit>
  void ForEachOverlap(uint64_t first, uint64_t stop, Visit visit) const {
    if (m_ranges.empty() || first >= std::prev(m_ranges.end())->second) return;
    auto it = m_ranges.upper_bound(first);
    if (it != m_ranges.begin()) --it;
    for (; it != m_ranges.end() && it->first < stop; ++it) {
      const uint64_t from = std::max(first, it->first);
      const uint64_t to = std::min(stop, it->second);
      if (from < to) visit(from, to);
    }
  }

  // Marks [first, stop) written.
  void Add(uint64_t first, uint64_t stop);

 private:
  std::map<uint64_t, uint64_t> m_ranges;  // first -> stop; neighbours never touch
};

}  // namespace tarkon::formats
