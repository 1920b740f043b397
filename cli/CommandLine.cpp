#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>


namespace madorin {

std::optional<std::int64_t> readInteger(std::string_view text, std::int64_t lo, std::int64_t hi,
                                        PlusSign plus) {
  const char* First = text.data();
  const char* Last = First + text.size();
  if (plus == PlusSign::Accepted && First != Last && *First == '+')
    ++First;
  std::int64_t Value = 0;
  const auto [End, Error] = std::from_chars(First, Last, Value);
  if (Error != std::errc() || End != Last || First == Last || Value < lo || Value > hi)
    return std::nullopt;
  return Value;
}

std::optional<Size> readSize(std::string_view text, int maxSide) {
  const auto X = text.find_first_of("xX");
  if (X == std::string_view::npos)
    return std::nullopt;
  const auto Width = readInteger(text.substr(0, X), 1, maxSide);
  const auto Height = readInteger(text.substr(X + 1), 1, maxSide);
  if (!Width || !Height)
    return std::nullopt;
  return Size{static_cast<int>(*Width), static_cast<int>(*Height)};
}

Option integerOption(std::string name, std::int32_t& target, std::int32_t lo, std::int32_t hi) {
  Option O{std::move(name), true, {}};
  O.take = [Name = O.name, &target, lo, hi](const std::string& Value) {
    const auto Number = readInteger(Value, INT32_MIN, INT32_MAX);
    if (!Number)
      return Name + " takes a 32-bit integer, not \"" + Value + "\"";
    if (*Number < lo || *Number > hi)
      return Name + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" +
             Value + "\"";
    target = static_cast<std::int32_t>(*Number);
    return std::string();
  };
  return O;
}

Option sizeOption(std::string name, int& width, int& height, int maxSide) {
  Option O{std::move(name), true, {}};
  O.take = [Name = O.name, &width, &height, maxSide](const std::string& Value) {
    const auto Read = readSize(Value, maxSide);
    if (!Read)
      return Name + " takes WIDTHxHEIGHT, each 1 to " + std::to_string(maxSide) + ", not \"" +
             Value + "\"";
    width = Read->width;
    height = Read->height;
    return std::string();
  };
  return O;
}

Option textOption(std::string name, std::optional<std::string>& target) {
  return {std::move(name), true, [&target](const std::string& Value) {
            target = Value;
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
std::optional<std::vector<std::string>> walk(const TArgs& args,
                                             const std::vector<const Option*>& rows,
                                             Unknown unknown, std::string& error) {
  std::vector<std::string> Rest;
  std::map<const Option*, std::string> Later; // the last value of each option taken after the scan
  for (std::size_t I = 0; I < args.size(); ++I) {
    const std::string& Arg = args[I];
    if (Arg == "--") {
      const std::size_t From = unknown == Unknown::Kept ? I : I + 1;
      Rest.insert(Rest.end(), args.begin() + static_cast<std::ptrdiff_t>(From), args.end());
      break;
    }
    if (Arg.size() < 2 || Arg[0] != '-') {
      Rest.push_back(Arg);
      continue;
    }
    const auto Found =
        std::find_if(rows.begin(), rows.end(), [&](const Option* O) { return O->name == Arg; });
    if (Found == rows.end()) {
      if (unknown == Unknown::Kept) {
        Rest.push_back(Arg);
        continue;
      }
      error = "unknown option " + Arg;
      return std::nullopt;
    }
    const Option& Row = **Found;
    std::string Value;
    if (Row.takesValue) {
      if (I + 1 >= args.size()) {
        error = Row.missing.empty() ? Arg + " needs a value" : Row.missing;
        return std::nullopt;
      }
      Value = args[++I];
    }
    if (Row.takenAfterScan) {
      Later[&Row] = Value;
      continue;
    }
    if (error = Row.take(Value); !error.empty())
      return std::nullopt;
  }
  for (const Option* O : rows) // in the table's order
    if (const auto Value = Later.find(O); Value != Later.end())
      if (error = O->take(Value->second); !error.empty())
        return std::nullopt;
  return Rest;
}

std::vector<const Option*> rowsOf(const std::vector<Option>& options, std::optional<Pass> pass) {
  std::vector<const Option*> Rows;
  for (const Option& O : options)
    if (!pass || O.pass == *pass)
      Rows.push_back(&O);
  return Rows;
}

// The Style and Sheet passes: their rows out of args, the rest left for the Mode pass.
std::optional<std::vector<std::string>> takeEarlyPasses(const TArgs& args,
                                                        const std::vector<Option>& options,
                                                        std::string& error) {
  std::optional<std::vector<std::string>> Rest = args;
  for (const Pass P : {Pass::Style, Pass::Sheet})
    if (const auto Rows = rowsOf(options, P); !Rows.empty())
      if (Rest = walk(*Rest, Rows, Unknown::Kept, error); !Rest)
        break;
  return Rest;
}

} // namespace

std::optional<std::vector<std::string>> readArguments(const TArgs& args,
                                                      const std::vector<Option>& options,
                                                      std::string& error) {
  const auto Rest = takeEarlyPasses(args, options, error);
  if (!Rest)
    return std::nullopt;
  return walk(*Rest, rowsOf(options, Pass::Mode), Unknown::Refused, error);
}

std::optional<std::vector<std::string>> takeOptions(const TArgs& args,
                                                    const std::vector<Option>& options,
                                                    std::string& error) {
  return walk(args, rowsOf(options, std::nullopt), Unknown::Kept, error);
}

std::optional<std::vector<std::string>> CommandLine::read(const TArgs& args) const {
  std::string Error;
  std::optional<std::vector<std::string>> Positional;
  if (others == Others::AreOptions)
    Positional = readArguments(args, options, Error);
  else if (Positional = takeEarlyPasses(args, options, Error); Positional)
    // The mode's own rows too, and everything else left as it came.
    Positional = walk(*Positional, rowsOf(options, Pass::Mode), Unknown::Kept, Error);
  if (!Positional)
    usageError(Error);
  return Positional;
}

std::optional<std::vector<std::string>> CommandLine::readExactly(const TArgs& args,
                                                                std::size_t count,
                                                                std::string_view needed) const {
  auto Positional = read(args);
  if (Positional && Positional->size() != count) {
    usageError(needed);
    return std::nullopt;
  }
  return Positional;
}

int CommandLine::usageError(std::string_view error) const {
  std::fprintf(stderr, "madorin %.*s: %.*s\n%.*s", static_cast<int>(mode.size()), mode.data(),
               static_cast<int>(error.size()), error.data(), static_cast<int>(usage.size()),
               usage.data());
  return 2;
}

bool hasExtension(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size())
    return false;
  const std::string_view End = name.substr(name.size() - extension.size());
  for (std::size_t I = 0; I < End.size(); ++I) {
    const char C = End[I] >= 'A' && End[I] <= 'Z' ? static_cast<char>(End[I] - 'A' + 'a') : End[I];
    if (C != extension[I])
      return false;
  }
  return true;
}

} // namespace madorin
