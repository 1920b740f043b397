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

namespace madorin {

class CompactText {
public:
  CompactText() = default;
  CompactText(std::string_view text) { assign(text); }
  CompactText(const char* text) : CompactText(std::string_view(text)) {}
  CompactText(const CompactText& other) { assign(other.view()); }
  CompactText(CompactText&& other) noexcept {
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    std::memset(other.m_bytes, 0, sizeof m_bytes);
  }
  CompactText& operator=(const CompactText& other) {
    if (this != &other)
      assign(other.view());
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
      std::memset(other.m_bytes, 0, sizeof m_bytes);
    }
    return *this;
  }
  CompactText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  CompactText& operator=(const char* text) { return *this = std::string_view(text); }
  ~CompactText() { release(); }

  std::string_view view() const {
    if (isInline())
      return {m_bytes + 1, static_cast<std::size_t>(static_cast<unsigned char>(m_bytes[0]) >> 1)};
    const std::uint32_t* const data = heap();
    if (!data)
      return std::string_view(""); // never a null pointer: callers hand data() to memcpy
    return {reinterpret_cast<const char*>(data + 1), data[0]};
  }
  // Read where a byte string is wanted, as the std::string it replaces was.
  operator std::string_view() const { return view(); } // NOLINT(google-explicit-constructor)
  std::string str() const { return std::string(view()); }
  bool empty() const { return view().empty(); }
  friend bool operator==(const CompactText& a, const CompactText& b) { return a.view() == b.view(); }
  friend bool operator==(const CompactText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CompactText& a, const char* b) { return a.view() == b; }

private:
  // Inline: the first byte is 2 * length + 1, the text follows it. Otherwise the bytes begin
  // with a pointer (null for empty) to the length and the text; an allocation of 32-bit words
  // is aligned, so the pointer's lowest bit is 0, and on a little-endian machine that bit is
  // the first byte's lowest. Elsewhere every text is allocated.
  static constexpr bool CanInline = std::endian::native == std::endian::little;
  static constexpr std::size_t InlineMax = 7;

  bool isInline() const { return CanInline && (static_cast<unsigned char>(m_bytes[0]) & 1) != 0; }
  std::uint32_t* heap() const {
    std::uint32_t* data;
    std::memcpy(&data, m_bytes, sizeof data);
    return data;
  }
  void release() {
    if (!isInline())
      delete[] heap();
    std::memset(m_bytes, 0, sizeof m_bytes);
  }
  void assign(std::string_view text) {
    // Text may lie in this value's own bytes: build the new value aside first.
    char bytes[sizeof m_bytes] = {};
    if (text.empty()) {
    } else if (CanInline && text.size() <= InlineMax) {
      bytes[0] = static_cast<char>(2 * text.size() + 1);
      std::memcpy(bytes + 1, text.data(), text.size());
    } else {
      // Drawing texts are single lines; a line past 4 GiB is kept to its first 4 GiB - 1 bytes.
      const std::uint32_t size =
          text.size() > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(text.size());
      std::uint32_t* const data = new std::uint32_t[1 + (std::size_t{size} + 3) / 4];
      data[0] = size;
      std::memcpy(data + 1, text.data(), size);
      std::memcpy(bytes, &data, sizeof data);
    }
    release();
    std::memcpy(m_bytes, bytes, sizeof m_bytes);
  }

  static_assert(sizeof(void*) <= 8);
  alignas(8) char m_bytes[8] = {};
};

} // namespace madorin
