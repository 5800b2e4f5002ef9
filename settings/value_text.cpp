/*
 * Turns settings values into text and back. Floating-point conversion goes through std::to_chars
 * and std::from_chars, which ignore the C locale, so the only locale influence is the decimal
 * point handed to ParseNumber. The functions share no state. The parsers skip no blanks, so text
 * must be trimmed before it reaches them. An unreadable number or truth value comes back as an
 * empty optional, while an unreadable integer becomes 0 and can't be told from a real 0.
 */
#include "settings/value_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace vantrel::settings {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

// The result points into the caller's characters and is valid only as long as they are. Text made
// up of blanks gives an empty view.
std::string_view TrimValue(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
    // letters at the ends would be cut off as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string QuoteForWrite(std::string_view text) {
    text = TrimValue(text);
    // The length test keeps a lone quote from matching itself as both ends. 'a' becomes "'a'",
    // while quotes inside the text stay as they are.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        return '"' + std::string(text) + '"';
    return std::string(text);
}

std::string FormatNumber(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Negative zero also compares equal to 0, so its sign is dropped here.
    if (value == 0)
        return "0";

    // Shortest digits that read back as the same double, as d.ddde±x.
    char buffer[64];
    const auto res =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(res.ptr - buffer));
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    // atoi takes the plus sign and leading zero that to_chars writes: "+07" gives 7, "-05" gives
    // -5.
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string out;
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (IsDigit(c))
            digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    if (exponent >= -4 && exponent < 18) {
        if (exponent < 0) {
            out += "0.";
            // 0.0015 arrives as digits "15" with exponent -3, so two zeros go between the point
            // and the digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            // 40000000 has the digit "4" and exponent 7: eight whole places, seven filled with
            // zeros. 1234.5 has "12345" and exponent 3, so the point goes after the fourth digit.
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        }
        return out;
    }
    out += digits.front();
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

std::optional<double> ParseNumber(std::string_view text, std::string_view decimalPoint) {
    // The locale's decimal point reads as ".", so both are accepted.
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        // An empty decimal point would match everywhere without advancing, hence the check. With
        // "," as the point, "1.234,5" turns into "1.234.5" and is rejected, not read as grouped
        // thousands.
        if (!decimalPoint.empty() && text.substr(i).starts_with(decimalPoint)) {
            plain += '.';
            i += decimalPoint.size();
        } else {
            plain += text[i++];
        }
    }
    std::string_view body = plain;
    bool negative = false;
    // from_chars refuses a leading plus, so the sign is taken off here and applied to the result.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // Validate the form first: from_chars alone would also take "inf",
    // "nan" and hexadecimal digits.
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < body.size() && IsDigit(body[i])) {
        ++i;
        ++digits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && IsDigit(body[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count together: ".5" and "5." pass, "." alone doesn't.
    if (digits == 0)
        return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < body.size() && IsDigit(body[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != body.size())
        return std::nullopt;

    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value);
    // Well-formed text can still fail here, such as 1E999, which exceeds a double.
    if (res.ec != std::errc() || res.ptr != body.data() + body.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::string FormatInteger(int value) {
    return std::to_string(value);
}

int ParseInteger(std::string_view text) {
    // Only a plus not followed by a minus is dropped; otherwise "+-5" would read as -5 instead of
    // 0.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns "12a" into 0, although from_chars has already stored 12. Values outside
    // int also give 0.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        return 0;
    return value;
}

std::string FormatTruth(bool value) {
    return value ? "True" : "False";
}

std::optional<bool> ParseTruth(std::string_view text) {
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

} // namespace vantrel::settings
