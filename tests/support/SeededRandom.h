#pragma once
// The one random source of the tests: seeded in the test, so a failing case comes back on
// every run and on every machine. A UniformRandomBitGenerator of 64-bit values, for the
// standard distributions too.
#include <cstdint>
#include <random>

namespace madorin::test {

class SeededRandom {
public:
  using result_type = std::uint64_t;
  explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}

  static constexpr result_type min() { return std::mt19937_64::min(); }
  static constexpr result_type max() { return std::mt19937_64::max(); }
  result_type operator()() { return m_engine(); }

  // 0 to n - 1 (n > 0); the slight bias of a remainder does not matter to a test.
  std::uint64_t below(std::uint64_t n) { return m_engine() % n; }
  // lo to hi, both included.
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }

private:
  std::mt19937_64 m_engine;
};

} // namespace madorin::test
