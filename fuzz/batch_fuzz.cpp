// vantrel-plan --batch with any standard input: every line that is not blank
// is answered by one JSON object on one line, in order, either a plan or an
// error object naming that line; the exit status is 1 exactly when a line
// was not planned, and otherwise 3 when a plan fits nothing.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "planner/batch.h"
#include "planner/command.h"

using namespace vantrel::plan;

namespace {

std::vector<std::string_view> InputLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// Keys that read files: the run must not depend on the machine's files.
bool ReadsFiles(std::string_view line) {
    const auto project = nlohmann::json::parse(line, nullptr, false);
    if (!project.is_object()) {
        return false;
    }
    for (const char* key : {"settings", "media", "encoded"}) {
        if (project.contains(key)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = InputLines(input);
    for (const std::string_view line : lines) {
        if (ReadsFiles(line)) {
            return 0;
        }
    }
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const char* argv[] = {Program, "--batch"};
    const int status = RunCommand(2, argv, in, out, err);
    FUZZ_CHECK(status == 0 || status == 1 || status == NoFitStatus, "status %d", status);

    const std::string printed = out.str();
    const std::vector<std::string_view> answers = InputLines(printed);
    FUZZ_CHECK(printed.empty() || printed.back() == '\n', "the last answer has no newline");
    std::size_t next = 0;
    bool failed = false;
    bool unfitted = false; // a plan of one project (not a check of encoded files) fits nothing
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        if (lines[number - 1].size() <= BatchLineBytes && BlankLine(lines[number - 1])) {
            continue;
        }
        FUZZ_CHECK(next < answers.size(), "no answer for line %zu", number);
        const auto answer = nlohmann::json::parse(answers[next++], nullptr, false);
        FUZZ_CHECK(answer.is_object(), "line %zu answered by: %.*s", number,
                   static_cast<int>(answers[next - 1].size()), answers[next - 1].data());
        if (answer.contains("error")) {
            failed = true;
            FUZZ_CHECK(answer.value("line", 0u) == number && answer["error"].is_string() &&
                           (answer["field"].is_null() || answer["field"].is_string()),
                       "line %zu: error object %s", number, answer.dump().c_str());
        } else if (answer.contains("Format") && !answer.contains("Encoded") &&
                   answer.value("Outcome", "") != "Fitted") {
            unfitted = true;
        }
    }
    FUZZ_CHECK(next == answers.size(), "%zu answers for %zu projects", answers.size(), next);
    FUZZ_CHECK(failed == (status == 1), "status %d, a line failed: %d", status, failed);
    FUZZ_CHECK(failed || !unfitted || status == NoFitStatus,
               "status %d with a plan that fits "
               "nothing",
               status);
    return 0;
}
