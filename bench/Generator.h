#pragma once
// Deterministic large line-per-value drawings for the benchmarks: a housing estate of
// timber houses on the 91 cm grid, walls cut into short segments, rooms, member rows.
#include <cstdint>
#include <string>

namespace madorin {

// Writes a "$headerpas" drawing of about TargetBytes bytes to FileName; returns its size.
// The same arguments always give the same bytes. Throws std::runtime_error on I/O failure.
std::uint64_t generateDrawing(const std::string& fileName, std::uint64_t targetBytes,
                              std::uint32_t seed = 1);

// Writes a comma-separated drawing at that layout's limits to FileName: 32,768 line records
// on each floor line (floor 1 reads all of them, floor 2 the 32,766 its count can ask for) and
// 32,767 member rows, some values in double quotes. Returns its size; deterministic as above.
std::uint64_t generateCommaDrawing(const std::string& fileName, std::uint32_t seed = 1);

} // namespace madorin
