#pragma once
// A byte string in eight bytes: empty costs nothing, up to seven bytes lie in the eight
// themselves, a longer value is one allocation holding its length and bytes. Line records
// carry one each and member rows three, large drawings hold millions of them, and nearly
// every note and member name is short.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TCompactText {
public:
  TCompactText() = default;
  TCompactText(std::string_view Text) { Assign(Text); }
  TCompactText(const char* Text) : TCompactText(std::string_view(Text)) {}
  TCompactText(const TCompactText& Other) { Assign(Other.View()); }
  TCompactText(TCompactText&& Other) noexcept {
    std::memcpy(FBytes, Other.FBytes, sizeof FBytes);
    std::memset(Other.FBytes, 0, sizeof FBytes);
  }
  TCompactText& operator=(const TCompactText& Other) {
    if (this != &Other)
      Assign(Other.View());
    return *this;
  }
  TCompactText& operator=(TCompactText&& Other) noexcept {
    if (this != &Other) {
      Release();
      std::memcpy(FBytes, Other.FBytes, sizeof FBytes);
      std::memset(Other.FBytes, 0, sizeof FBytes);
    }
    return *this;
  }
  TCompactText& operator=(std::string_view Text) {
    Assign(Text);
    return *this;
  }
  TCompactText& operator=(const char* Text) { return *this = std::string_view(Text); }
  ~TCompactText() { Release(); }

  std::string_view View() const {
    if (Inline())
      return {FBytes + 1, static_cast<std::size_t>(static_cast<unsigned char>(FBytes[0]) >> 1)};
    const std::uint32_t* const Data = Heap();
    if (!Data)
      return std::string_view(""); // never a null pointer: callers hand data() to memcpy
    return {reinterpret_cast<const char*>(Data + 1), Data[0]};
  }
  // Read where a byte string is wanted, as the std::string it replaces was.
  operator std::string_view() const { return View(); } // NOLINT(google-explicit-constructor)
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return View().empty(); }
  friend bool operator==(const TCompactText& A, const TCompactText& B) { return A.View() == B.View(); }
  friend bool operator==(const TCompactText& A, std::string_view B) { return A.View() == B; }
  friend bool operator==(const TCompactText& A, const char* B) { return A.View() == B; }

private:
  // Inline: the first byte is 2 * length + 1, the text follows it. Otherwise the bytes begin
  // with a pointer (null for empty) to the length and the text; an allocation of 32-bit words
  // is aligned, so the pointer's lowest bit is 0, and on a little-endian machine that bit is
  // the first byte's lowest. Elsewhere every text is allocated.
  static constexpr bool CanInline = std::endian::native == std::endian::little;
  static constexpr std::size_t InlineMax = 7;

  bool Inline() const { return CanInline && (static_cast<unsigned char>(FBytes[0]) & 1) != 0; }
  std::uint32_t* Heap() const {
    std::uint32_t* Data;
    std::memcpy(&Data, FBytes, sizeof Data);
    return Data;
  }
  void Release() {
    if (!Inline())
      delete[] Heap();
    std::memset(FBytes, 0, sizeof FBytes);
  }
  void Assign(std::string_view Text) {
    // Text may lie in this value's own bytes: build the new value aside first.
    char Bytes[sizeof FBytes] = {};
    if (Text.empty()) {
    } else if (CanInline && Text.size() <= InlineMax) {
      Bytes[0] = static_cast<char>(2 * Text.size() + 1);
      std::memcpy(Bytes + 1, Text.data(), Text.size());
    } else {
      // Drawing texts are single lines; a line past 4 GiB is kept to its first 4 GiB - 1 bytes.
      const std::uint32_t Size =
          Text.size() > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(Text.size());
      std::uint32_t* const Data = new std::uint32_t[1 + (std::size_t{Size} + 3) / 4];
      Data[0] = Size;
      std::memcpy(Data + 1, Text.data(), Size);
      std::memcpy(Bytes, &Data, sizeof Data);
    }
    Release();
    std::memcpy(FBytes, Bytes, sizeof FBytes);
  }

  static_assert(sizeof(void*) <= 8);
  alignas(8) char FBytes[8] = {};
};
