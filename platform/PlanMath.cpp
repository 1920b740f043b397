/*
 * Does the plan's coordinate and zoom arithmetic in wider types than it returns. Coordinates and
 * print values are computed in long double or 64-bit integers, cut toward zero and clamped to 32
 * bits, so large inputs stop at the limits and do not wrap. Zoom steps are rounded back to double
 * one by one.
 */
#include "PlanMath.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr long double Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr long double Int32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t Clamp32(std::int64_t Value) {
  if (Value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (Value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(Value);
}

std::int32_t Clamp32(long double Value) {
  // Only NaN differs from itself. It would pass both range checks below and reach a cast that is
  // undefined for it.
  if (!(Value == Value))
    return 0;
  if (Value >= Int32Max)
    return std::numeric_limits<std::int32_t>::max();
  if (Value <= Int32Min)
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(Value);
}

} // namespace

std::int32_t PlanCoord(std::int32_t Offset, std::int32_t Value, double Scale) {
  static_assert(std::numeric_limits<long double>::digits >= 64,
                "the mapping needs the 64-bit significand of 80-bit reals");
  // Widened before multiplying, because rounding to a double first could change the cut: Value 10
  // at Scale 0.7 gives just under 7 here and cuts to 6, while a double product would be 7.
  const long double Product = static_cast<long double>(Value) * Scale;
  // A NaN product fails every comparison below and leaves this at 0, so the result is Offset.
  std::int64_t Cut = 0;
  if (Product >= Int32Max)
    Cut = std::numeric_limits<std::int32_t>::max();
  else if (Product <= Int32Min)
    Cut = std::numeric_limits<std::int32_t>::min();
  else if (Product == Product)
    Cut = static_cast<std::int64_t>(Product); // converting cuts toward zero
  return Clamp32(Offset + Cut);
}

std::int32_t AddOffsets(std::int32_t A, std::int32_t B) {
  return Clamp32(static_cast<std::int64_t>(A) + B);
}

double ZoomStep(double Zoom, bool Out) {
  constexpr long double Step = 0.01L;
  const long double Next = Out ? Zoom - Step : Zoom + Step;
  return static_cast<double>(Next);
}

double ZoomAfterSteps(std::int32_t Steps) {
  double Zoom = StartZoom;
  // Stepping one at a time repeats the rounding of each ZoomStep; a single multiplication by Steps
  // could differ in the last bits.
  for (std::int64_t I = 0; I < Steps; ++I)
    Zoom = ZoomStep(Zoom, false);
  for (std::int64_t I = 0; I > Steps; --I)
    Zoom = ZoomStep(Zoom, true);
  return Zoom;
}

std::string FormatZoom(double Zoom) {
  char Text[400]; // room for the largest double in fixed notation
  // to_chars ignores the locale and writes no terminator, so the returned pointer marks the end.
  const auto End = std::to_chars(Text, Text + sizeof Text, Zoom, std::chars_format::fixed, 2).ptr;
  std::string Result(Text, End);
  // A tiny negative zoom shows as 0.00, not -0.00.
  if (!Result.empty() && Result[0] == '-' &&
      Result.find_first_of("123456789") == std::string::npos)
    Result.erase(0, 1);
  return Result;
}

TPrintPlacement PrintPlacement(const TViewState& View) {
  TPrintPlacement P;
  P.Floor2Y = Clamp32(19.0L * View.ShiftY);
  P.Floor2X = Clamp32(19.0L * View.ShiftX);
  // Zoom 1.28 gives 25.6 and so a Scale of 25.
  P.Scale = Clamp32(std::trunc(20.0L * static_cast<long double>(View.Zoom)));
  return P;
}
