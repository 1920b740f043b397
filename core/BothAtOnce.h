#pragma once
// Two pieces of work side by side on the machine's second core, where it has one and the
// build has threads (the page's build has none).
#include <exception>
#include <system_error>
#include <thread>

namespace madorin {

// Runs a and b, b on a thread of its own when wanted and the machine has a second core. The
// two must write nothing in common; an exception of either is thrown again once both ended.
template <class A, class B> void bothAtOnce([[maybe_unused]] bool wanted, A&& a, B&& b) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  if (wanted && std::thread::hardware_concurrency() > 1) {
    std::exception_ptr theirs;
    std::thread other;
    try {
      other = std::thread([&] {
        try {
          b();
        } catch (...) {
          theirs = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: both run here below.
    }
    if (other.joinable()) {
      std::exception_ptr ours;
      try {
        a();
      } catch (...) {
        ours = std::current_exception();
      }
      other.join();
      if (ours)
        std::rethrow_exception(ours);
      if (theirs)
        std::rethrow_exception(theirs);
      return;
    }
  }
#endif
  a();
  b();
}

} // namespace madorin
