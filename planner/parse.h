#pragma once
// Reading the planner's option values: numbers, times, catalogue pieces, and
// bringing values into the limits of the main window's controls.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/project.h"

namespace vantrel::plan {

// A bad option value. The message names the option and the value; the
// planner prints it as one line and exits with status 2.
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Lines for stderr telling which values were brought into their limits.
using TNotices = std::vector<std::string>;

// A finite decimal number ("192", "-5", "1.35", "4.7e9"), or throws. The
// decimal character of the output (`decimal`, "," in de_DE) is read as the
// point as well, so that a figure the planner printed can be given back.
double ParseNumber(std::string_view option, std::string_view text, std::string_view decimal = ".");

// The number ParseNumber reads, or empty where it would throw: a name
// ("DVD-5", "Dolby 5.1") is told from a number without an exception, which
// costs a batch more than the plan's arithmetic.
std::optional<double> ReadNumber(std::string_view text, std::string_view decimal = ".");

// A whole number, or throws.
double ParseWhole(std::string_view option, std::string_view text);

// Brings a value into [low, high] and to the given number of decimals
// (rounded half away from zero), the way a spin edit holds what it shows;
// a negative number of decimals keeps the value as typed.
// Adds a notice when the used value differs from the given one.
double Limit(std::string_view option, std::string_view given, double value, double low, double high,
             int decimals, TNotices& notices);

// Like Limit, without an upper bound.
double LimitBelow(std::string_view option, std::string_view given, double value, double low,
                  TNotices& notices);

// "H:MM:SS", "MM:SS" or whole seconds; minutes and seconds beyond 59 carry
// over. The hours are limited as the time inputs' are.
THms ParseTime(std::string_view option, std::string_view text, TNotices& notices);

// "M:SS" or whole seconds; seconds beyond 59 carry over; the minutes are
// limited as the motion menu's input is.
THms ParseMinutesSeconds(std::string_view option, std::string_view text, TNotices& notices);

std::string TimeText(const THms& t); // "2:00:00"

// Index of the one catalogue entry an option value names: the whole entry
// text (letter case and runs of blanks ignored) or else a piece of exactly
// one entry. `what` names the catalogue in messages ("target"), which quote
// `typed` (the piece itself when empty) as the user gave it.
int PickEntry(std::string_view option, std::string_view piece,
              const std::vector<std::string_view>& entries, std::string_view what,
              std::string_view typed = {});

// The entries nearest a piece that names none, for a suggestion: those
// holding it with the fewest slips (a missing, extra or wrong letter or
// digit; one in a short piece, two in a long one), if they are a few.
std::vector<int> NearestEntries(std::string_view piece,
                                const std::vector<std::string_view>& entries);

// The one of `names` a misspelt `given` most likely means (a slip or two:
// "--targt" is "--target"), or empty.
std::string NearestName(std::string_view given, const std::vector<std::string>& names);

// Slips (characters inserted, deleted or replaced) from `a` to `b`, or with
// `within` to the nearest piece of `b`.
std::size_t EditDistance(std::string_view a, std::string_view b, bool within = false);

// Shortest text that reads back as the same double: 4896, 1.35, 4700000000.
std::string ShortNumber(double value);

} // namespace vantrel::plan
