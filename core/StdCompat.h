#pragma once
// Library parts some standard libraries lack (WebAssembly's libc++), each with a stand-in that
// is chosen by the library's own feature-test macro and answers the same.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <version>

namespace madorin {

// Room for count values left as it comes (default-initialised), as
// std::make_unique_for_overwrite gives it.
template <class T> std::unique_ptr<T[]> makeUnfilled(std::size_t count) {
#if __cpp_lib_smart_ptr_for_overwrite >= 202002L
  return std::make_unique_for_overwrite<T[]>(count);
#else
  return std::unique_ptr<T[]>(new T[count]); // NOLINT(cppcoreguidelines-owning-memory)
#endif
}

// std::from_chars for a double in general format: correctly rounded; result_out_of_range,
// with Value untouched, when a value that is not zero rounds to zero or to infinity.
inline std::from_chars_result doubleFromChars(const char* first, const char* last, double& value) {
#if __cpp_lib_to_chars >= 201611L
  return std::from_chars(first, last, value, std::chars_format::general);
#else
  // The C library's strtod reads the same decimal syntax correctly rounded; the C locale of a
  // WebAssembly module always has "." for the separator.
  const std::string text(first, last);
  char* stop = nullptr;
  const double read = std::strtod(text.c_str(), &stop);
  const auto used = static_cast<std::size_t>(stop - text.c_str());
  if (used == 0 || text[0] == '+' || text[0] == ' ' || text.find_first_of("xXnNiI") != std::string::npos)
    return {first, std::errc::invalid_argument};
  bool nonZero = false;
  for (std::size_t i = 0; i < used && text[i] != 'e' && text[i] != 'E'; ++i)
    nonZero = nonZero || (text[i] >= '1' && text[i] <= '9');
  if (std::isinf(read) || (read == 0 && nonZero))
    return {first + used, std::errc::result_out_of_range};
  value = read;
  return {first + used, std::errc()};
#endif
}

} // namespace madorin
