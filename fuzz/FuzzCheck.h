#pragma once
// What a fuzz target checks beyond "no crash": a failed property aborts with the reason, which
// libFuzzer reports as a crash with the input saved, and the replay test as a failed test.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace madorin {

[[noreturn]] inline void fuzzFail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(Condition, Detail)                                                                \
  do {                                                                                             \
    if (!(Condition))                                                                              \
      fuzzFail(__FILE__, __LINE__, #Condition, (Detail));                                          \
  } while (false)

// Bytes shown in a report: printable ASCII as is, everything else escaped.
inline std::string printable(std::string_view bytes, std::size_t max = 200) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (bytes.size() > max)
    out += "...";
  return "\"" + out + "\"";
}

} // namespace madorin
