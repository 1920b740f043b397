#pragma once
// A random plan style for the property tests of the pictures: the default a third of the
// time, else every choice drawn.
#include "PlanStyle.h"
#include "SeededRandom.h"

namespace madorin::test {

inline PlanStyle randomPlanStyle(SeededRandom& r) {
  PlanStyle style;
  if (r.below(3) == 0)
    return style;
  style.floor3 = r.below(2);
  style.subLines = r.below(2);
  style.rectangles = r.below(4) != 0;
  style.layout = static_cast<FloorLayout>(r.below(4));
  style.floorColours = r.below(2);
  style.labels = r.below(2);
  style.titles = r.below(3) == 0;
  style.legend = r.below(3) == 0;
  return style;
}

} // namespace madorin::test
