#pragma once
// vantrel-plan --batch: one project a line as a JSON object whose keys are
// the long options without their dashes, turned into the command line it
// stands for, so that every project is read and planned as a single run
// would read and plan it.

#include <concepts>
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

private:
    std::unordered_map<std::string, const CLI::Option*> options_;
};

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

// Appends the JSON text of `json` to `out`, byte for byte what json.dump()
// writes, faster: a batch writes one plan a line.
void AppendCompactJson(const nlohmann::ordered_json& json, std::string& out);

// Appends `text` as a JSON string, as json.dump() writes it (UTF-8 kept,
// quotes, backslashes and control characters escaped). Text that is not
// UTF-8 throws the library's own error.
void AppendJsonString(std::string_view text, std::string& out);

// Appends a double as json.dump() writes it: shortest exact form, "null"
// for NaN and infinities.
void AppendJsonNumber(double value, std::string& out);

// Compact JSON text (as AppendCompactJson or TJsonText write it) laid out as
// json.dump(width) lays out the same value.
std::string IndentedJson(std::string_view compact, int width);

// One JSON value already written out, compact, exactly as json.dump() would
// write the same value: a plan is written as text without first building
// the library's tree of objects.
class TJsonText {
public:
    TJsonText() : text_("null") {}
    TJsonText(std::nullptr_t) : text_("null") {}
    TJsonText(bool value) : text_(value ? "true" : "false") {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) TJsonText(T value) : text_(std::to_string(value)) {}
    template <std::floating_point T> TJsonText(T value) {
        AppendJsonNumber(static_cast<double>(value), text_);
    }
    TJsonText(std::string_view text) { AppendJsonString(text, text_); }
    TJsonText(const std::string& text) : TJsonText(std::string_view(text)) {}
    TJsonText(const char* text) : TJsonText(std::string_view(text)) {}
    TJsonText(const nlohmann::ordered_json& json) { AppendCompactJson(json, text_); }

    // Text that is already JSON, taken as it is.
    static TJsonText Raw(std::string text) {
        TJsonText value(nullptr);
        value.text_ = std::move(text);
        return value;
    }

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// A JSON object written member by member, in the order given.
class TJsonObject {
public:
    // `capacity`: a guess at the text's length, to allocate once.
    explicit TJsonObject(std::size_t capacity = 64) {
        text_.reserve(capacity);
        text_ += '{';
    }
    TJsonObject& Add(std::string_view key, const TJsonText& value) {
        if (text_.size() > 1) {
            text_ += ',';
        }
        AppendJsonString(key, text_);
        text_ += ':';
        text_ += value.Text();
        return *this;
    }
    TJsonText Take() {
        text_ += '}';
        return TJsonText::Raw(std::move(text_));
    }

private:
    std::string text_;
};

// The object written for a line that was not planned.
std::string BatchErrorLine(long line, std::string_view field, std::string_view why);

// An empty line, or one of blanks only.
bool BlankLine(std::string_view line);

struct TCommandLine;

// Plans every line of `in` as a project; see docs/planner-batch.md. Returns
// the exit status: 1 when a line was not planned.
int RunBatch(TCommandLine& cmd, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace vantrel::plan
