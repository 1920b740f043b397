/*
 * Translates layouts and floor choices to and from the short names used in text. One table,
 * LayoutNames, serves both lookups and also sets the order in which nextLayout steps, so a row's
 * place matters as much as its text. Floor lists are written in a fixed order, whatever order they
 * were read in.
 */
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

std::string_view layoutName(FloorLayout layout) {
  for (const auto& [value, name] : LayoutNames)
    if (value == layout)
      return name;
  return "as-set";
}

std::optional<FloorLayout> layoutFromName(std::string_view name) {
  for (const auto& [value, known] : LayoutNames)
    if (known == name)
      return value;
  return std::nullopt;
}

FloorLayout nextLayout(FloorLayout layout) {
  for (std::size_t i = 0; i < LayoutNames.size(); ++i)
    if (LayoutNames[i].first == layout)
      return LayoutNames[(i + 1) % LayoutNames.size()].first;
  return FloorLayout::AsSet;
}

bool setFloorsFromList(PlanStyle& style, std::string_view list) {
  // Names are gathered in a copy, so a bad one late in the list, as in "1,x", leaves the caller's
  // style untouched.
  PlanStyle next = style;
  next.floor1 = next.floor2 = next.floor3 = next.subLines = false;
  if (list.empty())
    return false;
  while (true) {
    const auto comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name == "1")
      next.floor1 = true;
    else if (name == "2")
      next.floor2 = true;
    else if (name == "3")
      next.floor3 = true;
    else if (name == "sub")
      next.subLines = true;
    else
      return false;
    if (comma == std::string_view::npos)
      break;
    // After a trailing comma, as in "1,", an empty name is left for the next round, which matches
    // nothing and fails the list.
    list.remove_prefix(comma + 1);
  }
  style = next;
  return true;
}

std::string floorList(const PlanStyle& style) {
  std::string list;
  const auto add = [&](bool shown, const char* name) {
    if (!shown)
      return;
    if (!list.empty())
      list += ',';
    list += name;
  };
  add(style.floor1, "1");
  add(style.floor2, "2");
  add(style.floor3, "3");
  add(style.subLines, "sub");
  return list;
}

} // namespace madorin
