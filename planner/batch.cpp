#include "planner/batch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>

#include "planner/command.h"
#include "planner/media.h"
#include "planner/options.h"
#include "planner/parse.h"
#include "planner/report.h"

namespace vantrel::plan {

namespace {

using Json = nlohmann::json;

// The option a line's key stands for; throws for a key that is none, or an
// option about the program, not a project.
const CLI::Option& KeyOption(const std::string& key, const TOptionIndex& options) {
    const CLI::Option* option = nullptr;
    if (key != "help" && key != "version" && key != "batch" &&
        key.find_first_of(" =") == std::string::npos) {
        option = options.Find("--" + key);
    }
    if (option == nullptr) {
        std::string why = "\"" + key + "\" is not a project option";
        if (const std::string near = NearestName("--" + key, options.Names()); !near.empty()) {
            why += "; did you mean \"" + near.substr(2) + "\"?";
        }
        throw TBatchError(key, why);
    }
    return *option;
}

std::string NumberText(const Json& value) {
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // A JSON number is a decimal; written back in its shortest form it
        // reads as the same number through the option's own parsing.
        return std::isfinite(v) ? ShortNumber(v) : value.dump();
    }
    return value.dump();
}

} // namespace

bool BlankLine(std::string_view line) {
    // A carriage return counts as blank, so an empty line from a file with CRLF ends is blank too.
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

TOptionIndex::TOptionIndex(const CLI::App& app) {
    // The table keeps pointers to options that the app owns: the app must outlive it, and options
    // added afterwards are not found. Only long names are entered.
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            options_.emplace("--" + name, option);
        }
    }
}

std::vector<std::string> TOptionIndex::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : options_) {
        names.push_back(entry.first);
    }
    std::sort(names.begin(), names.end()); // one answer however the map is laid out
    return names;
}

const CLI::Option* TOptionIndex::Find(const std::string& name) const {
    const auto found = options_.find(name);
    return found == options_.end() ? nullptr : found->second;
}

std::vector<std::string> BatchArguments(std::string_view line, const TOptionIndex& options) {
    // A project is an object whose values are lists at most: anything
    // deeper is refused as the parser meets it, before the tree is built,
    // so that no message or check walks a deep value.
    std::string lastKey;
    const auto shallow = [&](int depth, Json::parse_event_t event, const Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1) {
            lastKey = parsed.get<std::string>();
        } else if ((event == Json::parse_event_t::object_start ||
                    event == Json::parse_event_t::array_start) &&
                   depth >= BatchLineDepth) {
            if (lastKey.empty()) {
                throw TBatchError("", "not a JSON object but lists in lists");
            }
            KeyOption(lastKey, options);
            throw TBatchError(lastKey, "--" + lastKey + ": a value nested deeper than a list");
        }
        return true;
    };
    Json project;
    try {
        project = Json::parse(line, shallow);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at ..." without the tag.
        std::string why = e.what();
        if (const auto end = why.find("] ");
            why.rfind("[json.", 0) == 0 && end != std::string::npos) {
            why.erase(0, end + 2);
        }
        throw TBatchError("", "not a JSON object: " + why);
    }
    if (!project.is_object()) {
        throw TBatchError("", "not a JSON object but " + std::string(project.type_name()));
    }

    std::vector<std::string> args{"--json"};
    for (const auto& [key, value] : project.items()) {
        const CLI::Option& option = KeyOption(key, options);
        if (value.is_null()) {
            continue;
        }
        const std::string dashed = "--" + key;
        if (option.get_expected_max() == 0) {
            if (!value.is_boolean()) {
                throw TBatchError(key, dashed + ": " + value.dump() + " is neither true nor false");
            }
            if (value.get<bool>() && key != "json") {
                args.push_back(dashed);
            }
            continue;
        }
        const bool many = option.get_expected_max() > 1;
        std::vector<const Json*> items;
        if (value.is_array() && many) {
            for (const Json& item : value) {
                items.push_back(&item);
            }
            if (items.empty()) {
                throw TBatchError(key, dashed + ": the list is empty");
            }
        } else {
            items.push_back(&value);
        }
        for (const Json* item : items) {
            if (item->is_string()) {
                // In one argument, so a value that starts with a dash stays a value.
                args.push_back(dashed + "=" + item->get<std::string>());
            } else if (item->is_number()) {
                args.push_back(dashed + "=" + NumberText(*item));
            } else {
                throw TBatchError(key, dashed + ": " + item->dump() +
                                           (many ? " is not a text, a number or a list of them"
                                                 : " is not a text or a number"));
            }
        }
    }
    return args;
}

std::string ErrorField(std::string_view message, const std::vector<std::string>& arguments) {
    // Tries each "--name" in the message from left to right and passes over those that were not
    // among the arguments.
    for (std::size_t at = message.find("--"); at != std::string_view::npos;
         at = message.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < message.size() &&
               (std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-')) {
            ++end;
        }
        const std::string_view name = message.substr(at, end - at);
        for (const std::string& arg : arguments) {
            // The name must be the whole argument or end at its equals sign: --size matches
            // --size=2, but --si does not.
            if (arg.size() >= name.size() && arg.compare(0, name.size(), name) == 0 &&
                (arg.size() == name.size() || arg[name.size()] == '=')) {
                return std::string(name.substr(2));
            }
        }
    }
    return {};
}

std::string BatchErrorLine(long line, std::string_view field, std::string_view why) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["line"] = line;
    out["field"] = field.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(field);
    out["error"] = why;
    return JsonText(out, true);
}

int RunBatch(TCommandLine& cmd, std::istream& in, std::ostream& out, std::ostream& err) {
    std::optional<TSeparators> locale;
    // Room for the longest line and its newline, touched only as far as the
    // lines reach.
    std::vector<char> buffer(BatchLineBytes + 1);
    long number = 0;
    bool failed = false;
    bool anyNoFit = false;
    // Plans are written in large pieces, and before waiting for more input,
    // so a script can write a project and read its plan.
    std::string pending;
    const auto writePending = [&] {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
    };
    for (;;) {
        if (in.rdbuf()->in_avail() <= 0) {
            writePending();
            out.flush();
        }
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto read = static_cast<std::size_t>(in.gcount());
        if (read == 0 && in.fail()) {
            break;
        }
        ++number;
        // Past the end of a line too long to be a project, up to its newline.
        const bool tooLong = in.fail() && !in.eof();
        if (tooLong) {
            in.clear();
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        // Without its newline, when it had one.
        const std::string_view line(buffer.data(), in.eof() || tooLong ? read : read - 1);
        if (!tooLong && BlankLine(line)) {
            continue;
        }
        std::vector<std::string> args;
        TNotices notices;
        std::string output;
        std::string field;
        std::string why;
        try {
            if (tooLong) {
                throw TBatchError("", "the line is longer than " + std::to_string(BatchLineBytes) +
                                          " bytes, the most one project may take");
            }
            args = BatchArguments(line, *cmd.Given);
            cmd.ParseAgain(args);
            bool noFit = false;
            output = PlanOutput(cmd, locale, notices, true, &noFit);
            anyNoFit = anyNoFit || noFit;
        } catch (const TBatchError& e) {
            field = e.Field;
            why = e.what();
        } catch (const CLI::Error& e) {
            field = ErrorField(e.what(), args);
            why = e.what();
        } catch (const TUsageError& e) {
            field = ErrorField(e.what(), args);
            why = e.what();
        } catch (const std::exception& e) {
            field = ErrorField(e.what(), args);
            why = std::string("cannot show this plan: ") + e.what();
        }
        if (!why.empty()) {
            failed = true;
            output = BatchErrorLine(number, field, OneLine(why));
        }
        for (const std::string& notice : notices) {
            err << Program << ": line " << number << ": " << OneLine(notice) << '\n';
        }
        pending += output;
        pending += '\n';
        if (pending.size() >= 1 << 16) {
            writePending();
        }
    }
    writePending();
    out.flush();
    return failed ? 1 : anyNoFit ? NoFitStatus : 0;
}

} // namespace vantrel::plan
