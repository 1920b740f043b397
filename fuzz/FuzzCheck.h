#pragma once
// What a fuzz target checks beyond "no crash": a failed property aborts with the reason, which
// libFuzzer reports as a crash with the input saved, and the replay test as a failed test.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

[[noreturn]] inline void FuzzFail(const char* File, int Line, const char* Condition, const std::string& Detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n  %s\n", File, Line, Condition, Detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(Condition, Detail)                                                                \
  do {                                                                                             \
    if (!(Condition))                                                                              \
      FuzzFail(__FILE__, __LINE__, #Condition, (Detail));                                          \
  } while (false)

// Bytes shown in a report: printable ASCII as is, everything else escaped.
inline std::string Printable(std::string_view Bytes, std::size_t Max = 200) {
  std::string Out;
  for (std::size_t I = 0; I < Bytes.size() && I < Max; ++I) {
    const auto C = static_cast<unsigned char>(Bytes[I]);
    if (C >= 0x20 && C < 0x7F && C != '\\') {
      Out += static_cast<char>(C);
    } else {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", C);
      Out += Hex;
    }
  }
  if (Bytes.size() > Max)
    Out += "...";
  return "\"" + Out + "\"";
}
