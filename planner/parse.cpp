/*
 * Turns the text of command-line options into numbers, times and catalogue indexes for the
 * planner. Text that cannot be read goes to Fail, which throws; a readable value outside its
 * limits is changed instead, and Notice adds a line to the caller's list saying what was used.
 * Both time parsers share TotalSeconds and split its total again in their own way. Nothing is kept
 * between calls, and the option name passed along serves only the messages.
 */
#include "planner/parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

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

double ParseNumber(std::string_view option, std::string_view text) {
    // from_chars takes no leading plus sign, so it is removed first.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    double value = 0;
    // from_chars would also read "inf" and "nan". The first character rules those out, and the
    // isfinite test below catches "-inf". Comparing res.ptr with the end refuses leftovers, as in
    // "192k".
    const bool looksNumeric =
        !digits.empty() && (std::isdigit(static_cast<unsigned char>(digits.front())) ||
                            digits.front() == '-' || digits.front() == '.');
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (!looksNumeric || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
        !std::isfinite(value)) {
        Fail(option, Quoted(text) + " is not a number");
    }
    return value;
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
    // Only the hours are cut: "25:10:05" is 90605 seconds and becomes 24:10:05. Taking the minimum
    // before the cast keeps a huge count within int.
    t.Hours = static_cast<int>(std::min<long long>(hours, 24));
    if (hours > 24) {
        Notice(option, text, "has more than 24 hours", TimeText(t), notices);
    }
    return t;
}

THms ParseMinutesSeconds(std::string_view option, std::string_view text, TNotices& notices) {
    const long long total = TotalSeconds(option, text, 2, "M:SS or seconds");
    const long long minutes = total / 60;
    THms t;
    t.Seconds = static_cast<int>(total % 60);
    // "75:30" is 4530 seconds and becomes 60:30; the seconds survive the limit.
    t.Minutes = static_cast<int>(std::min<long long>(minutes, 60));
    if (minutes > 60) {
        std::array<char, 32> buf{};
        std::snprintf(buf.data(), buf.size(), "%d:%02d", t.Minutes, t.Seconds);
        Notice(option, text, "has more than 60 minutes", buf.data(), notices);
    }
    return t;
}

int PickEntry(std::string_view option, std::string_view piece,
              const std::vector<std::string_view>& entries, std::string_view what) {
    const std::string wanted = Normalised(piece);
    // An empty text would be found inside every entry, so it is refused before the search.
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
    // A whole match also counts as partial, so it is asked first; otherwise an entry contained in
    // a longer one could never be picked. Two entries that normalise alike fall through to the
    // "several" message.
    if (whole.size() == 1) {
        return whole.front();
    }
    if (partial.size() == 1) {
        return partial.front();
    }
    if (partial.empty()) {
        Fail(option, Quoted(piece) + " matches no " + std::string(what));
    }
    std::string list;
    for (const int i : partial) {
        list += list.empty() ? "" : ", ";
        list += std::to_string(i) + " " + Quoted(entries[static_cast<std::size_t>(i)]);
    }
    Fail(option, Quoted(piece) + " matches several " + std::string(what) + "s: " + list);
}

} // namespace vantrel::plan
