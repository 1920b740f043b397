/*
 * Splits the text into code/value pairs in one pass, then groups them in a second, so a malformed
 * line throws before any object is built. The Dxf constructor runs both passes; the queries
 * afterwards scan the stored objects in file order. The pointers they return point into objects,
 * so they hold only while that Dxf lives and its vector is unchanged.
 */
#pragma once
// A written DXF read back as a CAD reader sees it: group-code/value pairs, objects (from one
// code 0 to the next) and the sections they stand in.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace madorin {

struct Pair {
  int code;
  std::string value;
};

struct Object {
  std::string section; // HEADER, TABLES, ENTITIES, ...
  std::vector<Pair> pairs; // Pairs[0] is (0, type)

  // Needs at least one pair; the Dxf constructor starts each object with its code 0 pair.
  const std::string& type() const { return pairs[0].value; }
  // The first value of Code, or "" when there is none.
  std::string first(int code) const {
    for (const Pair& p : pairs)
      if (p.code == code)
        return p.value;
    return {};
  }
  std::vector<std::string> all(int code) const {
    std::vector<std::string> out;
    for (const Pair& p : pairs)
      if (p.code == code)
        out.push_back(p.value);
    return out;
  }
  // DIMSTYLE table entries carry their handle under code 105, other objects under 5. The result is
  // "" when the code is absent.
  std::string handle() const { return first(type() == "DIMSTYLE" ? 105 : 5); }
};

inline std::vector<Pair> parsePairs(std::string_view text) {
  std::vector<Pair> pairs;
  std::size_t at = 0;
  const auto line = [&] {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
      throw std::runtime_error("a line without its end at byte " + std::to_string(at));
    const std::string_view l = text.substr(at, end - at);
    at = end + 1;
    return l;
  };
  // Each round takes two lines, so an odd number of lines throws in line() when the value is
  // missing.
  while (at < text.size()) {
    const std::string code(line());
    std::size_t used = 0;
    const int number = std::stoi(code, &used);
    // stoi skips leading blanks but stops at the first non-digit after the number: "  0" gives 0,
    // while "0x" or a trailing carriage return leaves used short of the size and is refused.
    if (used != code.size())
      throw std::runtime_error("not a group code: " + code);
    pairs.push_back({number, std::string(line())});
  }
  return pairs;
}

struct Dxf {
  std::vector<Pair> pairs;
  std::vector<Object> objects;
  std::map<std::string, std::vector<std::string>> header; // $NAME -> values

  explicit Dxf(std::string_view text) : pairs(parsePairs(text)) {
    std::string section;
    std::string variable;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const Pair& p = pairs[i];
      if (p.code == 0 && p.value == "SECTION") {
        section = pairs.at(i + 1).value;
        // Steps over the name pair, which would otherwise be appended to the previous section's
        // last object.
        ++i;
        continue;
      }
      if (p.code == 0 && (p.value == "ENDSEC" || p.value == "EOF")) {
        section.clear();
        continue;
      }
      // Values collect under the latest code 9 name without their codes, so a point given as 10,
      // 20, 30 becomes three strings in that order.
      if (section == "HEADER") {
        if (p.code == 9)
          variable = p.value;
        else
          header[variable].push_back(p.value);
        continue;
      }
      if (p.code == 0)
        objects.push_back({section, {p}});
      else if (!objects.empty())
        objects.back().pairs.push_back(p);
    }
  }

  // An empty section matches objects of every section.
  std::vector<const Object*> ofType(std::string_view type, std::string_view section = {}) const {
    std::vector<const Object*> out;
    for (const Object& o : objects)
      if (o.type() == type && (section.empty() || o.section == section))
        out.push_back(&o);
    return out;
  }
  // Returns the first match, or null when no object has the handle.
  const Object* byHandle(const std::string& handle) const {
    for (const Object& o : objects)
      if (o.handle() == handle)
        return &o;
    return nullptr;
  }
  std::vector<const Object*> entities() const {
    std::vector<const Object*> out;
    for (const Object& o : objects)
      if (o.section == "ENTITIES")
        out.push_back(&o);
    return out;
  }
};

} // namespace madorin
