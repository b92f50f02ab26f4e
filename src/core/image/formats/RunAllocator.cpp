#include "core/image/formats/RunAllocator.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tarkon::formats {

void AdviseHugePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // A refusal (huge pages switched off) leaves ordinary pages: nothing to report.
  static_cast<void>(madvise(block, bytes, MADV_HUGEPAGE));
#endif
}

}  // namespace tarkon::formats
