// The heap's operator new and delete, replaced by ones that note the largest block asked
// for while a LargestAllocation lives.
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// With AddressSanitizer, which brings its own heap, the operators below are not built and
// available() answers false; this checks Clang's feature test.
#define KELTO1_OWN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KELTO1_OWN_HEAP 1
#endif

namespace {
// How many LargestAllocation objects are alive; blocks are noted while any is.
std::atomic<int> g_watching{0};
std::atomic<size_t> g_largest{0};
}  // namespace

namespace kelto1 {

LargestAllocation::LargestAllocation() {
  // Each new one starts the reading from 0, also for any others still alive.
  g_largest.store(0);
  g_watching.fetch_add(1);
}
LargestAllocation::~LargestAllocation() { g_watching.fetch_sub(1); }
size_t LargestAllocation::bytes() const { return g_largest.load(); }

#ifdef KELTO1_OWN_HEAP
bool LargestAllocation::available() { return false; }
#else
bool LargestAllocation::available() { return true; }
#endif

}  // namespace kelto1

#ifndef KELTO1_OWN_HEAP
namespace {
void* Take(size_t n) {
  if (g_watching.load(std::memory_order_relaxed) > 0) {
    size_t seen = g_largest.load(std::memory_order_relaxed);
    // Raises g_largest to n unless a larger value is already there; a failed compare_exchange_weak
    // reloads `seen`, so the loop stops once `seen` is at least n.
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
  }
  // A request for 0 bytes asks for 1, so malloc's answer is not null.
  return std::malloc(n == 0 ? 1 : n);
}
}  // namespace

void* operator new(size_t n) {
  if (void* p = Take(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Take(n); }
// Every block came from malloc in Take, so free gives it back.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
