// The addresses one file has written so far, as ranges: what tells a byte given twice from a
// byte given once. Files come in address order almost always, so the highest range is kept
// apart from the others: a record at or past its end is checked and taken with two compares,
// no search (this runs for every record of the file).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>

namespace tarkon::formats {

class WrittenRanges {
 public:
  // Calls visit(from, to) for each part of [first, stop) already written, in address order.
  template <typename Visit>
  void ForEachOverlap(uint64_t first, uint64_t stop, Visit visit) const {
    if (first >= m_topStop) return;
    for (auto it = Below(first); it != m_ranges.end() && it->first < stop; ++it) {
      VisitPart(first, stop, it->first, it->second, visit);
    }
    VisitPart(first, stop, m_topFirst, m_topStop, visit);
  }

  // Where a range that continues the highest one starts (0 while nothing is written).
  uint64_t TopStop() const { return m_topStop; }
  // Marks [TopStop(), stop) written: a record in address order, which needs no check.
  void ExtendTop(uint64_t stop) { m_topStop = stop; }

  // Marks [first, stop) written.
  void Add(uint64_t first, uint64_t stop) {
    if (first >= m_topFirst && first <= m_topStop) {
      m_topStop = std::max(m_topStop, stop);
    } else {
      AddOutOfOrder(first, stop);
    }
  }

 private:
  // The first range that may hold first.
  std::map<uint64_t, uint64_t>::const_iterator Below(uint64_t first) const {
    auto it = m_ranges.upper_bound(first);
    return it == m_ranges.begin() ? it : std::prev(it);
  }
  template <typename Visit>
  static void VisitPart(uint64_t first, uint64_t stop, uint64_t rangeFirst, uint64_t rangeStop,
                        Visit& visit) {
    const uint64_t from = std::max(first, rangeFirst);
    const uint64_t to = std::min(stop, rangeStop);
    if (from < to) visit(from, to);
  }
  void AddOutOfOrder(uint64_t first, uint64_t stop);

  std::map<uint64_t, uint64_t> m_ranges;  // first -> stop, below the top; neighbours never touch
  uint64_t m_topFirst = 0;                // the highest range; empty while both are 0
  uint64_t m_topStop = 0;
};

}  // namespace tarkon::formats
