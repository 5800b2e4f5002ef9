#pragma once
// `vantrel-plan disc PROJECT.json`: a disc project planned and printed.

#include <iosfwd>

namespace vantrel::plan {

// The `disc` command, its arguments after the word: returns the exit status
// (0 fits, 3 over the capacity, 2 a bad command line or project file).
int RunDiscCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace vantrel::plan
