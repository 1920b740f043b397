#pragma once
// Group-code/value pairs into an ostream through a buffer of our own: a drawing of millions
// of lines becomes hundreds of megabytes, and iostream formatting would be most of the time.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string_view>

namespace madorin {

class DxfStream {
public:
  explicit DxfStream(std::ostream& out) : m_out(out), m_buffer(new char[Capacity]) {}
  DxfStream(const DxfStream&) = delete;
  DxfStream& operator=(const DxfStream&) = delete;
  ~DxfStream() = default; // Flush() is the caller's: it throws

  // "CODE\nTEXT\n"; Text must hold no line end (the caller's duty).
  void str(int code, std::string_view text) {
    putCode(code);
    put(text);
    putChar('\n');
  }
  void integer(int code, std::int64_t value) {
    putCode(code);
    putInt(value);
    putChar('\n');
  }
  // Handles are upper-case hexadecimal, as every reference to them must spell them.
  void handle(int code, std::uint64_t value) {
    putCode(code);
    putHex(value);
    putChar('\n');
  }
  // The shortest text that reads back as the same double.
  void real(int code, double value) {
    putCode(code);
    reserve(32);
    const auto result = std::to_chars(m_buffer.get() + m_used, m_buffer.get() + Capacity, value);
    m_used = static_cast<std::size_t>(result.ptr - m_buffer.get());
    putChar('\n');
  }
  // A whole pre-formatted block of pairs.
  void raw(std::string_view text) { put(text); }

  // Hands the buffer to the ostream; throws MadorinError when the ostream has failed.
  void flush();

private:
  static constexpr std::size_t Capacity = 1 << 20;

  void reserve(std::size_t bytes) {
    if (Capacity - m_used < bytes)
      drain();
  }
  void putChar(char c) {
    reserve(1);
    m_buffer[m_used++] = c;
  }
  void put(std::string_view text) {
    if (text.empty())
      return;
    if (text.size() > Capacity - m_used) {
      drain();
      if (text.size() > Capacity) {
        m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
      }
    }
    std::memcpy(m_buffer.get() + m_used, text.data(), text.size());
    m_used += text.size();
  }
  // Group codes are few and written hundreds of millions of times: each is spelt once.
  struct CodeText {
    char text[8];
    std::size_t size;
  };
  static constexpr int MaxCode = 1071;
  static const CodeText* codeTexts() {
    static const auto table = [] {
      auto t = std::make_unique<CodeText[]>(MaxCode + 1);
      for (int code = 0; code <= MaxCode; ++code) {
        const auto result = std::to_chars(t[code].text, t[code].text + 7, code);
        *result.ptr = '\n';
        t[code].size = static_cast<std::size_t>(result.ptr - t[code].text) + 1;
      }
      return t;
    }();
    return table.get();
  }
  void putCode(int code) {
    reserve(32);
    const CodeText& t = codeTexts()[code]; // every code of the format lies in 0..1071
    std::memcpy(m_buffer.get() + m_used, t.text, sizeof t.text);
    m_used += t.size;
  }
  void putInt(std::int64_t value) {
    reserve(24);
    const auto result = std::to_chars(m_buffer.get() + m_used, m_buffer.get() + Capacity, value);
    m_used = static_cast<std::size_t>(result.ptr - m_buffer.get());
  }
  void putHex(std::uint64_t value) {
    reserve(24);
    char digits[16];
    int count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[value & 0xF];
      value >>= 4;
    } while (value != 0);
    while (count > 0)
      m_buffer[m_used++] = digits[--count];
  }
  void drain();

  std::ostream& m_out;
  std::unique_ptr<char[]> m_buffer;
  std::size_t m_used = 0;
};

} // namespace madorin
