#pragma once
// Text folded for searching: two texts that differ only in case or in the width of their kana,
// letters, digits and signs fold to the same bytes, so a plain substring test of the folded
// forms is a search that ignores both.
#include <string>
#include <string_view>

namespace madorin {

// Appends UTF-8 Text folded to Out (valid UTF-8 always; a byte that starts no character of
// Text becomes U+FFFD):
// - full-width ASCII and the ideographic space become ASCII; upper case becomes lower case
//   (Latin, Greek, Cyrillic, Roman numerals);
// - half-width katakana and signs become full width, a half-width voiced or semi-voiced
//   mark joined to the kana before it (ｶﾞ is ガ);
// - the full-width signs ￠￡￢￣￤￥￦ become narrow, and the few characters that code page 932
//   and JIS give different code points (～ and 〜, － and −, ∥ and ‖, ― and —) fold alike.
void appendFolded(std::string& out, std::string_view text);

inline std::string foldedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendFolded(out, text);
  return out;
}

} // namespace madorin
