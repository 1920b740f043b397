#include "Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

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
