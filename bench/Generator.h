#pragma once
// Deterministic large line-per-value drawings for the benchmarks: a housing estate of
// timber houses on the 91 cm grid, walls cut into short segments, rooms, member rows.
#include <cstdint>
#include <string>

// Writes a "$headerpas" drawing of about TargetBytes bytes to FileName; returns its size.
// The same arguments always give the same bytes. Throws std::runtime_error on I/O failure.
std::uint64_t GenerateDrawing(const std::string& FileName, std::uint64_t TargetBytes,
                              std::uint32_t Seed = 1);
