// Counts the allocations made through operator new, for tests that show a
// frame path allocates nothing. Link alloc_counter.cpp into the test program.
#pragma once

#include <cstdint>

namespace mirevale::test {

// Allocations through operator new since the program started.
uint64_t AllocationCount();

// The allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  uint64_t Count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace mirevale::test
