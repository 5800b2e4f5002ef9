#pragma once
// Value texts of the settings file, by kind. Writing never depends on the
// user's locale: numbers always use "." as the decimal point.

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::settings {

// Removes leading and trailing blanks and control characters.
std::string_view TrimValue(std::string_view text);

// The text as it goes into the file: trimmed, and wrapped in one further
// pair of double quotes when it begins and ends with the same quote
// character, since a read takes one such pair away.
std::string QuoteForWrite(std::string_view text);

// General format: the fewest significant digits (never more than 18) that
// read back as the same value, no grouping, "." as the decimal point; plain
// notation for 0 and magnitudes from 0.0001 to below 10^18, otherwise one
// digit, "." and the further digits if any, "E" and the exponent (a minus
// sign only when negative, no leading zeros): 1.5, 40000000, 1E18, 1.5E-5.
std::string FormatNumber(double value);

// Reads a number with "." or the locale's decimal point `decimalPoint`:
// an optional sign, digits with at most one decimal point, an optional
// exponent. Nothing for any other text, or one out of range.
std::optional<double> ParseNumber(std::string_view text, std::string_view decimalPoint);

std::string FormatInteger(int value);
// A decimal integer with an optional sign; 0 for any other text.
int ParseInteger(std::string_view text);

std::string FormatTruth(bool value);
// "True" or "False" in any letter case; nothing for any other text.
std::optional<bool> ParseTruth(std::string_view text);

} // namespace vantrel::settings
