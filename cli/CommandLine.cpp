/*
 * Turns a command line into option values and leftover arguments. Small factories build rows whose
 * take() checks a value, stores it through a reference to the caller's variable and returns an
 * error text, empty for success. walk() is the one loop that matches arguments to rows; the
 * readers around it differ in which rows they hand it, in how many rounds, and in whether
 * unmatched dash arguments are refused or left. Each round works on what the one before left over,
 * so the order of rounds decides which mistake is told. Errors travel up as a string until
 * CommandLine::read prints them with the usage.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace madorin {

std::optional<std::int64_t> readInteger(std::string_view text, std::int64_t lo, std::int64_t hi,
                                        PlusSign plus) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars reads a leading "-" but not a "+", so the "+" is stepped over by hand.
  if (plus == PlusSign::Accepted && first != last && *first == '+')
    ++first;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole text must be used up: "12a" stops at the a and is refused, as are "" and a bare "+".
  // A number too large for 64 bits comes back as an error, so the range is checked only on a value
  // that was really read.
  if (error != std::errc() || end != last || first == last || value < lo || value > hi)
    return std::nullopt;
  return value;
}

std::optional<Size> readSize(std::string_view text, int maxSide) {
  // Splitting at the first x is enough: "640x480" gives 640 and 480, while "1x2x3" leaves "2x3" as
  // the height, which readInteger refuses. An empty side fails the same way.
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos)
    return std::nullopt;
  const auto width = readInteger(text.substr(0, x), 1, maxSide);
  const auto height = readInteger(text.substr(x + 1), 1, maxSide);
  if (!width || !height)
    return std::nullopt;
  return Size{static_cast<int>(*width), static_cast<int>(*height)};
}

Option integerOption(std::string name, std::int32_t& target, std::int32_t lo, std::int32_t hi) {
  Option o{std::move(name), true, {}};
  // The target is held by reference and must outlive the row. The name is copied from o because
  // the parameter has been moved from by now.
  o.take = [name = o.name, &target, lo, hi](const std::string& value) {
    // Read over the full 32-bit range first, so that "abc" and a number merely outside lo to hi
    // get different messages. This also means the cast below loses nothing.
    const auto number = readInteger(value, INT32_MIN, INT32_MAX);
    if (!number)
      return name + " takes a 32-bit integer, not \"" + value + "\"";
    if (*number < lo || *number > hi)
      return name + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" +
             value + "\"";
    target = static_cast<std::int32_t>(*number);
    return std::string();
  };
  return o;
}

Option sizeOption(std::string name, int& width, int& height, int maxSide) {
  Option o{std::move(name), true, {}};
  o.take = [name = o.name, &width, &height, maxSide](const std::string& value) {
    const auto read = readSize(value, maxSide);
    if (!read)
      return name + " takes WIDTHxHEIGHT, each 1 to " + std::to_string(maxSide) + ", not \"" +
             value + "\"";
    // Set only once both sides are known to be good, so a bad value changes neither.
    width = read->width;
    height = read->height;
    return std::string();
  };
  return o;
}

Option textOption(std::string name, std::optional<std::string>& target) {
  return {std::move(name), true, [&target](const std::string& value) {
            target = value;
            return std::string();
          }};
}

Option flagOption(std::string name, bool& target) {
  return {std::move(name), false, [&target](const std::string&) {
            target = true;
            return std::string();
          }};
}

namespace {

enum class Unknown { Refused, Kept };

// One walk over args against rows: each row's option is taken with its value; "--" ends the
// options. Every other argument is left in order, with "--" and what follows when unknown
// options are Kept (a later pass reads them), or without "--" when they are Refused.
std::optional<std::vector<std::string>> walk(const Args& args,
                                             const std::vector<const Option*>& rows,
                                             Unknown unknown, std::string& error) {
  std::vector<std::string> rest;
  std::map<const Option*, std::string> later; // the last value of each option taken after the scan
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Kept leaves "--" in place so that the next walk stops there too. Without it, a file named
      // "-a" after the "--" would be read as an option in that walk.
      const std::size_t from = unknown == Unknown::Kept ? i : i + 1;
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(from), args.end());
      break;
    }
    // A lone "-" and an empty argument are ordinary arguments. "-5" is not: it gets past this test
    // only as the value of the option before it.
    if (arg.size() < 2 || arg[0] != '-') {
      rest.push_back(arg);
      continue;
    }
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const Option* o) { return o->name == arg; });
    if (found == rows.end()) {
      // Only the name is passed on here. Its value, if it has one, is met on the next turn and
      // normally lands right behind it in rest, so a later pass still finds the pair together.
      if (unknown == Unknown::Kept) {
        rest.push_back(arg);
        continue;
      }
      error = "unknown option " + arg;
      return std::nullopt;
    }
    const Option& row = **found;
    std::string value;
    if (row.takesValue) {
      if (i + 1 >= args.size()) {
        error = row.missing.empty() ? arg + " needs a value" : row.missing;
        return std::nullopt;
      }
      // The next argument is the value whatever it looks like, "--" included. The increment keeps
      // the loop from meeting it again.
      value = args[++i];
    }
    if (row.takenAfterScan) {
      // A repeat overwrites the earlier value unchecked: of "--size 0x0 --size 9x9" only 9x9 is
      // ever looked at.
      later[&row] = value;
      continue;
    }
    if (error = row.take(value); !error.empty())
      return std::nullopt;
  }
  // The map is ordered by row address, so going through rows instead keeps the order of errors
  // predictable.
  for (const Option* o : rows) // in the table's order
    if (const auto value = later.find(o); value != later.end())
      if (error = o->take(value->second); !error.empty())
        return std::nullopt;
  return rest;
}

// The pointers lead into options, which must stay alive and unchanged while they are in use.
// Without a pass, every row is given.
std::vector<const Option*> rowsOf(const std::vector<Option>& options, std::optional<Pass> pass) {
  std::vector<const Option*> rows;
  for (const Option& o : options)
    if (!pass || o.pass == *pass)
      rows.push_back(&o);
  return rows;
}

// The Style and Sheet passes: their rows out of args, the rest left for the Mode pass.
std::optional<std::vector<std::string>> takeEarlyPasses(const Args& args,
                                                        const std::vector<Option>& options,
                                                        std::string& error) {
  std::optional<std::vector<std::string>> rest = args;
  // A failed walk leaves rest without a value, and the break keeps the next pass from
  // dereferencing it. A pass with no rows is skipped, as its walk would hand back the same
  // arguments.
  for (const Pass p : {Pass::Style, Pass::Sheet})
    if (const auto rows = rowsOf(options, p); !rows.empty())
      if (rest = walk(*rest, rows, Unknown::Kept, error); !rest)
        break;
  return rest;
}

} // namespace

std::optional<std::vector<std::string>> readArguments(const Args& args,
                                                      const std::vector<Option>& options,
                                                      std::string& error) {
  const auto rest = takeEarlyPasses(args, options, error);
  if (!rest)
    return std::nullopt;
  // Needed even when the table has no Mode rows: this is the walk that refuses unknown options and
  // drops the "--".
  return walk(*rest, rowsOf(options, Pass::Mode), Unknown::Refused, error);
}

std::optional<std::vector<std::string>> takeOptions(const Args& args,
                                                    const std::vector<Option>& options,
                                                    std::string& error) {
  return walk(args, rowsOf(options, std::nullopt), Unknown::Kept, error);
}

std::optional<std::vector<std::string>> CommandLine::read(const Args& args) const {
  std::string error;
  std::optional<std::vector<std::string>> positional;
  if (others == Others::AreOptions)
    positional = readArguments(args, options, error);
  else if (positional = takeEarlyPasses(args, options, error); positional)
    // The mode's own rows too, and everything else left as it came.
    positional = walk(*positional, rowsOf(options, Pass::Mode), Unknown::Kept, error);
  // The message is printed here, so a caller that gets nullopt has only to return its exit status.
  if (!positional)
    usageError(error);
  return positional;
}

std::optional<std::vector<std::string>> CommandLine::readExactly(const Args& args,
                                                                std::size_t count,
                                                                std::string_view needed) const {
  auto positional = read(args);
  // Without a value, read() has already told its error; only a wrong count is still to be told.
  if (positional && positional->size() != count) {
    usageError(needed);
    return std::nullopt;
  }
  return positional;
}

int CommandLine::usageError(std::string_view error) const {
  // The views need not end in a null character, so each goes with its length. Nothing is added
  // after the usage, which must bring its own newline.
  std::fprintf(stderr, "madorin %.*s: %.*s\n%.*s", static_cast<int>(mode.size()), mode.data(),
               static_cast<int>(error.size()), error.data(), static_cast<int>(usage.size()),
               usage.data());
  return 2;
}

// The extension must be given in lower case, since only name is folded: "Plan.DXF" matches ".dxf".
// The folding covers A to Z alone and does not depend on the locale.
bool hasExtension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size())
    return false;
  const std::string_view end = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
    if (c != extension[i])
      return false;
  }
  return true;
}

} // namespace madorin
