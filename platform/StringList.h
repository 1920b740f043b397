#pragma once
// An ordered list of byte strings, owned by whoever declares it. Reading an item outside the
// list raises the list-index error; the comma-separated reader relies on that error to report
// a field that a line lacks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TStringList {
public:
  void Clear() {
    FText.clear();
    FEnds.clear();
  }
  void Add(std::string_view Item) {
    FText.append(Item);
    FEnds.push_back(FText.size());
  }
  // Indices are 32-bit: items past the largest one cannot be reached.
  std::int32_t Count() const {
    return FEnds.size() > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(FEnds.size());
  }

  // Raises EListError "リストのインデックスが範囲を超えています (%d)" for Index < 0 or >= Count.
  // The view lives until the list changes.
  std::string_view Strings(std::int32_t Index) const;
  std::string_view operator[](std::int32_t Index) const { return Strings(Index); }

private:
  // A split line yields about one item per byte, most of them empty; one buffer and one end
  // offset per item keep that to a few bytes an item.
  std::string FText;
  std::vector<std::size_t> FEnds;
};
