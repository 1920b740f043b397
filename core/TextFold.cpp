#include "TextFold.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace madorin {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The next character of Text from Pos on (Pos moves past it); a byte that starts no valid
// character (overlong, a surrogate, past U+10FFFF, cut short) is U+FFFD and one byte long.
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    least = 0x10000;
  }
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return Replacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return Replacement;
    }
    code = code << 6 | (next & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return Replacement;
  }
  pos += length;
  return code;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// U+FF61 to U+FF9D at full width (Unicode's compatibility mappings).
constexpr char16_t HalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3};
static_assert(std::size(HalfWidthKana) == 0xFF9D - 0xFF61 + 1);

constexpr char32_t VoicedMark = 0xFF9E;     // ﾞ
constexpr char32_t SemiVoicedMark = 0xFF9F; // ﾟ

// The kana with the voiced mark, or 0 where there is none. Hiragana lie 0x60 below katakana.
char32_t voiced(char32_t kana) {
  const bool hiragana = kana >= 0x3041 && kana <= 0x309F;
  const char32_t k = hiragana ? kana + 0x60 : kana;
  char32_t result = 0;
  if ((k >= 0x30AB && k <= 0x30C1 && (k & 1) != 0) || (k >= 0x30C4 && k <= 0x30C8 && (k & 1) == 0) ||
      (k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0))
    result = k + 1; // カ to チ, ツ to ト, ハ to ホ
  else if (k == 0x30A6)
    result = 0x30F4; // ウ
  else if (k >= 0x30EF && k <= 0x30F2 && !hiragana)
    result = k + 8; // ワ to ヲ
  else if (k == 0x30FD)
    result = 0x30FE; // ヽ
  if (result == 0)
    return 0;
  return hiragana ? result - 0x60 : result;
}

char32_t semiVoiced(char32_t kana) {
  const bool hiragana = kana >= 0x3041 && kana <= 0x309F;
  const char32_t k = hiragana ? kana + 0x60 : kana;
  if (k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0)
    return (hiragana ? k - 0x60 : k) + 2; // ハ to ホ
  return 0;
}

// One character folded, the marks apart (they depend on the character before).
char32_t foldOne(char32_t c) {
  if (c >= 'A' && c <= 'Z')
    return c + 0x20;
  if (c < 0x80)
    return c;
  if (c >= 0xFF01 && c <= 0xFF5E) { // full-width ASCII
    const char32_t narrow = c - 0xFEE0;
    return narrow >= 'A' && narrow <= 'Z' ? narrow + 0x20 : narrow;
  }
  if (c >= 0xFF61 && c <= 0xFF9D)
    return HalfWidthKana[c - 0xFF61];
  if ((c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F))
    return c + 0x20; // Greek, Cyrillic
  if (c >= 0x0400 && c <= 0x040F)
    return c + 0x50; // Ё and its kin
  if (c >= 0x2160 && c <= 0x216F)
    return c + 0x10; // Roman numerals
  switch (c) {
  case 0x3000: return ' ';
  case 0xFFE0: return 0x00A2;
  case 0xFFE1: return 0x00A3;
  case 0xFFE2: return 0x00AC;
  case 0xFFE3: return 0x00AF;
  case 0xFFE4: return 0x00A6;
  case 0xFFE5: return 0x00A5;
  case 0xFFE6: return 0x20A9;
  case 0x301C: return '~';    // WAVE DASH, which code page 932 gives as ～
  case 0x2212: return '-';    // MINUS SIGN, code page 932's －
  case 0x2016: return 0x2225; // DOUBLE VERTICAL LINE, code page 932's ∥
  case 0x2014: return 0x2015; // EM DASH, code page 932's ―
  default: return c;
  }
}

} // namespace

void appendFolded(std::string& out, std::string_view text) {
  char32_t last = 0;          // the last character appended by this call
  std::size_t lastBegin = 0;  // where it begins in Out
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) { // most texts are mostly ASCII
      ++pos;
      last = lead >= 'A' && lead <= 'Z' ? lead + 0x20u : lead;
      lastBegin = out.size();
      out += static_cast<char>(last);
      continue;
    }
    char32_t c = nextCodePoint(text, pos);
    if (c == VoicedMark || c == SemiVoicedMark) {
      const char32_t joined = c == VoicedMark ? voiced(last) : semiVoiced(last);
      if (joined != 0) {
        out.resize(lastBegin);
        appendUtf8(out, joined);
        last = joined;
        continue;
      }
      c = c == VoicedMark ? 0x309B : 0x309C; // a mark alone: ゛ and ゜
    } else {
      c = foldOne(c);
    }
    last = c;
    lastBegin = out.size();
    appendUtf8(out, c);
  }
}

} // namespace madorin
