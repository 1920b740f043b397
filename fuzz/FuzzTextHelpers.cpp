// The text helpers against plain, slow versions written step by step from their rules
// (delete and insert in place, cut field after field). Input: separator byte, From as a
// signed byte, pattern length and replacement length (each modulo 6), then pattern,
// replacement and text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Convert.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "KnownMessages.h"
#include "Drawing.h"
#include "FieldLine.h"
#include "ReferenceTextHelpers.h"
#include "StringList.h"

namespace madorin {

namespace {

using namespace Reference;

std::string listIndexError(const StringList& list, std::int32_t index) {
  try {
    (void)list[index];
  } catch (const ListError& e) {
    return e.what();
  }
  return "no error";
}

void checkSplit(std::string_view text, char separator) {
  StringList list;
  list.add("left over from an earlier split");
  Drawing::splitFields(std::string(text), separator, list);
  const std::vector<std::string> want = splitFields(std::string(text), separator);
  const std::size_t first = text.find(separator);
  const std::size_t n = first == std::string_view::npos ? 0 : text.size() - first - 1;
  FUZZ_CHECK(want.size() == n, "the plain SplitFields gives n items");
  FUZZ_CHECK(static_cast<std::size_t>(list.count()) == n,
             "SplitFields gives " + std::to_string(list.count()) + " items, not " + std::to_string(n) + " for " + printable(text));
  for (std::size_t i = 0; i < n; ++i)
    FUZZ_CHECK(list[static_cast<std::int32_t>(i)] == want[i], "item " + std::to_string(i) + " of " + printable(text));
  const std::string below = listIndexError(list, -1);
  const std::string past = listIndexError(list, list.count());
  FUZZ_CHECK(below == "リストのインデックスが範囲を超えています (-1)", below);
  FUZZ_CHECK(past == "リストのインデックスが範囲を超えています (" + std::to_string(list.count()) + ")", past);
}

// The comma-separated reader's one-pass line against the plain way: quotes deleted, then the
// plain split. Items read front to back, then back to front, and past both ends.
void checkFieldLine(std::string_view text) {
  std::string clean(text);
  replaceAll(clean, "\"", "");
  const std::vector<std::string> want = splitFields(clean, ',');
  FieldLine line;
  line.assign("stale,\"line\",");
  (void)line[1];
  line.assign(text);
  FUZZ_CHECK(static_cast<std::size_t>(line.count()) == want.size(),
             std::to_string(line.count()) + " items, not " + std::to_string(want.size()) + " in " + printable(text));
  for (std::size_t i = 0; i < want.size(); ++i)
    FUZZ_CHECK(line[static_cast<std::int32_t>(i)] == want[i], "item " + std::to_string(i) + " of " + printable(text));
  // Again, whole numbers taken where they are found: StrToInt's value of the item.
  line.assign(text);
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    std::int32_t value = 0;
    if (line.shortDecimalAt(index, value))
      FUZZ_CHECK(value == strToInt(want[i]), "item " + std::to_string(i) + " as a number in " + printable(text));
    else
      FUZZ_CHECK(line[index] == want[i], "item " + std::to_string(i) + " again in " + printable(text));
  }
  for (std::size_t i = want.size(); i-- > 0;)
    FUZZ_CHECK(line[static_cast<std::int32_t>(i)] == want[i], "item " + std::to_string(i) + " read backwards in " + printable(text));
  for (const std::int32_t index : {-1, line.count()}) {
    std::string error = "no error";
    try {
      (void)line[index];
    } catch (const ListError& e) {
      error = e.what();
    }
    FUZZ_CHECK(error == "リストのインデックスが範囲を超えています (" + std::to_string(index) + ")", error);
  }
}

} // namespace

} // namespace madorin

using namespace madorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto take = [&in]() -> unsigned char {
    if (in.empty())
      return 0;
    const auto c = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    return c;
  };
  const char separator = static_cast<char>(take());
  take(); // once a start position for a helper only the tests used; the corpus keeps its layout
  const std::size_t patternLen = take() % 6;
  const std::size_t replacementLen = take() % 6;
  const std::string_view pattern = in.substr(0, patternLen);
  in.remove_prefix(pattern.size());
  const std::string_view replacement = in.substr(0, replacementLen);
  in.remove_prefix(replacement.size());
  const std::string_view text = in;

  std::string replaced(text);
  std::string want(text);
  Drawing::replaceAll(replaced, pattern, replacement);
  replaceAll(want, pattern, replacement);
  FUZZ_CHECK(replaced == want, "ReplaceAll(" + printable(text) + ", " + printable(pattern) + ", " + printable(replacement) +
                                   ") = " + printable(replaced) + ", not " + printable(want));

  checkSplit(text, separator);
  checkSplit(text, ','); // the reader's separator
  checkFieldLine(text);
  return 0;
}
