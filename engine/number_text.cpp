#include "engine/number_text.h"

#include "engine/precision.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vantrel {

namespace {

// What a pattern asks for, read once from its text.
struct TPatternShape {
    int integerZeros = 0;  // integer positions that print "0" when the number is shorter
    int decimals = 0;      // placeholders after the point: the rounding position
    int fractionZeros = 0; // fraction digits always printed (up to the rightmost "0")
    bool grouping = false;
};

TPatternShape ReadPattern(std::string_view pattern) {
    TPatternShape shape;
    bool afterPoint = false;
    int integerPlaces = 0;
    int leftmostZero = -1;
    for (const char c : pattern) {
        if (c == ',') {
            shape.grouping = true;
        } else if (c == '.') {
            afterPoint = true; // a second "." changes nothing
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++shape.decimals;
                if (c == '0') {
                    shape.fractionZeros = shape.decimals;
                }
            } else {
                if (c == '0' && leftmostZero < 0) {
                    leftmostZero = integerPlaces;
                }
                ++integerPlaces;
            }
        }
    }
    if (leftmostZero >= 0) {
        shape.integerZeros = integerPlaces - leftmostZero;
    }
    return shape;
}

// The magnitude of a finite value as decimal digits with the point after
// pointPos digits (pointPos may be negative or beyond the digit string).
struct TDecimal {
    std::string digits;
    int pointPos = 0;
};

// The value's 18-significant-digit form. Rounding happens on these digits,
// not on the binary value, so 1000.005 (stored as 1000.00499999999999545...)
// reads as 1000.00500000000000 and rounds up.
TDecimal EighteenDigits(double value) {
    TDecimal d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(static_cast<Ext>(value)));
    // buf is "d.ddddddddddddddddde+XX".
    d.digits.push_back(buf[0]);
    const char* p = buf + 2;
    while (*p != 'e') {
        d.digits.push_back(*p++);
    }
    d.pointPos = std::atoi(p + 1) + 1;
    return d;
}

// Rounds to the given number of decimals, half away from zero on the
// magnitude. Digits beyond the position are dropped.
void RoundTo(TDecimal& d, int decimals) {
    const long keep = static_cast<long>(d.pointPos) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) {
        return;
    }
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (!up) {
        return;
    }
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') {
        d.digits[--i] = '0';
    }
    if (i > 0) {
        ++d.digits[i - 1];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPos;
    }
}

// Digit at place index (0 = first digit of the string), zero outside it.
char DigitAt(const TDecimal& d, long index) {
    if (index < 0 || index >= static_cast<long>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(index)];
}

} // namespace

std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator,
                         std::string_view groupSeparator) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }

    const TPatternShape shape = ReadPattern(pattern);
    TDecimal d = EighteenDigits(value);
    RoundTo(d, shape.decimals);

    // Integer digits without leading zeros, then padded to the pattern's "0"s.
    std::string integer;
    for (long i = 0; i < d.pointPos; ++i) {
        const char c = DigitAt(d, i);
        if (!integer.empty() || c != '0') {
            integer.push_back(c);
        }
    }
    if (static_cast<int>(integer.size()) < shape.integerZeros) {
        integer.insert(0, static_cast<std::size_t>(shape.integerZeros) - integer.size(), '0');
    }

    std::string fraction;
    for (int i = 0; i < shape.decimals; ++i) {
        fraction.push_back(DigitAt(d, static_cast<long>(d.pointPos) + i));
    }
    while (static_cast<int>(fraction.size()) > shape.fractionZeros && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string text;
    // A result that rounded to all zeros is zero: no sign in front of ".00".
    const bool allZero = integer.find_first_not_of('0') == std::string::npos &&
                         fraction.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !allZero) {
        text.push_back('-');
    }
    for (std::size_t i = 0; i < integer.size(); ++i) {
        text.push_back(integer[i]);
        const std::size_t place = integer.size() - i; // units digit is place 1
        if (shape.grouping && place > 1 && place % 3 == 1) {
            text.append(groupSeparator);
        }
    }
    if (!fraction.empty()) {
        text.append(decimalSeparator);
        text.append(fraction);
    }
    return text;
}

} // namespace vantrel
