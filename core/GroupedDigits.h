#pragma once

#include <cstdint>
#include <string>

namespace madorin {

// 1,234,567: counts and line numbers as every report writes them, in either language.
inline std::string groupedDigits(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0)
      text += ',';
    text += digits[i];
  }
  return text;
}

} // namespace madorin
