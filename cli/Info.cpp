// madorin --info FILE: what a file holds, in a few lines a person reads.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CommandLine.h"
#include "Cp932.h"
#include "BatchLoad.h"
#include "FloorCompare.h"
#include "Modes.h"
#include "Drawing.h"
#include "Modes.h"

namespace {

std::string Real(double Value) {
  char Buffer[64];
  const auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return std::string(Buffer, R.ptr);
}

std::string LayoutName(const std::string& FileName, TFileLayout Layout) {
  if (FileName.empty())
    return "none (empty file name)";
  switch (Layout) {
  case TFileLayout::None: return "unreadable";
  case TFileLayout::LinePerValue: return "line-per-value, full variant ($headerpas)";
  case TFileLayout::LinePerValueShort: return "line-per-value, short variant ($headerpasp)";
  case TFileLayout::Comma: return "comma-separated (\"$heder\")";
  case TFileLayout::Comma2: return "comma-separated (\"$heder2\")";
  case TFileLayout::Refused: return "not a drawing";
  }
  return "unreadable";
}

// 124,000: as the notices write line numbers.
std::string Grouped(std::uint64_t Value) {
  std::string Digits = std::to_string(Value);
  for (std::size_t At = Digits.size(); At > 3; At -= 3)
    Digits.insert(At - 3, ",");
  return Digits;
}

void PrintCount(const char* Name, std::size_t Count) { std::printf("  %-12s %zu\n", Name, Count); }

} // namespace

int RunInfo(const TArgs& Args) {
  if (Args.size() != 1) {
    std::fputs("Usage: madorin --info FILE\n", stderr);
    return 2;
  }
  const std::string& FileName = Args[0];
  TDrawing Drawing;
  const TLoadResult Result = Drawing.Load(FileName);

  std::printf("File:        %s\n", FileName.c_str());
  std::printf("Layout:      %s\n", LayoutName(FileName, Result.Layout).c_str());
  std::printf("Dim1, Dim2:  %d, %d\n", Drawing.Dim1, Drawing.Dim2);
  std::printf("HdrInt:      %d %d %d %d %d %d\n", Drawing.HdrInt1, Drawing.HdrInt2, Drawing.HdrInt3,
              Drawing.HdrInt4, Drawing.HdrInt5, Drawing.HdrInt6);
  std::printf("HdrNum:      %s, %s\n", Real(Drawing.HdrNum1).c_str(), Real(Drawing.HdrNum2).c_str());
  std::printf("Titles:\n");
  for (std::size_t I = 0; I < Drawing.Titles.size(); ++I)
    std::printf("  %zu  %s\n", I + 1, Cp932ToUtf8(Drawing.Titles[I]).c_str());
  std::printf("Records:\n");
  PrintCount("Lines1F", Drawing.Lines1F.size());
  PrintCount("Lines2F", Drawing.Lines2F.size());
  PrintCount("Lines3F", Drawing.Lines3F.size());
  PrintCount("SubLines1F", Drawing.SubLines1F.size());
  PrintCount("Rects1F", Drawing.Rects1F.size());
  PrintCount("Rects2F", Drawing.Rects2F.size());
  PrintCount("Rects3F", Drawing.Rects3F.size());
  PrintCount("Buzas1", Drawing.Buzas1.size());
  PrintCount("Buzas2", Drawing.Buzas2.size());
  PrintCount("Buzas3", Drawing.Buzas3.size());
  PrintCount("ShortBuzas1", Drawing.ShortBuzas1.size());
  PrintCount("ShortBuzas2", Drawing.ShortBuzas2.size());
  PrintCount("ShortBuzas3", Drawing.ShortBuzas3.size());
  const auto& C = Drawing.ColorCounts;
  std::printf("ColorCounts: red %d, blue %d, green %d, maroon %d, navy %d, olive %d\n", C[0], C[1],
              C[2], C[3], C[4], C[5]);
  // Only a file that was read can be whole or not.
  if (!Result.Rejected() && Result.complete)
    std::printf("Complete:    yes\n");
  else if (!Result.Rejected())
    std::printf("Complete:    no, the file ends at line %s in %s\n", Grouped(Result.endLine).c_str(),
                madorin::filePartName(Result.endPart));
  std::printf("%s\n", madorin::floorsCompared(Drawing).c_str());
  std::fflush(stdout);

  // The Complete line says it already: stderr only hears of a refusal, an error, or --strict.
  if (!Result.Ok() || (!Result.complete && madorin::strictLoads()))
    return madorin::reportLoad(FileName, Result) ? 0 : 1;
  return 0;
}
