#include "engine/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

constexpr int SignificantDigits = 18;

// The magnitude of a finite value as decimal digits with the point after
// pointPos digits (pointPos may be negative or beyond the digits). One place
// is kept free in front for a carry out of rounding.
struct TDecimal {
    char buffer[SignificantDigits + 1];
    char* digits = buffer + 1;
    int count = 0;
    int pointPos = 0;

    TDecimal() = default;
    TDecimal(const TDecimal&) = delete;
    TDecimal& operator=(const TDecimal&) = delete;

    // Digit at place index (0 = first digit), zero outside the digits.
    char At(long index) const { return index < 0 || index >= count ? '0' : digits[index]; }
};

// The value's 18-significant-digit form, correctly rounded (ties to even)
// from its exact binary value. Rounding to the pattern happens on these
// digits, not on the binary value, so 1000.005 (stored as
// 1000.00499999999999545...) reads as 1000.00500000000000 and rounds up.
void EighteenDigits(double value, TDecimal& d) {
    const double magnitude = std::fabs(value);
    d.count = SignificantDigits;
    // Whole numbers below 10^18 (every byte count) are their own digits.
    if (magnitude < 1e18 &&
        static_cast<double>(static_cast<std::uint64_t>(magnitude)) == magnitude) {
        if (magnitude == 0) {
            std::memset(d.digits, '0', SignificantDigits);
            d.pointPos = 1;
            return;
        }
        char whole[SignificantDigits];
        const auto end =
            std::to_chars(whole, whole + SignificantDigits, static_cast<std::uint64_t>(magnitude))
                .ptr;
        const auto length = static_cast<std::size_t>(end - whole);
        std::memcpy(d.digits, whole, length);
        std::memset(d.digits + length, '0', SignificantDigits - length);
        d.pointPos = static_cast<int>(length);
        return;
    }
    // "d.ddddddddddddddddde+XX", at most "e-324" or "e+308" at the end.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                   std::chars_format::scientific, SignificantDigits - 1)
                         .ptr;
    d.digits[0] = text[0];
    std::memcpy(d.digits + 1, text + 2, SignificantDigits - 1);
    const char* exponent = text + 2 + (SignificantDigits - 1) + 1; // past the 'e'
    const bool negative = *exponent == '-';
    int power = 0;
    std::from_chars(exponent + 1, end, power);
    d.pointPos = (negative ? -power : power) + 1;
}

// Rounds to the given number of decimals, half away from zero on the
// magnitude. Digits beyond the position are dropped.
void RoundTo(TDecimal& d, int decimals) {
    const long keep = static_cast<long>(d.pointPos) + decimals;
    if (keep >= d.count) {
        return;
    }
    if (keep < 0) {
        d.count = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = static_cast<int>(keep);
    if (!up) {
        return;
    }
    int i = d.count;
    while (i > 0 && d.digits[i - 1] == '9') {
        d.digits[--i] = '0';
    }
    if (i > 0) {
        ++d.digits[i - 1];
    } else {
        // All nines (or nothing kept): a new leading "1".
        --d.digits;
        d.digits[0] = '1';
        ++d.count;
        ++d.pointPos;
    }
}

} // namespace

void AppendNumber(std::string& out, double value, std::string_view pattern,
                  std::string_view decimalSeparator, std::string_view groupSeparator) {
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }

    const TPatternShape shape = ReadPattern(pattern);
    TDecimal d;
    EighteenDigits(value, d);
    RoundTo(d, shape.decimals);

    // Integer digits without leading zeros, then padded to the pattern's "0"s.
    long first = 0;
    while (first < d.pointPos && d.At(first) == '0') {
        ++first;
    }
    const long significant = d.pointPos > first ? d.pointPos - first : 0;
    const long padding = shape.integerZeros > significant ? shape.integerZeros - significant : 0;
    const long integerLength = significant + padding;

    // Fraction digits, trailing zeros dropped down to the pattern's last "0".
    int fractionLength = shape.decimals;
    while (fractionLength > shape.fractionZeros &&
           d.At(static_cast<long>(d.pointPos) + fractionLength - 1) == '0') {
        --fractionLength;
    }
    bool fractionZero = true;
    for (int i = 0; i < fractionLength && fractionZero; ++i) {
        fractionZero = d.At(static_cast<long>(d.pointPos) + i) == '0';
    }

    // A result that rounded to all zeros is zero: no sign in front of ".00".
    if (value < 0 && (significant > 0 || !fractionZero)) {
        out += '-';
    }
    for (long i = 0; i < integerLength; ++i) {
        out += i < padding ? '0' : d.At(first + i - padding);
        const long place = integerLength - i; // units digit is place 1
        if (shape.grouping && place > 1 && place % 3 == 1) {
            out.append(groupSeparator);
        }
    }
    if (fractionLength > 0) {
        out.append(decimalSeparator);
        for (int i = 0; i < fractionLength; ++i) {
            out += d.At(static_cast<long>(d.pointPos) + i);
        }
    }
}

std::string FormatNumber(double value, std::string_view pattern, std::string_view decimalSeparator,
                         std::string_view groupSeparator) {
    std::string text;
    AppendNumber(text, value, pattern, decimalSeparator, groupSeparator);
    return text;
}

} // namespace vantrel
