// A byte vector whose new bytes are left as they are when no value is given: a buffer that a
// read fills whole at once is not first filled with zeros. resize(n, 0) and assign(n, 0) still
// set every byte.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace cb {

// A buffer of a huge page or more starts on a huge page, so that all of it but the end can
// be given huge pages (see ask_for_huge_pages).
constexpr std::size_t kHugePage = std::size_t{2} << 20;

template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n * sizeof(T) < kHugePage) return std::allocator<T>::allocate(n);
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kHugePage}));
  }
  void deallocate(T* at, std::size_t n) noexcept {
    if (n * sizeof(T) < kHugePage) return std::allocator<T>::deallocate(at, n);
    ::operator delete (at, n * sizeof(T), std::align_val_t{kHugePage});
  }
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using UnfilledBytes = std::vector<unsigned char, UnfilledAllocator<unsigned char>>;

// Asks for the whole pages inside the bytes to be huge ones when they are first touched: a
// buffer of megabytes filled at once then takes a few faults instead of one per small page.
// Only a hint; nothing is touched.
inline void ask_for_huge_pages(UnfilledBytes& bytes) {
  constexpr std::uintptr_t kPage = 4096;
  auto first = (reinterpret_cast<std::uintptr_t>(bytes.data()) + kPage - 1) & ~(kPage - 1);
  auto end = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size()) & ~(kPage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace cb
