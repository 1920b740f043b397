#include "PlanStyle.h"

#include <array>
#include <utility>

namespace madorin {

namespace {

constexpr std::array<std::pair<FloorLayout, std::string_view>, 4> LayoutNames{{
    {FloorLayout::AsSet, "as-set"},
    {FloorLayout::Stacked, "stacked"},
    {FloorLayout::SideBySide, "side"},
    {FloorLayout::Overlaid, "overlaid"},
}};

} // namespace

std::string_view LayoutName(FloorLayout Layout) {
  for (const auto& [Value, Name] : LayoutNames)
    if (Value == Layout)
      return Name;
  return "as-set";
}

std::optional<FloorLayout> LayoutFromName(std::string_view Name) {
  for (const auto& [Value, Known] : LayoutNames)
    if (Known == Name)
      return Value;
  return std::nullopt;
}

FloorLayout NextLayout(FloorLayout Layout) {
  for (std::size_t I = 0; I < LayoutNames.size(); ++I)
    if (LayoutNames[I].first == Layout)
      return LayoutNames[(I + 1) % LayoutNames.size()].first;
  return FloorLayout::AsSet;
}

bool SetFloorsFromList(PlanStyle& Style, std::string_view List) {
  PlanStyle Next = Style;
  Next.floor1 = Next.floor2 = Next.floor3 = Next.subLines = false;
  if (List.empty())
    return false;
  while (true) {
    const auto Comma = List.find(',');
    const std::string_view Name = List.substr(0, Comma);
    if (Name == "1")
      Next.floor1 = true;
    else if (Name == "2")
      Next.floor2 = true;
    else if (Name == "3")
      Next.floor3 = true;
    else if (Name == "sub")
      Next.subLines = true;
    else
      return false;
    if (Comma == std::string_view::npos)
      break;
    List.remove_prefix(Comma + 1);
  }
  Style = Next;
  return true;
}

std::string FloorList(const PlanStyle& Style) {
  std::string List;
  const auto Add = [&](bool Shown, const char* Name) {
    if (!Shown)
      return;
    if (!List.empty())
      List += ',';
    List += Name;
  };
  Add(Style.floor1, "1");
  Add(Style.floor2, "2");
  Add(Style.floor3, "3");
  Add(Style.subLines, "sub");
  return List;
}

} // namespace madorin
