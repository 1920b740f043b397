#pragma once
// A full-variant drawing text with given notes, titles and member rows, for the tests of the
// search and the member tables. Texts are written in UTF-8 and stored as code page 932.
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace madorin::test {

inline std::string toCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr): iconv's error value
    throw std::runtime_error("no code page 932 converter");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  const std::size_t r = iconv(cd, &in, &inLeft, &dest, &destLeft);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1))
    throw std::runtime_error("not in code page 932: " + utf8);
  out.resize(out.size() - destLeft);
  return out;
}

struct MemberRowText {
  std::string str1, str2, str3, num1, int1, num2, int2;
};

struct DrawingText {
  std::vector<std::string> notes1, notes2, notes3; // one line per note
  std::vector<std::string> titles;                 // up to six
  std::vector<MemberRowText> buzas[3];             // full rows
  std::vector<MemberRowText> shortBuzas[3];        // Str2, Num1 and Int2 are used
  std::vector<std::string> rects1Colors;           // rectangles of floor 1, by colour number
};

inline std::string drawingText(const DrawingText& d) {
  std::string out = "$headerpas\r\n";
  const auto line = [&out](const std::string& text) { out += toCp932(text) + "\r\n"; };
  for (int i = 0; i < 6; ++i)
    line("10");
  for (const char* v : {"45", "45", "header", "0", "0", "0", "0"})
    line(v);
  const auto count = [&line](std::size_t n) { line(std::to_string(static_cast<long>(n) - 1)); };
  for (const auto* notes : {&d.notes1, &d.notes2, &d.notes3}) {
    line("lines");
    count(notes->size());
    for (std::size_t i = 0; i < notes->size(); ++i)
      for (const std::string& v : {std::to_string(i), std::string("0"), std::to_string(i),
                                   std::string("10"), std::string("0"), std::string("1"), (*notes)[i]})
        line(v);
  }
  line("sub lines");
  line("-1");
  line("rects");
  count(d.rects1Colors.size());
  for (const std::string& color : d.rects1Colors)
    for (const std::string& v : {std::string("0"), std::string("0"), std::string("5"), std::string("5"), color})
      line(v);
  for (int i = 0; i < 2; ++i) {
    line("rects");
    line("-1");
  }
  line("titles");
  for (std::size_t i = 0; i < 6; ++i)
    line(i < d.titles.size() ? d.titles[i] : "");
  for (int i = 0; i < 3; ++i) {
    line("skipped");
    line("-1");
  }
  for (const auto& list : d.buzas) {
    line("members");
    count(list.size());
    for (const MemberRowText& r : list)
      for (const std::string* v : {&r.str1, &r.str2, &r.str3, &r.num1, &r.int1, &r.num2, &r.int2})
        line(*v);
  }
  for (const auto& list : d.shortBuzas) {
    line("short members");
    count(list.size());
    for (const MemberRowText& r : list)
      for (const std::string* v : {&r.str2, &r.num1, &r.int2})
        line(*v);
  }
  return out;
}

} // namespace madorin::test
