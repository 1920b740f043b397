#include "MatchMask.h"

#include <cstddef>

namespace {

// Does the star-free Segment match Name at Pos, '?' standing for any byte?
bool SegmentAt(std::string_view Name, std::size_t Pos, std::string_view Segment) {
  if (Pos > Name.size() || Name.size() - Pos < Segment.size())
    return false;
  for (std::size_t K = 0; K < Segment.size(); ++K)
    if (Segment[K] != '?' && Segment[K] != Name[Pos + K])
      return false;
  return true;
}

} // namespace

// The mask splits at its stars into segments. The first is tied to the start of the name and
// the last to its end; each one between may float, and taking its leftmost place is never
// wrong, because it leaves the most room to the segments after it. So no choice is ever undone.
bool MatchMask(std::string_view Name, std::string_view Mask) {
  const std::size_t FirstStar = Mask.find('*');
  if (FirstStar == std::string_view::npos)
    return Name.size() == Mask.size() && SegmentAt(Name, 0, Mask);

  const std::size_t LastStar = Mask.rfind('*');
  const std::string_view Head = Mask.substr(0, FirstStar);
  const std::string_view Tail = Mask.substr(LastStar + 1);
  if (Name.size() < Head.size() + Tail.size())
    return false;
  const std::size_t End = Name.size() - Tail.size(); // the middle segments live before End
  if (!SegmentAt(Name, 0, Head) || !SegmentAt(Name, End, Tail))
    return false;

  std::size_t Pos = Head.size();
  std::string_view Middle = Mask.substr(FirstStar + 1, LastStar - FirstStar);
  while (!Middle.empty()) {
    const std::size_t Star = Middle.find('*'); // Middle ends in a star, so there is one
    const std::string_view Segment = Middle.substr(0, Star);
    Middle.remove_prefix(Star + 1);
    if (Segment.empty())
      continue;
    while (Pos + Segment.size() <= End && !SegmentAt(Name, Pos, Segment))
      ++Pos;
    if (Pos + Segment.size() > End)
      return false;
    Pos += Segment.size();
  }
  return true;
}
