// The online serial numbers of several programmers without a journal: one sequence for all of
// them, so no two hand out the same number. As with a single programmer, the number of a chip
// that did not pass goes to the next chip started (the lowest such first).
#pragma once

#include <cstdint>
#include <set>

namespace tarkon {

class SerialSequence {
 public:
  SerialSequence(uint32_t first, uint32_t step) : m_next(first), m_step(step) {}

  uint32_t Take() {
    const uint32_t number = Next();
    if (!m_returned.empty()) {
      m_returned.erase(m_returned.begin());
    } else {
      m_next += m_step;
    }
    return number;
  }
  // The number Take would hand out now.
  uint32_t Next() const { return m_returned.empty() ? m_next : *m_returned.begin(); }
  uint32_t step() const { return m_step; }
  // The chip with this number did not pass: the number is free again.
  void GiveBack(uint32_t number) { m_returned.insert(number); }

 private:
  uint32_t m_next;
  uint32_t m_step;
  std::set<uint32_t> m_returned;
};

}  // namespace tarkon
