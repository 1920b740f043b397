#pragma once
// The exact arithmetic of drawings and their pictures as a table of text lines ("what = result"),
// computed by the code under test. The desktop (x87) and the WebAssembly build (software 80-bit
// type, code page table) must give the same lines: both are compared with one committed file.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace madorin {

std::vector<std::string> arithmeticTable();

// Coordinates and scales whose exact product lies just below a whole number, closer than the
// extended type's half unit, or exactly half a unit away: rounding to 64 bits decides the cut.
std::vector<std::pair<std::int32_t, double>> nearWholeProducts(int count, std::uint64_t seed);

} // namespace madorin
