// The online serial numbers of a gang run without a journal: one sequence for every port of
// the process, so no two ports hand out the same number. As with a single programmer, the
// number of a chip that did not pass goes to the next chip started (the lowest such first).
#pragma once

#include <cstdint>
#include <set>

namespace tarkon::cli {

class SharedSerials {
 public:
  SharedSerials(uint32_t first, uint32_t step) : m_next(first), m_step(step) {}

  uint32_t Take() {
    if (!m_returned.empty()) {
      const uint32_t number = *m_returned.begin();
      m_returned.erase(m_returned.begin());
      return number;
    }
    const uint32_t number = m_next;
    m_next += m_step;
    return number;
  }
  // The chip with this number did not pass: the number is free again.
  void GiveBack(uint32_t number) { m_returned.insert(number); }

 private:
  uint32_t m_next;
  uint32_t m_step;
  std::set<uint32_t> m_returned;
};

}  // namespace tarkon::cli
