#pragma once
// Drawing texts are code page 932 bytes; everything we print or show is UTF-8.
#include <string>
#include <string_view>

namespace madorin {

// A byte sequence that is not valid code page 932 becomes U+FFFD.
std::string cp932ToUtf8(std::string_view bytes);

// The same from a table made from the system's converter, for builds whose iconv lacks code
// page 932 (WebAssembly). Gives the bytes Cp932ToUtf8 gives with glibc's iconv.
std::string cp932ToUtf8ByTable(std::string_view bytes);

} // namespace madorin
