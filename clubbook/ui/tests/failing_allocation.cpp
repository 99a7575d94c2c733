/*
 * Replaces the global operator new and delete for the whole test program, so that requests from a
 * chosen size upwards can be refused. The forms of new end in allocate or allocate_aligned, which
 * compare the size with the shared failing_from; the throwing forms turn a null into
 * std::bad_alloc and the nothrow forms return it. Memory comes from malloc or aligned_alloc, so
 * each form of delete can hand it to std::free. Direct calls of malloc are not limited.
 */
#include "clubbook/ui/tests/failing_allocation.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// The largest value means no practical limit. It is a constant, so it is in place before any
// static constructor allocates.
std::size_t failing_from = std::numeric_limits<std::size_t>::max();

void* allocate(std::size_t bytes) noexcept {
  if (bytes >= failing_from) return nullptr;
  // malloc(0) may return null, which the callers would take for a failure, so an empty request
  // asks for one byte.
  return std::malloc(bytes > 0 ? bytes : 1);
}

void* allocate_aligned(std::size_t bytes, std::align_val_t alignment) noexcept {
  if (bytes >= failing_from) return nullptr;
  std::size_t align = static_cast<std::size_t>(alignment);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become 163
  // / 64 * 64 = 128. Zero stays zero and is raised to one full unit below. The limit was compared
  // with the unrounded size.
  std::size_t rounded = (bytes + align - 1) / align * align;
  return std::aligned_alloc(align, rounded > 0 ? rounded : align);
}

void* allocate_or_throw(std::size_t bytes) {
  if (void* p = allocate(bytes)) return p;
  throw std::bad_alloc();
}

void* allocate_aligned_or_throw(std::size_t bytes, std::align_val_t alignment) {
  if (void* p = allocate_aligned(bytes, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

// The test program's own allocator, so that FailingAllocations can refuse requests. Every
// form of new and delete is replaced, so that none of them reaches another allocator (the
// sanitizers' own would see a mismatched release).
void* operator new(std::size_t bytes) {
  return allocate_or_throw(bytes);
}
void* operator new[](std::size_t bytes) {
  return allocate_or_throw(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return allocate(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return allocate(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t a) {
  return allocate_aligned_or_throw(bytes, a);
}
void* operator new[](std::size_t bytes, std::align_val_t a) {
  return allocate_aligned_or_throw(bytes, a);
}
void* operator new(std::size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned(bytes, a);
}
void* operator new[](std::size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned(bytes, a);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace cb::test {

FailingAllocations::FailingAllocations(std::size_t min_bytes) {
  failing_from = min_bytes;
}

FailingAllocations::~FailingAllocations() {
  // Lifts the limit altogether instead of restoring an earlier one, so instances must not be
  // nested.
  failing_from = std::numeric_limits<std::size_t>::max();
}

}  // namespace cb::test
