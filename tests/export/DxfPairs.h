#pragma once
// A written DXF read back as a CAD reader sees it: group-code/value pairs, objects (from one
// code 0 to the next) and the sections they stand in.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct TPair {
  int Code;
  std::string Value;
};

struct TObject {
  std::string Section; // HEADER, TABLES, ENTITIES, ...
  std::vector<TPair> Pairs; // Pairs[0] is (0, type)

  const std::string& Type() const { return Pairs[0].Value; }
  // The first value of Code, or "" when there is none.
  std::string First(int Code) const {
    for (const TPair& P : Pairs)
      if (P.Code == Code)
        return P.Value;
    return {};
  }
  std::vector<std::string> All(int Code) const {
    std::vector<std::string> Out;
    for (const TPair& P : Pairs)
      if (P.Code == Code)
        Out.push_back(P.Value);
    return Out;
  }
  std::string Handle() const { return First(Type() == "DIMSTYLE" ? 105 : 5); }
};

inline std::vector<TPair> ParsePairs(std::string_view Text) {
  std::vector<TPair> Pairs;
  std::size_t At = 0;
  const auto Line = [&] {
    const std::size_t End = Text.find('\n', At);
    if (End == std::string_view::npos)
      throw std::runtime_error("a line without its end at byte " + std::to_string(At));
    const std::string_view L = Text.substr(At, End - At);
    At = End + 1;
    return L;
  };
  while (At < Text.size()) {
    const std::string Code(Line());
    std::size_t Used = 0;
    const int Number = std::stoi(Code, &Used);
    if (Used != Code.size())
      throw std::runtime_error("not a group code: " + Code);
    Pairs.push_back({Number, std::string(Line())});
  }
  return Pairs;
}

struct TDxf {
  std::vector<TPair> Pairs;
  std::vector<TObject> Objects;
  std::map<std::string, std::vector<std::string>> Header; // $NAME -> values

  explicit TDxf(std::string_view Text) : Pairs(ParsePairs(Text)) {
    std::string Section;
    std::string Variable;
    for (std::size_t I = 0; I < Pairs.size(); ++I) {
      const TPair& P = Pairs[I];
      if (P.Code == 0 && P.Value == "SECTION") {
        Section = Pairs.at(I + 1).Value;
        ++I;
        continue;
      }
      if (P.Code == 0 && (P.Value == "ENDSEC" || P.Value == "EOF")) {
        Section.clear();
        continue;
      }
      if (Section == "HEADER") {
        if (P.Code == 9)
          Variable = P.Value;
        else
          Header[Variable].push_back(P.Value);
        continue;
      }
      if (P.Code == 0)
        Objects.push_back({Section, {P}});
      else if (!Objects.empty())
        Objects.back().Pairs.push_back(P);
    }
  }

  std::vector<const TObject*> OfType(std::string_view Type, std::string_view Section = {}) const {
    std::vector<const TObject*> Out;
    for (const TObject& O : Objects)
      if (O.Type() == Type && (Section.empty() || O.Section == Section))
        Out.push_back(&O);
    return Out;
  }
  const TObject* ByHandle(const std::string& Handle) const {
    for (const TObject& O : Objects)
      if (O.Handle() == Handle)
        return &O;
    return nullptr;
  }
  std::vector<const TObject*> Entities() const {
    std::vector<const TObject*> Out;
    for (const TObject& O : Objects)
      if (O.Section == "ENTITIES")
        Out.push_back(&O);
    return Out;
  }
};
