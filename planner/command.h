#pragma once
// The whole of vantrel-plan behind its entry point: reads the command line,
// plans, and writes the table or JSON to `out` and notes or the one error
// line to `err`.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/constants.h"

namespace vantrel::plan {

inline constexpr const char* Program = PlannerProgram;

// The exit status of a plan that was shown but fits nothing.
inline constexpr int NoFitStatus = 3;

// Returns the exit status: 0 planned, 3 planned but nothing fits (the plan's
// outcome is NoTarget, TimeFault or NoFit; with --batch: a line's plan), 2 a
// bad command line (nothing on `out`), 1 the plan could not be shown (with
// --batch: a line was not planned). --batch reads its projects from `in`; in the form without it
// (for callers that run command lines in-process) a batch has no lines.
int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err);

struct TCommandLine;
struct TSeparators;
using TNotices = std::vector<std::string>;

// Plans the parsed command line and returns what it prints: the table, or the
// JSON object as --json prints it or (with `oneLine`) on one line. `noFit`,
// when given, tells whether what it prints is one plan (the plan itself,
// with --media, or --budget) whose outcome is not Fitted.
std::string PlanOutput(const TCommandLine& cmd, std::optional<TSeparators>& locale,
                       TNotices& notices, bool oneLine, bool* noFit = nullptr);

// One line for stderr. A value given as a very long text is cut in the
// middle in the message, its start and its end kept, so that what went wrong
// stays readable; a word of up to LongWord characters, a file's path of any
// usual depth, is named whole, so that the message names the file.
std::string OneLine(std::string text);

} // namespace vantrel::plan
