#pragma once
// The drop mask test: does a dropped name match a wildcard mask? Pure C++ so the fuzzers and
// the tests use the very function the window calls.
#include <string_view>

namespace madorin {

// True when Name matches Mask. Both are byte strings compared byte by byte, case-sensitive
// (double-byte characters are not treated apart): '*' takes any run of bytes, the empty run
// included, '?' exactly one byte, every other byte itself. Time is linear in the name for a
// given mask (length(Name) x length(Mask) at worst); there is no backtracking beyond one star.
bool matchMask(std::string_view name, std::string_view mask);

} // namespace madorin
