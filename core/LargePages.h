#pragma once
// Large record lists are filled front to back once, and faulting their memory in 4 KiB pages
// costs about as much as reading the file: ask for large pages where the system gives them on
// request. A hint only: where there is no such request, or it fails, nothing changes.
#include <cstddef>
#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

inline void AdviseLargePages([[maybe_unused]] const void* Data, [[maybe_unused]] std::size_t Bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
  // The whole large pages inside the range; the address is moved, not made from a number.
  constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
  const auto Base = reinterpret_cast<std::uintptr_t>(Data);
  const std::uintptr_t Begin = (Base + Large - 1) & ~(Large - 1);
  const std::uintptr_t End = (Base + Bytes) & ~(Large - 1);
  if (End > Begin)
    ::madvise(const_cast<char*>(static_cast<const char*>(Data)) + (Begin - Base), End - Begin, MADV_HUGEPAGE);
#endif
}

// The same for a vector's whole capacity, after a reserve.
template <class TVector> void AdviseLargePages(const TVector& List) {
  AdviseLargePages(List.data(), List.capacity() * sizeof *List.data());
}
