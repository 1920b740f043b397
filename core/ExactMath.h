#pragma once
// Exact integer arithmetic for plan geometry on 32-bit coordinates: 128-bit values, products
// compared without overflow, floor division and greatest common divisors, and the step to
// Boost's unbounded integers for the rare case that needs more. Pure C++ (GCC, Clang, em++).
#include <cstdint>

#include <boost/multiprecision/cpp_int.hpp>

namespace madorin {

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

using BigInt = boost::multiprecision::cpp_int;
using BigRational = boost::multiprecision::cpp_rational;

inline UInt128 magnitude(Int128 v) {
  return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
}

inline int signOf(Int128 v) { return (v > 0) - (v < 0); }

// Floor of a / b for b > 0.
inline Int128 floorDiv(Int128 a, Int128 b) {
  Int128 q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

inline UInt128 gcdOf(UInt128 a, UInt128 b) {
  if (a == 0) return b;
  if (b == 0) return a;
  auto trailingZeros = [](UInt128 v) {
    auto low = static_cast<std::uint64_t>(v);
    if (low != 0) return __builtin_ctzll(low);
    return 64 + __builtin_ctzll(static_cast<std::uint64_t>(v >> 64));
  };
  const int shift = trailingZeros(a | b);
  a >>= trailingZeros(a);
  do {
    b >>= trailingZeros(b);
    if (a > b) {
      const UInt128 t = a;
      a = b;
      b = t;
    }
    b -= a;
  } while (b != 0);
  return a << shift;
}

// The 256-bit product of two 128-bit magnitudes, as high and low halves.
struct Wide {
  UInt128 high;
  UInt128 low;
};

inline Wide multiplyWide(UInt128 a, UInt128 b) {
  const UInt128 mask = 0xffffffffffffffffULL;
  const UInt128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
  const UInt128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const UInt128 middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & mask)};
}

// Sign of a * b - c * d, exactly.
inline int compareProducts(Int128 a, Int128 b, Int128 c, Int128 d) {
  const int left = signOf(a) * signOf(b);
  const int right = signOf(c) * signOf(d);
  if (left != right) return left > right ? 1 : -1;
  if (left == 0) return 0;
  const Wide l = multiplyWide(magnitude(a), magnitude(b));
  const Wide r = multiplyWide(magnitude(c), magnitude(d));
  int order = 0;
  if (l.high != r.high) order = l.high > r.high ? 1 : -1;
  else if (l.low != r.low) order = l.low > r.low ? 1 : -1;
  return left > 0 ? order : -order;
}

// Sign of a / b - c / d for b, d > 0.
inline int compareFractions(Int128 a, Int128 b, Int128 c, Int128 d) {
  return compareProducts(a, d, c, b);
}

inline BigInt toBig(Int128 v) {
  const UInt128 m = magnitude(v);
  BigInt result = static_cast<std::uint64_t>(m >> 64);
  result <<= 64;
  result += static_cast<std::uint64_t>(m);
  return v < 0 ? BigInt(-result) : result;
}

// The value of a big integer known to fit 127 bits.
inline Int128 fromBig(const BigInt& v) {
  const BigInt m = v < 0 ? BigInt(-v) : v;
  const auto high = static_cast<std::uint64_t>(m >> 64);
  const auto low = static_cast<std::uint64_t>(m & BigInt(0xffffffffffffffffULL));
  const Int128 result = Int128((UInt128(high) << 64) | low);
  return v < 0 ? -result : result;
}

// Floor of a / b for b > 0.
inline BigInt floorDiv(const BigInt& a, const BigInt& b) {
  BigInt q = a / b;
  if (a < 0 && q * b != a) --q;
  return q;
}

} // namespace madorin
