#include "planner/command.h"

#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/shown_name.h"
#include "planner/batch.h"
#include "planner/disc_command.h"
#include "planner/disc_options.h"
#include "planner/media.h"
#include "planner/options.h"
#include "planner/parse.h"
#include "planner/plan.h"
#include "planner/report.h"
#include "planner/request.h"

namespace vantrel::plan {

namespace {

std::string Printed(TOutput output, bool oneLine) {
    if (auto* text = std::get_if<std::string>(&output)) {
        return std::move(*text);
    }
    return JsonText(std::get<nlohmann::ordered_json>(output), oneLine);
}

} // namespace

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    // Names are escaped where a message takes them; this catches any other
    // text from outside (a typed value, a library's message).
    text = ShownName(text);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    constexpr std::size_t LongWord = 240;
    constexpr std::size_t KeptAtEachEnd = 118;
    // Never in the middle of a UTF-8 character.
    const auto continues = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end - i > LongWord) {
            std::size_t head = i + KeptAtEachEnd;
            while (head > i && continues(head)) {
                --head;
            }
            std::size_t tail = end - KeptAtEachEnd;
            while (tail < end && continues(tail)) {
                ++tail;
            }
            out.append(text, i, head - i);
            out += "...";
            out.append(text, tail, end - tail);
        } else {
            out.append(text, i, end - i);
        }
        if (end < text.size()) {
            out += ' ';
        }
        i = end + 1;
    }
    return out;
}

namespace {

// CLI11's message, with the nearest option for each one it did not know:
// "--targt" is most likely --target.
std::string WithSuggestions(const CLI::App& app, const CLI::ParseError& e) {
    std::string message = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e) == nullptr) {
        return message;
    }
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    std::istringstream words(message);
    std::string suggestions;
    for (std::string word; words >> word;) {
        if (!word.starts_with("--")) {
            continue;
        }
        const std::string given = word.substr(0, word.find('='));
        if (const std::string best = NearestName(given, names); !best.empty()) {
            suggestions +=
                (suggestions.empty() ? "; did you mean " : ", ") + best + " for " + given;
        }
    }
    return message + (suggestions.empty() ? "" : suggestions + "?");
}

} // namespace

std::string PlanOutput(const TCommandLine& cmd, std::optional<TSeparators>& locale,
                       TNotices& notices, bool oneLine, bool* noFit) {
    const CLI::App& app = cmd.App;
    const TOptionTexts& o = cmd.Options;
    TPlanRequest request = BuildRequest(*cmd.Given, o, notices, locale);
    // Files are read last, so a bad option is reported before any file is read.
    TMediaFiles files;
    ReadMediaOptions(*cmd.Given, o, request, files, notices);
    if (auto disc = RunDiscOption(app, cmd.Disc, request, o.Json, notices, noFit)) {
        return Printed(std::move(*disc), oneLine);
    }
    const TPlan plan = RunPlan(request, notices);
    // Encoded files are checked against the plan: the verdict is the answer.
    if (noFit && files.Encoded.empty() && files.Menus.empty() && !files.Authored) {
        *noFit = plan.Calc.Result.Outcome != TBudgetOutcome::Fitted;
    }
    if (!files.Media.empty() || !files.Encoded.empty() || !files.Menus.empty() || files.Authored) {
        return Printed(MediaPlanOutput(plan, request, files, o.Json), oneLine);
    }
    if (!o.Json) {
        return PlanTable(plan, request);
    }
    return JsonText(PlanJson(plan, request), oneLine);
}

// The empty stream makes --batch end at once with status 0.
int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::istringstream none;
    return RunCommand(argc, argv, none, out, err);
}

int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err) {
    if (argc >= 2 && std::string_view(argv[1]) == "disc") {
        return RunDiscCommand(argc - 1, argv + 1, out, err);
    }
    TCommandLine cmd;
    try {
        cmd.App.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return cmd.App.exit(e, out, err); // --help, --version
        }
        err << Program << ": " << OneLine(WithSuggestions(cmd.App, e)) << '\n';
        return 2;
    }
    if (cmd.Batch) {
        for (const CLI::Option* option : cmd.App.get_options()) {
            if (option->count() > 0 && option->get_name() != "--batch") {
                err << Program
                    << ": --batch: the projects come from standard input, one JSON "
                       "object a line; give no other option (not "
                    << option->get_name() << ")\n";
                return 2;
            }
        }
        return RunBatch(cmd, in, out, err);
    }

    TNotices notices;
    std::string output;
    bool noFit = false;
    try {
        std::optional<TSeparators> locale;
        output = PlanOutput(cmd, locale, notices, false, &noFit);
    } catch (const TUsageError& e) {
        err << Program << ": " << OneLine(e.what()) << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << Program << ": cannot show this plan: " << OneLine(e.what()) << '\n';
        return 1;
    }
    for (const std::string& notice : notices) {
        err << Program << ": " << OneLine(notice) << '\n';
    }
    out << output;
    return noFit ? NoFitStatus : 0;
}

} // namespace vantrel::plan
