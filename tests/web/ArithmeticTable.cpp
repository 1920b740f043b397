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

namespace {

std::string Bits(double Value) {
  std::uint64_t B = 0;
  std::memcpy(&B, &Value, sizeof B);
  char Text[24];
  std::snprintf(Text, sizeof Text, "%016" PRIx64, B);
  return Text;
}

// An extended value exactly, as the double nearest to it and the double nearest to the rest.
// Below the doubles' range only the sign shows: the software type has no subnormal values
// there (they become zero), and every use of such a value gives zero as the processor does.
std::string Bits(const TExtended& Value) {
  const double High = ExtToDouble(Value);
  if (!std::isfinite(High) || High == 0)
    return Bits(High);
  return Bits(High) + "+" + Bits(ExtToDouble(Value - High));
}

std::string Num(std::int64_t Value) { return std::to_string(Value); }

std::string Hex(std::string_view Bytes) {
  std::string Out;
  char Two[4];
  for (const char C : Bytes) {
    std::snprintf(Two, sizeof Two, "%02x", static_cast<unsigned char>(C));
    Out += Two;
  }
  return Out;
}

// FNV-1a over many results, for sweeps too long to list.
struct THash {
  std::uint64_t H = 1469598103934665603ULL;
  void Add(std::string_view Bytes) {
    for (const char C : Bytes)
      H = (H ^ static_cast<unsigned char>(C)) * 1099511628211ULL;
  }
  void Add(std::int64_t Value) { Add(Num(Value) + ";"); }
  std::string Text() const {
    char T[24];
    std::snprintf(T, sizeof T, "%016" PRIx64, H);
    return T;
  }
};

} // namespace

std::vector<std::pair<std::int32_t, double>> NearWholeProducts(int Count, std::uint64_t Seed) {
  // Mersenne twister's raw outputs are the same with every standard library.
  std::mt19937_64 Random(Seed);
  std::vector<std::pair<std::int32_t, double>> Out;
  while (static_cast<int>(Out.size()) < Count) {
    // An odd V of B bits times a 53-bit M: B + 53 bits, of which 64 are kept; Half is half a unit
    // of the last kept bit. M's low K bits make V x M = -D modulo 2^K, so the product lies D
    // below a multiple of 2^K, which is a whole number once scaled by 2^-K.
    const int B = 3 + static_cast<int>(Random() % 29);
    const std::uint64_t V = (Random() >> (64 - B)) | 1 | (std::uint64_t{1} << (B - 1));
    const int WholeBits = 1 + static_cast<int>(Random() % 30);
    const int K = B + 53 - WholeBits;
    if (K > 52 || B + 53 <= 65)
      continue;
    const std::uint64_t Half = std::uint64_t{1} << (B + 53 - 65);
    const std::uint64_t D = Random() % 4 == 0 ? Half : 1 + Random() % Half;
    std::uint64_t Inverse = V; // Newton's iteration for V^-1 modulo 2^64
    for (int I = 0; I < 6; ++I)
      Inverse *= 2 - V * Inverse;
    const std::uint64_t Mask = (std::uint64_t{1} << K) - 1;
    const std::uint64_t Low = (0 - D) * Inverse & Mask;
    const std::uint64_t M = (std::uint64_t{1} << 52) | (Random() & ((std::uint64_t{1} << 52) - 1) & ~Mask) | Low;
    const double Scale = std::ldexp(static_cast<double>(M), -K);
    const auto Value = static_cast<std::int32_t>(V);
    Out.emplace_back(Random() % 2 ? -Value : Value, Scale);
  }
  return Out;
}

namespace {

template <class F> std::string OrError(F Compute) {
  try {
    return Compute();
  } catch (const EMadorinError& E) {
    return std::string("error ") + E.what();
  }
}

} // namespace

std::vector<std::string> ArithmeticTable() {
  std::vector<std::string> T;
  const double Inf = std::numeric_limits<double>::infinity();
  const double NaN = std::numeric_limits<double>::quiet_NaN();

  // Device coordinates: offset + trunc(value x zoom) in 80 bits.
  const struct {
    std::int32_t Offset, Value;
    double Scale;
  } Coords[] = {
      {0, 900, 0.3},        {0, 1000, 0.3},       {0, -1000, 0.3},     {150, 900, 0.3},
      {0, 10, 0.1},         {0, 3, 0.7},          {0, 49, 0.35},       {0, 100, 0.29},
      {0, 2147483647, 0.3}, {0, -2147483647 - 1, 0.3}, {2147483647, 1, 1.0}, {0, 5, 1e300},
      {0, -5, 1e300},       {0, 5, Inf},          {0, 5, NaN},         {7, 0, NaN},
      {0, 12345, 200.0},    {0, 12345, 0.005},    {-3, 77, -0.32},     {0, 1, 4.9e-324},
  };
  for (const auto& C : Coords)
    T.push_back("PlanCoord " + Num(C.Offset) + " " + Num(C.Value) + " " + Bits(C.Scale) + " = " +
                Num(PlanCoord(C.Offset, C.Value, C.Scale)));

  // The zoom chain of the presses, and where it takes a grid of coordinates.
  for (int Steps = -40; Steps <= 40; ++Steps)
    T.push_back("ZoomAfterSteps " + Num(Steps) + " = " + Bits(ZoomAfterSteps(Steps)) + " " +
                FormatZoom(ZoomAfterSteps(Steps)));
  for (const double Zoom : {0.005, 1e-20, 200.0, 199.995, -0.3, 1e300, 0.125, 2.675})
    T.push_back("ZoomStep " + Bits(Zoom) + " = " + Bits(ZoomStep(Zoom, false)) + " " +
                Bits(ZoomStep(Zoom, true)) + " " + FormatZoom(Zoom));
  THash Sweep;
  for (int Steps = -35; Steps <= 200; Steps += 3)
    for (std::int32_t Value = -5000; Value <= 30000; Value += 37)
      Sweep.Add(PlanCoord(Steps, Value, ZoomAfterSteps(Steps)));
  for (const double Zoom : {0.005, 0.0123, 0.3, 1.25, 1.5625, 3.0517578125, 17.7, 200.0})
    for (std::int32_t Value = -100000; Value <= 100000; Value += 91)
      Sweep.Add(PlanCoord(0, Value, Zoom));
  T.push_back("PlanCoord sweep = " + Sweep.Text());
  for (const auto& [Value, Scale] : NearWholeProducts(40, 1))
    T.push_back("PlanCoord near whole " + Num(Value) + " " + Bits(Scale) + " = " +
                Num(PlanCoord(0, Value, Scale)));
  THash Near;
  for (const auto& [Value, Scale] : NearWholeProducts(20000, 2))
    Near.Add(PlanCoord(0, Value, Scale));
  T.push_back("PlanCoord near whole, 20000 more = " + Near.Text());

  // The printed page's scale and floor-2 offsets.
  for (const int Steps : {0, 1, 5, -5, -25, -26, -35, 100, 1000})
    for (const std::int32_t Shift : {0, 150, -10, 200000000}) {
      TViewState View;
      View.Zoom = ZoomAfterSteps(Steps);
      View.ShiftX = Shift;
      View.ShiftY = -Shift;
      const TPrintPlacement P = PrintPlacement(View);
      T.push_back("PrintPlacement " + Num(Steps) + " " + Num(Shift) + " = " + Num(P.Scale) + " " +
                  Num(P.Floor2X) + " " + Num(P.Floor2Y));
    }

  // The comma layout's reals: read into 80 bits, then x 100 and rounded, or stored in a double.
  const char* const Reals[] = {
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
  for (const char* Text : Reals) {
    T.push_back("StrToFloat [" + std::string(Text) + "] = " + OrError([&] {
                  const TExtended Value = StrToFloat(Text);
                  return Bits(Value) + " x100 " +
                         OrError([&] { return Num(RoundTimes100(Value)); }) + " double " +
                         OrError([&] { return Bits(ExtendedToDouble(Value)); });
                }));
  }

  // The line-per-value layout's reals: read straight into a double.
  const char* const Tokens[] = {
      "0.1",  "-0",    "1e-310", "2.4e-324", "2.5e-324", "1e-400", "1e400", "-1e400",
      "1.7976931348623159e308", "123.456e2", "0.30000000000000004", "5e-324", "x1",
  };
  for (const char* Token : Tokens) {
    const std::string Bytes = std::string(Token) + "\n";
    T.push_back("ReadReal [" + std::string(Token) + "] = " + OrError([&] {
                  TTextFile File = TTextFile::FromBuffer(Bytes);
                  return Bits(File.ReadReal());
                }));
  }

  // Code page 932: every byte alone and every pair of bytes, and a few runs.
  THash Single, Pairs;
  for (int A = 0; A < 256; ++A) {
    const char One[1] = {static_cast<char>(A)};
    Single.Add(Cp932ToUtf8(std::string_view(One, 1)) + "|");
    for (int B = 0; B < 256; ++B) {
      const char Two[2] = {static_cast<char>(A), static_cast<char>(B)};
      Pairs.Add(Cp932ToUtf8(std::string_view(Two, 2)) + "|");
    }
  }
  T.push_back("Cp932 single bytes = " + Single.Text());
  T.push_back("Cp932 pairs = " + Pairs.Text());
  for (const char* Bytes : {"\x83\x76\x83\x8c\x83\x72\x83\x85\x81\x5b", "\xb6\xde\x80\xa0\xfd",
                            "\x87\x40\xed\x40\xfa\x40\x81", "\x81\x7f\x41\x82", "\x88\x9f\xea\xa4"})
    T.push_back("Cp932 " + Hex(Bytes) + " = " + Cp932ToUtf8(Bytes));
  return T;
}
