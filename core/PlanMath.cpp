#include "PlanMath.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <version>

#include "Extended.h"

namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t Clamp32(std::int64_t Value) {
  if (Value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (Value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(Value);
}

std::int32_t Clamp32(const TExtended& Value) {
  if (ExtIsNaN(Value))
    return 0;
  if (Value >= Int32Max)
    return Int32Max;
  if (Value <= Int32Min)
    return Int32Min;
  return static_cast<std::int32_t>(ExtToInt64(Value));
}

} // namespace

std::int32_t PlanCoord(std::int32_t Offset, std::int32_t Value, double Scale) {
#ifdef MADORIN_NATIVE_EXTENDED
  const TExtended Product = TExtended(Value) * Scale;
  std::int64_t Cut = 0;
  if (Product >= Int32Max)
    Cut = Int32Max;
  else if (Product <= Int32Min)
    Cut = Int32Min;
  else if (!ExtIsNaN(Product))
    Cut = ExtToInt64(Product); // converting cuts toward zero
#else
  const std::int64_t Cut = ExtTruncProduct(Value, Scale);
#endif
  return Clamp32(Offset + Cut);
}

std::int32_t AddOffsets(std::int32_t A, std::int32_t B) {
  return Clamp32(static_cast<std::int64_t>(A) + B);
}

double ZoomStep(double Zoom, bool Out) {
  static const TExtended Step = TExtended(1) / 100; // correctly rounded, as the literal 0.01L
  const TExtended Next = Out ? Zoom - Step : Zoom + Step;
  return ExtToDouble(Next);
}

double ZoomAfterSteps(std::int32_t Steps) {
  double Zoom = StartZoom;
  for (std::int64_t I = 0; I < Steps; ++I)
    Zoom = ZoomStep(Zoom, false);
  for (std::int64_t I = 0; I > Steps; --I)
    Zoom = ZoomStep(Zoom, true);
  return Zoom;
}

std::string FormatZoom(double Zoom) {
  char Text[400]; // room for the largest double in fixed notation
#if __cpp_lib_to_chars >= 201611L
  const auto End = std::to_chars(Text, Text + sizeof Text, Zoom, std::chars_format::fixed, 2).ptr;
  std::string Result(Text, End);
#else
  // Without floating-point to_chars (WebAssembly's C++ library): printf rounds the exact
  // binary value to two decimals as well, ties to even, and the C locale keeps the ".".
  const int Length = std::snprintf(Text, sizeof Text, "%.2f", Zoom);
  std::string Result(Text, Length > 0 ? static_cast<std::size_t>(Length) : 0);
#endif
  // A tiny negative zoom shows as 0.00, not -0.00.
  if (!Result.empty() && Result[0] == '-' &&
      Result.find_first_of("123456789") == std::string::npos)
    Result.erase(0, 1);
  return Result;
}

TPrintPlacement PrintPlacement(const TViewState& View) {
  TPrintPlacement P;
  P.Floor2Y = Clamp32(TExtended(19) * View.ShiftY);
  P.Floor2X = Clamp32(TExtended(19) * View.ShiftX);
  P.Scale = Clamp32(ExtTrunc(TExtended(20) * View.Zoom));
  return P;
}
