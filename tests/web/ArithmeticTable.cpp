#include "ArithmeticTable.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

#include "Convert.h"
#include "Cp932.h"
#include "Errors.h"
#include "Extended.h"
#include "PlanMath.h"
#include "TextFile.h"

namespace madorin {

namespace {

std::string bits(double value) {
  std::uint64_t b = 0;
  std::memcpy(&b, &value, sizeof b);
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, b);
  return text;
}

// An extended value exactly, as the double nearest to it and the double nearest to the rest.
// Below the doubles' range only the sign shows: the software type has no subnormal values
// there (they become zero), and every use of such a value gives zero as the processor does.
std::string bits(const Extended& value) {
  const double high = extToDouble(value);
  if (!std::isfinite(high) || high == 0)
    return bits(high);
  return bits(high) + "+" + bits(extToDouble(value - high));
}

std::string num(std::int64_t value) { return std::to_string(value); }

std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

// FNV-1a over many results, for sweeps too long to list.
struct Hash {
  std::uint64_t h = 1469598103934665603ULL;
  void add(std::string_view bytes) {
    for (const char c : bytes)
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  void add(std::int64_t value) { add(num(value) + ";"); }
  std::string text() const {
    char t[24];
    std::snprintf(t, sizeof t, "%016" PRIx64, h);
    return t;
  }
};

} // namespace

std::vector<std::pair<std::int32_t, double>> nearWholeProducts(int count, std::uint64_t seed) {
  // Mersenne twister's raw outputs are the same with every standard library.
  std::mt19937_64 random(seed);
  std::vector<std::pair<std::int32_t, double>> out;
  while (static_cast<int>(out.size()) < count) {
    // An odd V of B bits times a 53-bit M: B + 53 bits, of which 64 are kept; Half is half a unit
    // of the last kept bit. M's low K bits make V x M = -D modulo 2^K, so the product lies D
    // below a multiple of 2^K, which is a whole number once scaled by 2^-K.
    const int b = 3 + static_cast<int>(random() % 29);
    const std::uint64_t v = (random() >> (64 - b)) | 1 | (std::uint64_t{1} << (b - 1));
    const int wholeBits = 1 + static_cast<int>(random() % 30);
    const int k = b + 53 - wholeBits;
    if (k > 52 || b + 53 <= 65)
      continue;
    const std::uint64_t half = std::uint64_t{1} << (b + 53 - 65);
    const std::uint64_t d = random() % 4 == 0 ? half : 1 + random() % half;
    std::uint64_t inverse = v; // Newton's iteration for V^-1 modulo 2^64
    for (int i = 0; i < 6; ++i)
      inverse *= 2 - v * inverse;
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    const std::uint64_t low = (0 - d) * inverse & mask;
    const std::uint64_t m = (std::uint64_t{1} << 52) | (random() & ((std::uint64_t{1} << 52) - 1) & ~mask) | low;
    const double scale = std::ldexp(static_cast<double>(m), -k);
    const auto value = static_cast<std::int32_t>(v);
    out.emplace_back(random() % 2 ? -value : value, scale);
  }
  return out;
}

namespace {

template <class F> std::string orError(F compute) {
  try {
    return compute();
  } catch (const MadorinError& e) {
    return std::string("error ") + e.what();
  }
}

} // namespace

std::vector<std::string> arithmeticTable() {
  std::vector<std::string> t;
  const double inf = std::numeric_limits<double>::infinity();
  const double naN = std::numeric_limits<double>::quiet_NaN();

  // Device coordinates: offset + trunc(value x zoom) in 80 bits.
  const struct {
    std::int32_t offset, value;
    double scale;
  } coords[] = {
      {0, 900, 0.3},        {0, 1000, 0.3},       {0, -1000, 0.3},     {150, 900, 0.3},
      {0, 10, 0.1},         {0, 3, 0.7},          {0, 49, 0.35},       {0, 100, 0.29},
      {0, 2147483647, 0.3}, {0, -2147483647 - 1, 0.3}, {2147483647, 1, 1.0}, {0, 5, 1e300},
      {0, -5, 1e300},       {0, 5, inf},          {0, 5, naN},         {7, 0, naN},
      {0, 12345, 200.0},    {0, 12345, 0.005},    {-3, 77, -0.32},     {0, 1, 4.9e-324},
  };
  for (const auto& c : coords)
    t.push_back("PlanCoord " + num(c.offset) + " " + num(c.value) + " " + bits(c.scale) + " = " +
                num(planCoord(c.offset, c.value, c.scale)));

  // The zoom chain of the presses, and where it takes a grid of coordinates.
  for (int steps = -40; steps <= 40; ++steps)
    t.push_back("ZoomAfterSteps " + num(steps) + " = " + bits(zoomAfterSteps(steps)) + " " +
                formatZoom(zoomAfterSteps(steps)));
  for (const double zoom : {0.005, 1e-20, 200.0, 199.995, -0.3, 1e300, 0.125, 2.675})
    t.push_back("ZoomStep " + bits(zoom) + " = " + bits(zoomStep(zoom, false)) + " " +
                bits(zoomStep(zoom, true)) + " " + formatZoom(zoom));
  Hash sweep;
  for (int steps = -35; steps <= 200; steps += 3)
    for (std::int32_t value = -5000; value <= 30000; value += 37)
      sweep.add(planCoord(steps, value, zoomAfterSteps(steps)));
  for (const double zoom : {0.005, 0.0123, 0.3, 1.25, 1.5625, 3.0517578125, 17.7, 200.0})
    for (std::int32_t value = -100000; value <= 100000; value += 91)
      sweep.add(planCoord(0, value, zoom));
  t.push_back("PlanCoord sweep = " + sweep.text());
  for (const auto& [value, scale] : nearWholeProducts(40, 1))
    t.push_back("PlanCoord near whole " + num(value) + " " + bits(scale) + " = " +
                num(planCoord(0, value, scale)));
  Hash near;
  for (const auto& [value, scale] : nearWholeProducts(20000, 2))
    near.add(planCoord(0, value, scale));
  t.push_back("PlanCoord near whole, 20000 more = " + near.text());

  // The printed page's scale and floor-2 offsets.
  for (const int steps : {0, 1, 5, -5, -25, -26, -35, 100, 1000})
    for (const std::int32_t shift : {0, 150, -10, 200000000}) {
      ViewState view;
      view.zoom = zoomAfterSteps(steps);
      view.shiftX = shift;
      view.shiftY = -shift;
      const PrintPlacement p = printPlacement(view);
      t.push_back("PrintPlacement " + num(steps) + " " + num(shift) + " = " + num(p.scale) + " " +
                  num(p.floor2X) + " " + num(p.floor2Y));
    }

  // The comma layout's reals: read into 80 bits, then x 100 and rounded, or stored in a double.
  const char* const reals[] = {
      "0.295", "-0.295", "0.125", "-0.125", "0.375", "-0.375", "0.135", "0.005", "-0.005",
      "2.675", "1.005", "0.5", "1.5", "2.5", "-2.5",
      "0.145", "1234.565", "3", "-0", "0", "  12.5  ", "+7.25", "1e2", "1.5E-3", ".5", "5.",
      "0.1", "0.30000000000000000001", "12345678901234567890123", "92233720368547758.07",
      "92233720368547758.08", "1e17", "1e4931", "1.18e4932", "1.19e4932", "1e-4950", "-1e-4950", "-1e-4940", "-0.0e-5000",
      "1e-5000", "1.7976931348623157e308", "1.7976931348623158e308", "1.79769313486231580793e308",
      "1.79769313486231580794e308", "2.4703282292062327e-324", "2.4703282292062328e-324",
      "4.9406564584124654e-324", "1e-310", "2.2250738585072011e-308", "0.000000000000000000001",
      "123.456e-7", "9007199254740993", "18446744073709551615", "18446744073709551617",
      "0.1e-30", "abc", "1.2.3", "1e", "", " ", "-",
  };
  for (const char* text : reals) {
    t.push_back("StrToFloat [" + std::string(text) + "] = " + orError([&] {
                  const Extended value = strToFloat(text);
                  return bits(value) + " x100 " +
                         orError([&] { return num(roundTimes100(value)); }) + " double " +
                         orError([&] { return bits(extendedToDouble(value)); });
                }));
  }

  // The line-per-value layout's reals: read straight into a double.
  const char* const tokens[] = {
      "0.1",  "-0",    "1e-310", "2.4e-324", "2.5e-324", "1e-400", "1e400", "-1e400",
      "1.7976931348623159e308", "123.456e2", "0.30000000000000004", "5e-324", "x1",
  };
  for (const char* token : tokens) {
    const std::string bytes = std::string(token) + "\n";
    t.push_back("ReadReal [" + std::string(token) + "] = " + orError([&] {
                  TextFile file = TextFile::fromBuffer(bytes);
                  return bits(file.readReal());
                }));
  }

  // Code page 932: every byte alone and every pair of bytes, and a few runs.
  Hash single, pairs;
  for (int a = 0; a < 256; ++a) {
    const char one[1] = {static_cast<char>(a)};
    single.add(cp932ToUtf8(std::string_view(one, 1)) + "|");
    for (int b = 0; b < 256; ++b) {
      const char two[2] = {static_cast<char>(a), static_cast<char>(b)};
      pairs.add(cp932ToUtf8(std::string_view(two, 2)) + "|");
    }
  }
  t.push_back("Cp932 single bytes = " + single.text());
  t.push_back("Cp932 pairs = " + pairs.text());
  for (const char* bytes : {"\x83\x76\x83\x8c\x83\x72\x83\x85\x81\x5b", "\xb6\xde\x80\xa0\xfd",
                            "\x87\x40\xed\x40\xfa\x40\x81", "\x81\x7f\x41\x82", "\x88\x9f\xea\xa4"})
    t.push_back("Cp932 " + hex(bytes) + " = " + cp932ToUtf8(bytes));
  return t;
}

} // namespace madorin
