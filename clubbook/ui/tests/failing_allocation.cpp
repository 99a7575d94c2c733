#include "clubbook/ui/tests/failing_allocation.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::size_t failing_from = std::numeric_limits<std::size_t>::max();

}  // namespace

// The test program's own allocator, so that FailingAllocations can refuse requests.
void* operator new(std::size_t bytes) {
  if (bytes >= failing_from) throw std::bad_alloc();
  if (void* p = std::malloc(bytes > 0 ? bytes : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace cb::test {

FailingAllocations::FailingAllocations(std::size_t min_bytes) {
  failing_from = min_bytes;
}

FailingAllocations::~FailingAllocations() {
  failing_from = std::numeric_limits<std::size_t>::max();
}

}  // namespace cb::test
