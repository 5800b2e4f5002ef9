#pragma once
// vantrel-plan --batch: one project a line as a JSON object whose keys are
// the long options without their dashes, turned into the command line it
// stands for, so that every project is read and planned as a single run
// would read and plan it.

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace vantrel::plan {

// The options of a command line by their long names ("--video"), found in a
// table made once: CLI11's own look-up compares every option's names in
// turn, which a batch would pay for some thirty times a project.
class TOptionIndex {
public:
    explicit TOptionIndex(const CLI::App& app);
    // The option, or null when there is none of that name.
    const CLI::Option* Find(const std::string& name) const;
    // Whether the option of that name, which must exist, was given.
    bool operator()(const std::string& name) const { return Find(name)->count() > 0; }
    // Every name, "--target" and so on.
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, const CLI::Option*> options_;
};

// What one line may be: its length in bytes, without its newline, and how
// deep its values may nest (an object of texts, numbers and lists of them).
inline constexpr std::size_t BatchLineBytes = 1 << 20;
inline constexpr int BatchLineDepth = 2;

// A line that cannot stand for a command line: the key at fault (empty when
// it is the line as a whole) and why.
struct TBatchError : std::runtime_error {
    TBatchError(std::string field, const std::string& why)
        : std::runtime_error(why), Field(std::move(field)) {}
    std::string Field;
};

// The arguments, program name excluded, for one line of input: texts as
// they are, numbers in their shortest form, true flags as the bare option,
// false flags and nulls left out, lists (for options taking files) one
// argument each. Throws TBatchError. `app` tells the options and which are
// flags; --json is always among the arguments.
std::vector<std::string> BatchArguments(std::string_view line, const TOptionIndex& options);

// The key a message of the planner is about: the first "--name" in it that
// is one of the line's keys, or empty.
std::string ErrorField(std::string_view message, const std::vector<std::string>& arguments);

// The object written for a line that was not planned.
std::string BatchErrorLine(long line, std::string_view field, std::string_view why);

// An empty line, or one of blanks only.
bool BlankLine(std::string_view line);

struct TCommandLine;

// Plans every line of `in` as a project; see docs/planner-batch.md. Returns
// the exit status: 1 when a line was not planned.
int RunBatch(TCommandLine& cmd, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace vantrel::plan
