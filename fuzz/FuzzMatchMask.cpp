// The drop mask matcher against the textbook table of which name prefixes match which mask
// prefixes. Input: the mask's length, the mask, then the name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "MatchMask.h"

namespace {

// Fits[i][j]: the first i bytes of Name match the first j bytes of Mask.
bool RefMatch(std::string_view Name, std::string_view Mask) {
  const std::size_t W = Mask.size() + 1;
  std::vector<std::uint8_t> Fits((Name.size() + 1) * W, 0);
  const auto At = [&](std::size_t I, std::size_t J) -> std::uint8_t& { return Fits[I * W + J]; };
  At(0, 0) = 1;
  for (std::size_t J = 1; J <= Mask.size(); ++J)
    At(0, J) = Mask[J - 1] == '*' && At(0, J - 1) ? 1 : 0;
  for (std::size_t I = 1; I <= Name.size(); ++I)
    for (std::size_t J = 1; J <= Mask.size(); ++J) {
      const char C = Mask[J - 1];
      if (C == '*')
        At(I, J) = At(I, J - 1) || At(I - 1, J) ? 1 : 0; // the star takes nothing, or one byte more
      else
        At(I, J) = (C == '?' || C == Name[I - 1]) && At(I - 1, J - 1) ? 1 : 0;
    }
  return At(Name.size(), Mask.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0)
    return 0;
  const std::string_view In(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const std::size_t MaskLen = std::min<std::size_t>(Data[0] % 64, In.size());
  const std::string_view Mask = In.substr(0, MaskLen);
  const std::string_view Name = In.substr(MaskLen);
  const bool Got = MatchMask(Name, Mask);
  FUZZ_CHECK(Got == RefMatch(Name, Mask),
             "MatchMask(" + Printable(Name) + ", " + Printable(Mask) + ") = " + (Got ? "true" : "false"));
  // The window's own mask, on the same name.
  FUZZ_CHECK(MatchMask(Name, "*mzd*") == (Name.find("mzd") != std::string_view::npos),
             "the drop mask on " + Printable(Name));
  return 0;
}
