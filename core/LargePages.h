#pragma once
// Large record lists are filled front to back once, and faulting their memory in 4 KiB pages
// costs about as much as reading the file: ask for large pages where the system gives them on
// request. A hint only: where there is no such request, or it fails, nothing changes.
#include <cstddef>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace madorin {

inline void adviseLargePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
  // The whole large pages inside the range; the address is moved, not made from a number.
  constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
  const auto base = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (base + large - 1) & ~(large - 1);
  const std::uintptr_t end = (base + bytes) & ~(large - 1);
  if (end > begin)
    ::madvise(const_cast<char*>(static_cast<const char*>(data)) + (begin - base), end - begin, MADV_HUGEPAGE);
#endif
}

// The same for a vector's whole capacity, after a reserve.
template <class Vector> void adviseLargePages(const Vector& list) {
  adviseLargePages(list.data(), list.capacity() * sizeof *list.data());
}

} // namespace madorin
