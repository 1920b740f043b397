#pragma once
// The extended real of the plan's arithmetic and of the comma layout's conversions: a 64-bit
// significand and a 15-bit exponent, every step rounded to nearest, ties to even. Drawings and
// their pictures rely on its exact results (900 x 0.3 gives 269, "0.295" x 100 rounds to 29).
// Where long double is that format (x87) it is used as it is; elsewhere (WebAssembly's long
// double is a 128-bit quad, which rounds differently) Boost's software type of the same format
// takes its place.
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#if LDBL_MANT_DIG == 64
#include <cmath>
#define MADORIN_NATIVE_EXTENDED 1
#else
#include <boost/multiprecision/cpp_bin_float.hpp>
#endif

namespace madorin {

#ifdef MADORIN_NATIVE_EXTENDED
using Extended = long double;
// Tables of extended values are built by the compiler where the type is native.
#define MADORIN_EXTENDED_CONST constexpr
#else
using Extended = boost::multiprecision::cpp_bin_float_double_extended;
#define MADORIN_EXTENDED_CONST const
#endif

static_assert(std::numeric_limits<Extended>::digits == 64, "the extended real has 64 bits");

// trunc(Value x Scale), the product rounded to the extended type first (as Extended(Value) *
// Scale), clamped to the 32-bit range; a NaN product gives 0. Formed exactly in integers: the
// software type is too slow for the million products of a large drawing's picture.
std::int64_t extTruncProduct(std::int32_t value, double scale);

#ifdef MADORIN_NATIVE_EXTENDED

inline Extended extTrunc(Extended x) { return std::trunc(x); }
inline Extended extNearbyInt(Extended x) { return std::nearbyint(x); }
inline Extended extAbs(Extended x) { return std::fabs(x); }
inline Extended extPow2(int e) { return std::ldexp(1.0L, e); }
inline bool extIsInf(Extended x) { return std::isinf(x); }
inline bool extIsNaN(Extended x) { return std::isnan(x); }
// X must be finite and inside the 64-bit range; the conversion cuts toward zero.
inline std::int64_t extToInt64(Extended x) { return static_cast<std::int64_t>(x); }
inline double extToDouble(Extended x) { return static_cast<double>(x); }

#else

inline Extended extTrunc(const Extended& x) { return boost::multiprecision::trunc(x); }
inline Extended extAbs(const Extended& x) { return boost::multiprecision::abs(x); }
inline Extended extPow2(int e) { return boost::multiprecision::ldexp(Extended(1), e); }
inline bool extIsInf(const Extended& x) { return boost::multiprecision::isinf(x); }
inline bool extIsNaN(const Extended& x) { return boost::multiprecision::isnan(x); }
inline std::int64_t extToInt64(const Extended& x) { return x.convert_to<std::int64_t>(); }

// The processor's default rounding: to nearest, ties to even. The fraction x - trunc(x) is
// exact in binary floating point, so comparing it with one half decides the tie.
inline Extended extNearbyInt(const Extended& x) {
  if (extIsInf(x) || extIsNaN(x))
    return x;
  const Extended whole = extTrunc(x);
  const Extended fraction = extAbs(x - whole);
  const Extended away = x < 0 ? whole - 1 : whole + 1;
  if (fraction > Extended(0.5))
    return away;
  if (fraction < Extended(0.5))
    return whole == 0 && x < 0 ? -Extended(0) : whole;
  return extToInt64(extAbs(whole) - extTrunc(extAbs(whole) / 2) * 2) == 0 ? whole : away;
}

// Rounded once to the nearest double, ties to even, subnormals included, as the processor
// stores an extended value: the 64-bit significand is cut to the bits the double keeps.
double extToDouble(const Extended& x);

#endif

} // namespace madorin
