#pragma once
// How every command-line mode tells what a load came to, on stderr and in one form:
// "madorin: FILE: reason" for a file refused or failed, and the same for a file that ends early,
// in the interface's language (English under an English locale).
#include <string>

#include "Drawing.h"

namespace madorin {

// --strict: a drawing that ends early fails the mode (exit status 1, no output).
void setStrictLoads(bool value);
bool strictLoads();

// Says what went wrong with File's load, if anything. True when the mode goes on with the
// drawing: the load completed, or it ended early and loads are not strict.
bool reportLoad(const std::string& file, const LoadResult& result);

} // namespace madorin
