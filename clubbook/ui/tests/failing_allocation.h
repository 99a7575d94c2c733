// Makes large allocations fail for a while, so that tests can see how the toolkit goes on
// when memory runs out.
#pragma once

#include <cstddef>

namespace cb::test {

// While an instance lives, every allocation of at least min_bytes throws std::bad_alloc.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t min_bytes);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace cb::test
