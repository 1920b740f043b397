#include "Cp932.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#ifndef MADORIN_CP932_TABLE
#include <iconv.h>
#endif

namespace madorin {

namespace {

#include "Cp932Table.inc"

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

} // namespace

// As the iconv loop below: a byte that starts no character, or a lead byte whose pair is not
// one (or which ends the text), becomes U+FFFD and the next byte starts afresh.
std::string cp932ToUtf8ByTable(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    std::uint32_t code = Cp932Single[byte];
    if (const unsigned row = Cp932LeadRow[byte]; row != 0 && i + 1 < bytes.size()) {
      code = Cp932Pairs[row - 1][static_cast<unsigned char>(bytes[i + 1])];
      i += code != 0xFFFF ? 1 : 0;
    }
    appendUtf8(out, code == 0xFFFF ? 0xFFFD : code);
  }
  return out;
}

#ifdef MADORIN_CP932_TABLE

std::string cp932ToUtf8(std::string_view bytes) { return cp932ToUtf8ByTable(bytes); }

#else

namespace {

// One converter per thread: iconv descriptors keep shift state and are not thread-safe.
class Converter {
public:
  Converter() : m_cd(iconv_open("UTF-8", "CP932")) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr): iconv's error value
      throw std::runtime_error("code page 932 converter is not available");
  }
  ~Converter() { iconv_close(m_cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() const { return m_cd; }

private:
  iconv_t m_cd;
};

} // namespace

std::string cp932ToUtf8(std::string_view bytes) {
  thread_local Converter converter;
  iconv_t cd = converter.get();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* dest = buffer;
    size_t destLeft = sizeof buffer;
    size_t r = iconv(cd, &in, &inLeft, &dest, &destLeft);
    out.append(buffer, static_cast<size_t>(dest - buffer));
    if (r != static_cast<size_t>(-1))
      continue;
    if (errno == E2BIG)
      continue;
    // EILSEQ or EINVAL (a lead byte cut off at the end): replace one byte and go on.
    out += "\xEF\xBF\xBD";
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

#endif

} // namespace madorin
