/*
 * Replaces every global operator new and delete so that each allocation bumps a shared atomic
 * counter, which AllocationCount reads. Every new form goes through Allocate, and every delete
 * form hands the pointer to free.
 */
#include "support/alloc_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

void* Allocate(std::size_t n, std::size_t align) {
  // Counted before the attempt, so a failed allocation still counts; relaxed order is enough since
  // only the total is read.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  // Over-aligned requests use aligned_alloc with the size rounded up to a multiple of the
  // alignment: n 10 at align 64 gives 64. Align 0 from the plain forms takes malloc.
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace mirevale::test {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace mirevale::test

void* operator new(std::size_t n) { return Allocate(n, 0); }
void* operator new[](std::size_t n) { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, std::size_t(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n, 0);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
