// The areas of one drawing in one fresh process: the load and the computation of every room,
// floor, the total and the building area, each as wall and CPU time, then per group the rooms
// and the areas in drawing units squared (the figures bench/areas.sh sets beside GEOS's).
//   Usage: bench_areas_run FILE [CROSSING_BUDGET]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Drawing.h"
#include "ProcessClock.h"
#include "PlanAreas.h"

using namespace madorin;
using madorin::bench::Moment;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("Usage: bench_areas_run FILE [CROSSING_BUDGET]\n", stderr);
    return 2;
  }
  AreaOptions options;
  if (argc == 3) options.crossingBudget = std::strtoull(argv[2], nullptr, 10);
  const Moment start;
  auto drawing = std::make_unique<Drawing>();
  const LoadResult loaded = drawing->load(argv[1]);
  const Moment afterLoad;
  const PlanAreas areas = computePlanAreas(*drawing, options);
  const Moment afterAreas;
  bench::printPhase("load", start, afterLoad, "\n");
  bench::printPhase("areas", afterLoad, afterAreas, "\n");
  std::printf("crossings %llu\n", static_cast<unsigned long long>(areas.crossings));
  if (areas.status != AreaStatus::Done) {
    std::fprintf(stderr, "bench_areas_run: stopped at the budget of %llu crossings\n",
                 static_cast<unsigned long long>(areas.crossingBudget));
    return 1;
  }
  for (const FloorAreas& floor : areas.groups)
    std::printf("%s rooms %zu area %.6f cut %s m2\n", areaGroupName(floor.group), floor.rooms.size(),
                floor.area.squareUnits, hundredthsText(floor.area.cut(AreaUnit::Centimetre)).c_str());
  std::printf("total %.6f building %.6f\n", areas.totalSquareUnits, areas.building.squareUnits);
  return loaded.ok() ? 0 : 1;
}
