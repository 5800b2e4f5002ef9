#pragma once
// The whole of vantrel-plan behind its entry point: reads the command line,
// plans, and writes the table or JSON to `out` and notes or the one error
// line to `err`.

#include <iosfwd>

namespace vantrel::plan {

inline constexpr const char* Program = "vantrel-plan";

// Returns the exit status: 0 planned, 2 a bad command line (nothing on
// `out`), 1 the plan could not be shown (with --batch: a line was not
// planned). --batch reads its projects from `in`; in the form without it
// (for callers that run command lines in-process) a batch has no lines.
int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err);

} // namespace vantrel::plan
