#pragma once
// Stands in for the global allocation functions of a test program, so that a test can refuse every
// request above a size, as a machine without that much memory would (std::bad_alloc). Include it
// in one file of a test program only.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace qentro::test {

inline std::size_t largestAllocation = static_cast<std::size_t>(-1);

// While it lives, a request for more than bytes at once fails.
class AllocationLimit final {
 public:
  explicit AllocationLimit(std::size_t bytes) : previous_(largestAllocation) {
    largestAllocation = bytes;
  }
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
  ~AllocationLimit() { largestAllocation = previous_; }

 private:
  std::size_t previous_;
};

}  // namespace qentro::test

// Every form that allocates or frees goes through malloc and free, so that none is paired with
// another program's counterpart (the address sanitizer checks that pairing).
void* operator new(std::size_t size) {
  if (size > qentro::test::largestAllocation) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size > qentro::test::largestAllocation) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
