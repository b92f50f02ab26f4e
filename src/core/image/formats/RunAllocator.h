// Memory for the runs of a sparse image. A large run (the body of a firmware file, megabytes)
// is placed on 2 MB boundaries and offered to the kernel for huge pages: filling it then costs
// one page fault per 2 MB instead of one per 4 KB, which was a large part of the time taken to
// convert a file. Smaller runs use the ordinary allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace tarkon::formats {

// Runs from this size up get huge pages.
inline constexpr std::size_t kHugeRunBytes = std::size_t{1} << 20;
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks for huge pages on a block placed on a huge-page boundary; only a hint, which the system
// may not follow.
void AdviseHugePages(void* block, std::size_t bytes);

template <typename T>
struct RunAllocator {
  using value_type = T;

  RunAllocator() = default;
  template <typename U>
  explicit RunAllocator(const RunAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = Rounded(n);
    if (bytes == 0) return std::allocator<T>().allocate(n);
    void* block = std::aligned_alloc(kHugePageBytes, bytes);
    if (block == nullptr) throw std::bad_alloc();
    AdviseHugePages(block, bytes);
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t n) {
    if (Rounded(n) == 0) {
      std::allocator<T>().deallocate(block, n);
    } else {
      std::free(block);
    }
  }

  bool operator==(const RunAllocator&) const = default;

 private:
  // The size of a huge-page block for n elements, or 0 for a block too small for one.
  static std::size_t Rounded(std::size_t n) {
    if (n < kHugeRunBytes / sizeof(T)) return 0;
    if (n > (SIZE_MAX - kHugePageBytes) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  }
};

}  // namespace tarkon::formats
