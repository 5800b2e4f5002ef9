#include "planner/batch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>

#include "planner/command.h"
#include "planner/media.h"
#include "planner/options.h"
#include "planner/parse.h"

namespace vantrel::plan {

namespace {

using Json = nlohmann::json;

// Options that are about the program, not a project.
bool ProjectOption(std::string_view name) {
    return name != "help" && name != "version" && name != "batch";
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

// Length of the well-formed UTF-8 character at `at`, 0 when it is not one
// (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned lead = byte(at);
    const auto tail = [&](std::size_t i, unsigned low, unsigned high) {
        const unsigned b = byte(at + i);
        return b >= low && b <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF) {
        return tail(1, 0x80, 0xBF) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return tail(1, low, high) && tail(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return tail(1, low, high) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The bytes a JSON string cannot carry as they are: controls, quote,
// backslash, and every byte of a multi-byte character (checked apart).
constexpr std::array<bool, 256> SpecialBytes = [] {
    std::array<bool, 256> special{};
    for (std::size_t c = 0; c < special.size(); ++c) {
        special[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
    }
    return special;
}();

} // namespace

void AppendJsonString(std::string_view text, std::string& out) {
    static constexpr char Hex[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // A run of printable ASCII goes in whole.
        std::size_t end = i;
        while (end < text.size() && !SpecialBytes[static_cast<unsigned char>(text[end])]) {
            ++end;
        }
        if (end > i) {
            out.append(text.data() + i, end - i);
            i = end;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(text, i);
            if (n == 0) {
                out.resize(start);
                out += nlohmann::ordered_json(std::string(text)).dump();
                return;
            }
            out.append(text.data() + i, n);
            i += n;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
        ++i;
    }
    out += '"';
}

void AppendJsonNumber(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The library's own shortest form, "4700000000.0" included.
    std::array<char, 64> number{};
    char* end = nlohmann::detail::to_chars(number.begin(), number.end(), value);
    out.append(number.data(), static_cast<std::size_t>(end - number.data()));
}

void AppendCompactJson(const nlohmann::ordered_json& json, std::string& out) {
    using Value = nlohmann::ordered_json::value_t;
    std::array<char, 64> number{};
    switch (json.type()) {
    case Value::null:
        out += "null";
        return;
    case Value::boolean:
        out += json.get<bool>() ? "true" : "false";
        return;
    case Value::number_integer: {
        const auto end = std::to_chars(number.begin(), number.end(), json.get<std::int64_t>()).ptr;
        out.append(number.data(), static_cast<std::size_t>(end - number.data()));
        return;
    }
    case Value::number_unsigned: {
        const auto end = std::to_chars(number.begin(), number.end(), json.get<std::uint64_t>()).ptr;
        out.append(number.data(), static_cast<std::size_t>(end - number.data()));
        return;
    }
    case Value::number_float:
        AppendJsonNumber(json.get<double>(), out);
        return;
    case Value::string:
        AppendJsonString(json.get_ref<const std::string&>(), out);
        return;
    case Value::array: {
        out += '[';
        bool first = true;
        for (const auto& item : json) {
            if (!first) {
                out += ',';
            }
            first = false;
            AppendCompactJson(item, out);
        }
        out += ']';
        return;
    }
    case Value::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : json.items()) {
            if (!first) {
                out += ',';
            }
            first = false;
            AppendJsonString(key, out);
            out += ':';
            AppendCompactJson(item, out);
        }
        out += '}';
        return;
    }
    case Value::binary:
    case Value::discarded:
        break;
    }
    out += json.dump();
}

std::string IndentedJson(std::string_view compact, int width) {
    std::string out;
    out.reserve(compact.size() * 2);
    std::size_t depth = 0;
    const auto newLine = [&] {
        out += '\n';
        out.append(depth * static_cast<std::size_t>(width), ' ');
    };
    bool inString = false;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        out += c;
        if (inString) {
            if (c == '\\' && i + 1 < compact.size()) {
                out += compact[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            // An empty object or list stays on its line.
            if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
                out += compact[++i];
            } else {
                ++depth;
                newLine();
            }
            break;
        case '}':
        case ']':
            out.pop_back();
            depth -= depth > 0 ? 1 : 0;
            newLine();
            out += c;
            break;
        case ',':
            newLine();
            break;
        case ':':
            out += ' ';
            break;
        default:
            break;
        }
    }
    return out;
}

bool BlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

TOptionIndex::TOptionIndex(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            options_.emplace("--" + name, option);
        }
    }
}

const CLI::Option* TOptionIndex::Find(const std::string& name) const {
    const auto found = options_.find(name);
    return found == options_.end() ? nullptr : found->second;
}

std::vector<std::string> BatchArguments(std::string_view line, const TOptionIndex& options) {
    Json project;
    try {
        project = Json::parse(line);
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
        const CLI::Option* option = nullptr;
        if (ProjectOption(key) && key.find_first_of(" =") == std::string::npos) {
            option = options.Find("--" + key);
        }
        if (option == nullptr) {
            throw TBatchError(key, "\"" + key + "\" is not a project option");
        }
        if (value.is_null()) {
            continue;
        }
        const std::string dashed = "--" + key;
        if (option->get_expected_max() == 0) {
            if (!value.is_boolean()) {
                throw TBatchError(key, dashed + ": " + value.dump() + " is neither true nor false");
            }
            if (value.get<bool>() && key != "json") {
                args.push_back(dashed);
            }
            continue;
        }
        const bool many = option->get_expected_max() > 1;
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
    for (std::size_t at = message.find("--"); at != std::string_view::npos;
         at = message.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < message.size() &&
               (std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '-')) {
            ++end;
        }
        const std::string_view name = message.substr(at, end - at);
        for (const std::string& arg : arguments) {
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
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int RunBatch(TCommandLine& cmd, std::istream& in, std::ostream& out, std::ostream& err) {
    std::optional<TSeparators> locale;
    std::string line;
    long number = 0;
    bool failed = false;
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
        if (!std::getline(in, line)) {
            break;
        }
        ++number;
        if (BlankLine(line)) {
            continue;
        }
        std::vector<std::string> args;
        TNotices notices;
        std::string output;
        std::string field;
        std::string why;
        try {
            args = BatchArguments(line, *cmd.Given);
            cmd.ParseAgain(args);
            output = PlanOutput(cmd, locale, notices, true);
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
    return failed ? 1 : 0;
}

} // namespace vantrel::plan
