// The drop mask matcher against the textbook table of which name prefixes match which mask
// prefixes. Input: the mask's length, the mask, then the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "MatchMask.h"

namespace madorin {

namespace {

// Fits[i][j]: the first i bytes of Name match the first j bytes of Mask.
bool refMatch(std::string_view name, std::string_view mask) {
  const std::size_t w = mask.size() + 1;
  std::vector<std::uint8_t> fits((name.size() + 1) * w, 0);
  const auto at = [&](std::size_t i, std::size_t j) -> std::uint8_t& { return fits[i * w + j]; };
  at(0, 0) = 1;
  for (std::size_t j = 1; j <= mask.size(); ++j)
    at(0, j) = mask[j - 1] == '*' && at(0, j - 1) ? 1 : 0;
  for (std::size_t i = 1; i <= name.size(); ++i)
    for (std::size_t j = 1; j <= mask.size(); ++j) {
      const char c = mask[j - 1];
      if (c == '*')
        at(i, j) = at(i, j - 1) || at(i - 1, j) ? 1 : 0; // the star takes nothing, or one byte more
      else
        at(i, j) = (c == '?' || c == name[i - 1]) && at(i - 1, j - 1) ? 1 : 0;
    }
  return at(name.size(), mask.size());
}

} // namespace

} // namespace madorin

using namespace madorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t maskLen = std::min<std::size_t>(data[0] % 64, in.size());
  const std::string_view mask = in.substr(0, maskLen);
  const std::string_view name = in.substr(maskLen);
  const bool got = matchMask(name, mask);
  FUZZ_CHECK(got == refMatch(name, mask),
             "MatchMask(" + printable(name) + ", " + printable(mask) + ") = " + (got ? "true" : "false"));
  // The window's own mask, on the same name.
  FUZZ_CHECK(matchMask(name, "*mzd*") == (name.find("mzd") != std::string_view::npos),
             "the drop mask on " + printable(name));
  return 0;
}
