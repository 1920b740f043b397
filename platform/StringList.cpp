#include "StringList.h"

#include "Errors.h"

std::string_view TStringList::Strings(std::int32_t Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("リストのインデックスが範囲を超えています (" + std::to_string(Index) + ")");
  const auto I = static_cast<std::size_t>(Index);
  const std::size_t Begin = I == 0 ? 0 : FEnds[I - 1];
  return std::string_view(FText).substr(Begin, FEnds[I] - Begin);
}
