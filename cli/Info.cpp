// madorin --info FILE: what a file holds, in a few lines a person reads.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "Cp932.h"
#include "BatchLoad.h"
#include "FloorCompare.h"
#include "GroupedDigits.h"
#include "Modes.h"
#include "Drawing.h"

namespace madorin {

namespace {

std::string real(double value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::string layoutName(const std::string& fileName, FileLayout layout) {
  if (fileName.empty())
    return "none (empty file name)";
  switch (layout) {
  case FileLayout::None: return "unreadable";
  case FileLayout::LinePerValue: return "line-per-value, full variant ($headerpas)";
  case FileLayout::LinePerValueShort: return "line-per-value, short variant ($headerpasp)";
  case FileLayout::Comma: return "comma-separated (\"$heder\")";
  case FileLayout::Comma2: return "comma-separated (\"$heder2\")";
  case FileLayout::Refused: return "not a drawing";
  }
  return "unreadable";
}

// Below this many lines a list goes back in well under a millisecond.
constexpr std::size_t ReleaseApartFrom = std::size_t{1} << 18;

void printCount(const char* name, std::size_t count) { std::printf("  %-12s %zu\n", name, count); }

// The floor comparison reads only the floor-1 and floor-2 lines: the other lists, printed as
// counts by then, give their memory back first, so that the comparison's index takes the room
// they held and the run's peak stays that of the load.
void releaseAllButFloorLines(Drawing& drawing) {
  for (std::vector<Line>* list : {&drawing.Lines3F, &drawing.SubLines1F})
    std::vector<Line>().swap(*list);
  for (std::vector<ColorRect>* list : {&drawing.Rects1F, &drawing.Rects2F, &drawing.Rects3F})
    std::vector<ColorRect>().swap(*list);
  drawing.CurBuza = {};
  for (std::vector<Buza>* list : {&drawing.Buzas1, &drawing.Buzas2, &drawing.Buzas3, &drawing.ShortBuzas1,
                                  &drawing.ShortBuzas2, &drawing.ShortBuzas3})
    std::vector<Buza>().swap(*list);
}

// The floor lists are the most of a large drawing's memory, and giving them back walks every
// line (a note may own memory): the two lists go back side by side where a thread is to be had.
void releaseFloorLines(Drawing& drawing) {
  std::thread other;
  if (drawing.Lines2F.size() >= ReleaseApartFrom && std::thread::hardware_concurrency() > 1) {
    try {
      other = std::thread([&drawing] { std::vector<Line>().swap(drawing.Lines2F); });
    } catch (const std::system_error&) {
      // No thread: both go back here.
    }
  }
  std::vector<Line>().swap(drawing.Lines1F);
  if (other.joinable())
    other.join();
  std::vector<Line>().swap(drawing.Lines2F);
}

} // namespace

int runInfo(const Args& args) {
  if (args.size() != 1) {
    std::fputs("Usage: madorin --info FILE\n", stderr);
    return 2;
  }
  const std::string& fileName = args[0];
  Drawing drawing;
  // The comparison's first pass over floor 1 is made while the rest of a large file is still
  // being read, by the thread that read floor 1 and would otherwise wait.
  LoadSource source = LoadSource::file(fileName);
  LowerLinesAhead floor1Ahead;
  source.whileReadingAhead = [&floor1Ahead](const std::vector<Line>& lines1F) {
    floor1Ahead = LowerLinesAhead::of(lines1F);
  };
  const LoadResult result = drawing.load(source);

  std::printf("File:        %s\n", fileName.c_str());
  std::printf("Layout:      %s\n", layoutName(fileName, result.layout).c_str());
  std::printf("Dim1, Dim2:  %d, %d\n", drawing.Dim1, drawing.Dim2);
  std::printf("HdrInt:      %d %d %d %d %d %d\n", drawing.HdrInt1, drawing.HdrInt2, drawing.HdrInt3,
              drawing.HdrInt4, drawing.HdrInt5, drawing.HdrInt6);
  std::printf("HdrNum:      %s, %s\n", real(drawing.HdrNum1).c_str(), real(drawing.HdrNum2).c_str());
  std::printf("Titles:\n");
  for (std::size_t i = 0; i < drawing.Titles.size(); ++i)
    std::printf("  %zu  %s\n", i + 1, cp932ToUtf8(drawing.Titles[i]).c_str());
  std::printf("Records:\n");
  printCount("Lines1F", drawing.Lines1F.size());
  printCount("Lines2F", drawing.Lines2F.size());
  printCount("Lines3F", drawing.Lines3F.size());
  printCount("SubLines1F", drawing.SubLines1F.size());
  printCount("Rects1F", drawing.Rects1F.size());
  printCount("Rects2F", drawing.Rects2F.size());
  printCount("Rects3F", drawing.Rects3F.size());
  printCount("Buzas1", drawing.Buzas1.size());
  printCount("Buzas2", drawing.Buzas2.size());
  printCount("Buzas3", drawing.Buzas3.size());
  printCount("ShortBuzas1", drawing.ShortBuzas1.size());
  printCount("ShortBuzas2", drawing.ShortBuzas2.size());
  printCount("ShortBuzas3", drawing.ShortBuzas3.size());
  const auto& c = drawing.ColorCounts;
  std::printf("ColorCounts: red %d, blue %d, green %d, maroon %d, navy %d, olive %d\n", c[0], c[1],
              c[2], c[3], c[4], c[5]);
  // Only a file that was read can be whole or not.
  if (!result.rejected() && result.complete)
    std::printf("Complete:    yes\n");
  else if (!result.rejected())
    std::printf("Complete:    no, the file ends at line %s in %s\n", groupedDigits(result.endLine).c_str(),
                madorin::filePartName(result.endPart));
  releaseAllButFloorLines(drawing);
  std::printf("%s\n", madorin::floorsCompared(drawing, std::move(floor1Ahead)).c_str());
  std::fflush(stdout);
  releaseFloorLines(drawing);

  // The Complete line says it already: stderr only hears of a refusal, an error, or --strict.
  if (!result.ok() || (!result.complete && madorin::strictLoads()))
    return madorin::reportLoad(fileName, result) ? 0 : 1;
  return 0;
}

} // namespace madorin
