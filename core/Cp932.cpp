#include "Cp932.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#ifndef MADORIN_CP932_TABLE
#include <iconv.h>
#endif

namespace {

#include "Cp932Table.inc"

void AppendUtf8(std::string& Out, std::uint32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | Code >> 6);
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | Code >> 12);
    Out += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

} // namespace

// As the iconv loop below: a byte that starts no character, or a lead byte whose pair is not
// one (or which ends the text), becomes U+FFFD and the next byte starts afresh.
std::string Cp932ToUtf8ByTable(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size() * 3 / 2 + 4);
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Bytes[I]);
    std::uint32_t Code = Cp932Single[Byte];
    if (const unsigned Row = Cp932LeadRow[Byte]; Row != 0 && I + 1 < Bytes.size()) {
      Code = Cp932Pairs[Row - 1][static_cast<unsigned char>(Bytes[I + 1])];
      I += Code != 0xFFFF ? 1 : 0;
    }
    AppendUtf8(Out, Code == 0xFFFF ? 0xFFFD : Code);
  }
  return Out;
}

#ifdef MADORIN_CP932_TABLE

std::string Cp932ToUtf8(std::string_view Bytes) { return Cp932ToUtf8ByTable(Bytes); }

#else

namespace {

// One converter per thread: iconv descriptors keep shift state and are not thread-safe.
class TConverter {
public:
  TConverter() : FCd(iconv_open("UTF-8", "CP932")) {
    if (FCd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr): iconv's error value
      throw std::runtime_error("code page 932 converter is not available");
  }
  ~TConverter() { iconv_close(FCd); }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  iconv_t Get() const { return FCd; }

private:
  iconv_t FCd;
};

} // namespace

std::string Cp932ToUtf8(std::string_view Bytes) {
  thread_local TConverter Converter;
  iconv_t Cd = Converter.Get();
  iconv(Cd, nullptr, nullptr, nullptr, nullptr);

  std::string Out;
  Out.reserve(Bytes.size() * 3 / 2 + 4);
  char* In = const_cast<char*>(Bytes.data());
  size_t InLeft = Bytes.size();
  char Buffer[1024];
  while (InLeft > 0) {
    char* Dest = Buffer;
    size_t DestLeft = sizeof Buffer;
    size_t R = iconv(Cd, &In, &InLeft, &Dest, &DestLeft);
    Out.append(Buffer, static_cast<size_t>(Dest - Buffer));
    if (R != static_cast<size_t>(-1))
      continue;
    if (errno == E2BIG)
      continue;
    // EILSEQ or EINVAL (a lead byte cut off at the end): replace one byte and go on.
    Out += "\xEF\xBF\xBD";
    ++In;
    --InLeft;
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
  }
  return Out;
}

#endif
