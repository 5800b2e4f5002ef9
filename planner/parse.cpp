#include "planner/parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "settings/inputs_table.h"

namespace vantrel::plan {

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Being noreturn lets PickEntry end on a call to it without a return statement.
[[noreturn]] void Fail(std::string_view option, std::string_view message) {
    throw TUsageError(std::string(option) + ": " + std::string(message));
}

void Notice(std::string_view option, std::string_view given, std::string_view why,
            std::string_view used, TNotices& notices) {
    notices.push_back(std::string(option) + " " + std::string(given) + " " + std::string(why) +
                      "; using " + std::string(used));
}

// Lower case with every run of blanks made one blank and none at the ends,
// so "dvd-5 (4.700" finds "DVD-5  (4.700 Gb) (SS/SL)".
std::string Normalised(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A blank is only remembered here and written before the next visible character, so
            // blanks at the end are never written; with `out` still empty it is not even
            // remembered.
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string LimitsText(double low, double high) {
    return "outside " + ShortNumber(low) + " to " + ShortNumber(high);
}

// With no decimals the scale is 1, so 2.5 becomes 3 and -2.5 becomes -3.
double RoundTo(double value, int decimals) {
    if (decimals < 0) {
        return value;
    }
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Splits "a:b:c" into at most maxParts whole numbers and returns the total
// in seconds (the last part counts seconds).
long long TotalSeconds(std::string_view option, std::string_view text, std::size_t maxParts,
                       std::string_view forms) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(':', start);
        // A count of npos takes the rest of the text. "5:" yields "5" and an empty part, and empty
        // text yields one empty part; the loop below rejects both.
        parts.push_back(
            text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    const auto bad = [&] {
        Fail(option, Quoted(text) + " is not a time (" + std::string(forms) + ")");
    };
    if (parts.size() > maxParts) {
        bad();
    }
    long long total = 0;
    for (const std::string_view part : parts) {
        // Nine digits keep the total far from overflowing.
        if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            bad();
        }
        long long n = 0;
        std::from_chars(part.data(), part.data() + part.size(), n);
        // "1:02:03" runs 1, 62, 3723. A part above 59 simply carries: "1:90" gives 150 seconds,
        // which is 2:30.
        total = total * 60 + n;
    }
    return total;
}

} // namespace

std::string ShortNumber(double value) {
    // Sixty-four characters exceed what the shortest text of a double needs, so the error code is
    // not looked at. to_chars writes no terminator; res.ptr marks the end.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

std::optional<double> ReadNumber(std::string_view text, std::string_view decimal) {
    std::string pointed;
    if (decimal != "." && !decimal.empty() && text.find(decimal) != std::string_view::npos &&
        text.find('.') == std::string_view::npos) {
        pointed = text;
        pointed.replace(pointed.find(decimal), decimal.size(), ".");
    }
    std::string_view digits = pointed.empty() ? text : std::string_view(pointed);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0;
    const bool looksNumeric =
        !digits.empty() && (std::isdigit(static_cast<unsigned char>(digits.front())) ||
                            digits.front() == '-' || digits.front() == '.');
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!looksNumeric || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double ParseNumber(std::string_view option, std::string_view text, std::string_view decimal) {
    if (const std::optional<double> value = ReadNumber(text, decimal)) {
        return *value;
    }
    std::string why = Quoted(text) + " is not a number";
    if (const std::size_t comma = text.find(',');
        comma != std::string_view::npos && decimal != ",") {
        std::string pointedText(text);
        pointedText[comma] = '.';
        why += "; decimals are written with \".\", as in " + pointedText;
    }
    Fail(option, why);
}

double ParseWhole(std::string_view option, std::string_view text) {
    const double value = ParseNumber(option, text);
    // The value is tested, not the spelling: "4.7e9" and "3.0" pass, "1.5" does not.
    if (value != std::trunc(value)) {
        Fail(option, Quoted(text) + " is not a whole number");
    }
    return value;
}

double Limit(std::string_view option, std::string_view given, double value, double low, double high,
             int decimals, TNotices& notices) {
    if (value < low || value > high) {
        // Rounding follows clamping, so the bounds need no more than `decimals` decimals to hold
        // afterwards. Returning here keeps it to one notice per value.
        const double used = RoundTo(std::clamp(value, low, high), decimals);
        Notice(option, given, "is " + LimitsText(low, high), ShortNumber(used), notices);
        return used;
    }
    const double used = RoundTo(value, decimals);
    // An exact comparison works because RoundTo gives back the double a typed 1.35 already has at
    // two decimals. Negative `decimals` leave the value untouched and add no notice here.
    if (used != value) {
        Notice(option, given,
               decimals == 0 ? std::string("is not a whole number")
                             : "has more than " + std::to_string(decimals) + " decimals",
               ShortNumber(used), notices);
    }
    return used;
}

double LimitBelow(std::string_view option, std::string_view given, double value, double low,
                  TNotices& notices) {
    if (value < low) {
        Notice(option, given, "is below " + ShortNumber(low), ShortNumber(low), notices);
        return low;
    }
    return value;
}

std::string TimeText(const THms& t) {
    std::array<char, 48> buf{};
    std::snprintf(buf.data(), buf.size(), "%d:%02d:%02d", t.Hours, t.Minutes, t.Seconds);
    return buf.data();
}

THms ParseTime(std::string_view option, std::string_view text, TNotices& notices) {
    const long long total = TotalSeconds(option, text, 3, "H:MM:SS, MM:SS or seconds");
    const long long hours = total / 3600;
    THms t;
    t.Minutes = static_cast<int>(total % 3600 / 60);
    t.Seconds = static_cast<int>(total % 60);
    // The hours boxes' limit; the video's and the audio's are one.
    constexpr auto most = static_cast<long long>(settings::InputLimits("VideoTimeHours").Maximum);
    static_assert(settings::InputLimits("AudioTimeHours").Maximum == most);
    t.Hours = static_cast<int>(std::min<long long>(hours, most));
    if (hours > most) {
        Notice(option, text, "has more than " + std::to_string(most) + " hours", TimeText(t),
               notices);
    }
    return t;
}

THms ParseMinutesSeconds(std::string_view option, std::string_view text, TNotices& notices) {
    const long long total = TotalSeconds(option, text, 2, "M:SS or seconds");
    const long long minutes = total / 60;
    THms t;
    t.Seconds = static_cast<int>(total % 60);
    constexpr auto most =
        static_cast<long long>(settings::InputLimits("MotionMenuMinutes").Maximum);
    t.Minutes = static_cast<int>(std::min<long long>(minutes, most));
    if (minutes > most) {
        std::array<char, 32> buf{};
        std::snprintf(buf.data(), buf.size(), "%d:%02d", t.Minutes, t.Seconds);
        Notice(option, text, "has more than " + std::to_string(most) + " minutes", buf.data(),
               notices);
    }
    return t;
}

int PickEntry(std::string_view option, std::string_view piece,
              const std::vector<std::string_view>& entries, std::string_view what,
              std::string_view typed) {
    const std::string wanted = Normalised(piece);
    if (typed.empty()) {
        typed = piece;
    }
    if (wanted.empty()) {
        Fail(option, "an empty text names no " + std::string(what));
    }
    std::vector<int> whole;
    std::vector<int> partial;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string entry = Normalised(entries[i]);
        if (entry == wanted) {
            whole.push_back(static_cast<int>(i));
        }
        if (entry.find(wanted) != std::string::npos) {
            partial.push_back(static_cast<int>(i));
        }
    }
    if (whole.size() == 1) {
        return whole.front();
    }
    if (partial.size() == 1) {
        return partial.front();
    }
    const auto listed = [&](const std::vector<int>& indices, std::string_view last) {
        std::string list;
        for (std::size_t k = 0; k < indices.size(); ++k) {
            list += k == 0 ? "" : k + 1 == indices.size() ? std::string(last) : ", ";
            list += std::to_string(indices[k]) + " " +
                    Quoted(entries[static_cast<std::size_t>(indices[k])]);
        }
        return list;
    };
    if (partial.empty()) {
        std::string why = Quoted(typed) + " matches no " + std::string(what);
        if (const std::vector<int> near = NearestEntries(wanted, entries); !near.empty()) {
            why += "; did you mean " + listed(near, " or ") + "?";
        }
        Fail(option, why);
    }
    Fail(option,
         Quoted(typed) + " matches several " + std::string(what) + "s: " + listed(partial, ", "));
}

std::size_t EditDistance(std::string_view a, std::string_view b, bool within) {
    // One row of the table of distances between a's first i characters and
    // b's first j; `within` lets the match start anywhere in b for free.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = within ? 0 : j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return within ? *std::min_element(row.begin(), row.end()) : row.back();
}

std::string NearestName(std::string_view given, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = given.size() < 8 ? 2 : 3;
    for (const std::string& name : names) {
        const std::size_t d = EditDistance(given, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

std::vector<int> NearestEntries(std::string_view piece,
                                const std::vector<std::string_view>& entries) {
    // Letters and digits alone, so that "dvd5" is near "DVD-5  (4.700 Gb)".
    const auto loose = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return out;
    };
    const std::string wanted = loose(piece);
    if (wanted.size() < 3) {
        return {};
    }
    // A slip or two, not another word.
    const std::size_t allowed = wanted.size() < 8 ? 1 : 2;
    std::size_t best = allowed + 1;
    std::vector<int> near;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t d = EditDistance(wanted, loose(entries[i]), true);
        if (d < best) {
            best = d;
            near.clear();
        }
        if (d == best) {
            near.push_back(static_cast<int>(i));
        }
    }
    constexpr std::size_t Few = 4;
    return near.size() <= Few ? near : std::vector<int>{};
}

} // namespace vantrel::plan
