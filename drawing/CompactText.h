#pragma once
// A byte string in one pointer: empty costs nothing, a value is one allocation holding its
// length and bytes. Line records carry one each, and large drawings hold millions of lines.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "StdCompat.h"

class TCompactText {
public:
  TCompactText() = default;
  TCompactText(std::string_view Text) { Assign(Text); }
  TCompactText(const TCompactText& Other) { Assign(Other.View()); }
  TCompactText(TCompactText&&) noexcept = default;
  TCompactText& operator=(const TCompactText& Other) {
    if (this != &Other)
      Assign(Other.View());
    return *this;
  }
  TCompactText& operator=(TCompactText&&) noexcept = default;
  TCompactText& operator=(std::string_view Text) {
    Assign(Text);
    return *this;
  }

  std::string_view View() const {
    if (!FData)
      return {};
    std::uint32_t Size;
    std::memcpy(&Size, FData.get(), sizeof Size);
    return {FData.get() + sizeof Size, Size};
  }
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return !FData; }
  friend bool operator==(const TCompactText& A, const TCompactText& B) { return A.View() == B.View(); }

private:
  void Assign(std::string_view Text) {
    if (Text.empty()) {
      FData.reset();
      return;
    }
    // Drawing texts are single lines; a line past 4 GiB is kept to its first 4 GiB - 1 bytes.
    const std::uint32_t Size =
        Text.size() > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(Text.size());
    auto Data = MakeByteBuffer(sizeof Size + Size);
    std::memcpy(Data.get(), &Size, sizeof Size);
    std::memcpy(Data.get() + sizeof Size, Text.data(), Size);
    FData = std::move(Data);
  }

  std::unique_ptr<char[]> FData;
};
