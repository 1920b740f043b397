#include "MatchMask.h"

#include <cstddef>

namespace madorin {

namespace {

// Does the star-free Segment match Name at Pos, '?' standing for any byte?
bool segmentAt(std::string_view name, std::size_t pos, std::string_view segment) {
  if (pos > name.size() || name.size() - pos < segment.size())
    return false;
  for (std::size_t k = 0; k < segment.size(); ++k)
    if (segment[k] != '?' && segment[k] != name[pos + k])
      return false;
  return true;
}

} // namespace

// The mask splits at its stars into segments. The first is tied to the start of the name and
// the last to its end; each one between may float, and taking its leftmost place is never
// wrong, because it leaves the most room to the segments after it. So no choice is ever undone.
bool matchMask(std::string_view name, std::string_view mask) {
  const std::size_t firstStar = mask.find('*');
  if (firstStar == std::string_view::npos)
    return name.size() == mask.size() && segmentAt(name, 0, mask);

  const std::size_t lastStar = mask.rfind('*');
  const std::string_view head = mask.substr(0, firstStar);
  const std::string_view tail = mask.substr(lastStar + 1);
  if (name.size() < head.size() + tail.size())
    return false;
  const std::size_t end = name.size() - tail.size(); // the middle segments live before End
  if (!segmentAt(name, 0, head) || !segmentAt(name, end, tail))
    return false;

  std::size_t pos = head.size();
  std::string_view middle = mask.substr(firstStar + 1, lastStar - firstStar);
  while (!middle.empty()) {
    const std::size_t star = middle.find('*'); // Middle ends in a star, so there is one
    const std::string_view segment = middle.substr(0, star);
    middle.remove_prefix(star + 1);
    if (segment.empty())
      continue;
    while (pos + segment.size() <= end && !segmentAt(name, pos, segment))
      ++pos;
    if (pos + segment.size() > end)
      return false;
    pos += segment.size();
  }
  return true;
}

} // namespace madorin
