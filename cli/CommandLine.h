#pragma once
// The one front end of the command-line modes: a mode lists its options in a table (see
// ModeOptions.h), readCommandLine() walks the arguments against it, and the readers below turn
// a value into a number, a size or one of a few words. A mode keeps only its work.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "Modes.h"

namespace madorin {

// When a row is read. The plan style's rows, then the sheets', are taken out of the whole line
// first, wherever they stand, and the rest is left in order to the mode's own rows: so a
// mistake in the style is the one told, then one in the sheets, and a style flag or word
// among the mode's arguments is never mistaken for one of them.
enum class Pass { Style, Sheet, Mode };

// One option of a mode. take() gets the option's value (nothing for a flag) and returns what
// is wrong with it, or "" once it is taken.
struct Option {
  std::string name; // "--units"
  bool takesValue = true;
  std::function<std::string(const std::string& value)> take;
  // Kept as given (the last one wins) and taken after every argument is read, so that an
  // unknown option later on the line is the one reported: --size has always worked this way.
  bool takenAfterScan = false;
  Pass pass = Pass::Mode;
  // What a missing value is told as; empty: "NAME needs a value".
  std::string missing{};
};

// An integer option: a 32-bit integer ("+" allowed), then within [lo, hi].
Option integerOption(std::string name, std::int32_t& target,
                     std::int32_t lo = INT32_MIN, std::int32_t hi = INT32_MAX);
// WIDTHxHEIGHT (or X), each 1 to maxSide.
Option sizeOption(std::string name, int& width, int& height, int maxSide);
// Any text, such as a queue's name.
Option textOption(std::string name, std::optional<std::string>& target);
// No value: present or not.
Option flagOption(std::string name, bool& target);

// Words a value may be, each with what it stands for.
template <class T> using Choices = std::vector<std::pair<std::string_view, T>>;
// "mm, cm or m"
template <class T> std::string listChoices(const Choices<T>& choices) {
  std::string list;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0)
      list += i + 1 == choices.size() ? " or " : ", ";
    list += choices[i].first;
  }
  return list;
}
template <class T> std::optional<T> readChoice(std::string_view text, const Choices<T>& choices) {
  for (const auto& [word, value] : choices)
    if (text == word)
      return value;
  return std::nullopt;
}
// One of the words, exactly as written.
template <class T> Option choiceOption(std::string name, Choices<T> choices, T& target) {
  Option o{std::move(name), true, {}};
  o.take = [name = o.name, choices = std::move(choices), &target](const std::string& value) {
    const auto chosen = readChoice(value, choices);
    if (!chosen)
      return name + " takes " + listChoices(choices) + ", not \"" + value + "\"";
    target = *chosen;
    return std::string();
  };
  return o;
}

// Command-line numbers take a leading "+" (a shell user writes +5 for a shift) except where
// a program, not a person, writes them (the thumbnail's SIZE, from a file manager).
enum class PlusSign { Accepted, Refused };
// The whole text as a decimal integer within [lo, hi].
std::optional<std::int64_t> readInteger(std::string_view text, std::int64_t lo, std::int64_t hi,
                                        PlusSign plus = PlusSign::Accepted);
struct Size {
  int width = 0;
  int height = 0;
};
// WIDTHxHEIGHT or WIDTHXHEIGHT, each side 1 to maxSide.
std::optional<Size> readSize(std::string_view text, int maxSide);

// The arguments that are not options, in order, or nullopt with error set. An argument is an
// option when it starts with "-" and is longer than "-"; "--" ends the options. The rows are
// read pass by pass (see Pass).
std::optional<std::vector<std::string>> readArguments(const Args& args,
                                                      const std::vector<Option>& options,
                                                      std::string& error);
// Takes the rows' options out of args, whatever their pass, and leaves every other argument
// as it came, in order: unknown options, and "--" with all that follows it.
std::optional<std::vector<std::string>> takeOptions(const Args& args,
                                                    const std::vector<Option>& options,
                                                    std::string& error);

// Whether an argument that is no row of the table is the mode's, whatever it starts with.
enum class Others { AreOptions, AreArguments };

// A mode's command line: its name ("--render"), its usage text and its options.
struct CommandLine {
  std::string_view mode;
  std::string_view usage;
  std::vector<Option> options;
  // AreArguments where a program, not a person, writes the line (the thumbnail's, from a file
  // manager): every argument but the rows' is kept as given, "--" too.
  Others others = Others::AreOptions;

  // The positional arguments; on a usage error says so (see usageError) and gives nullopt.
  std::optional<std::vector<std::string>> read(const Args& args) const;
  // The same when there are exactly count of them; else tells the usage error needed
  // ("OUT and FILE are needed") and gives nullopt.
  std::optional<std::vector<std::string>> readExactly(const Args& args, std::size_t count,
                                                      std::string_view needed) const;
  // "madorin --render: ERROR" and the usage on stderr; the exit status of a usage error.
  int usageError(std::string_view error) const;
};

// Whether name ends in extension (".pdf"), in any case: an output of the batch modes must, so
// that swapped arguments never overwrite a drawing.
bool hasExtension(std::string_view name, std::string_view extension);

} // namespace madorin
