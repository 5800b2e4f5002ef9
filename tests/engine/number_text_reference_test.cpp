// FormatNumber against the straightforward form it replaced: the digits
// from printf's "%.17Le" and the text built up in separate strings. The two
// must give the same bytes for every value, pattern and pair of separators.
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace vantrel {
namespace reference {

struct TPatternShape {
    // Least number of integer digits, filled up with zeros: 4 for "0,000", 1 for "#0.00" and none
    // for "##.##".
    int integerZeros = 0;
    int decimals = 0;
    // Decimals kept even when they are zero, counted up to the last 0 after the point. Zeros
    // beyond that are trimmed.
    int fractionZeros = 0;
    bool grouping = false;
};

// A comma anywhere turns grouping on, and a second point changes nothing: "#.###,##.##" has one
// integer place, seven decimals and grouping. Other characters are skipped.
TPatternShape ReadPattern(std::string_view pattern) {
    TPatternShape shape;
    bool afterPoint = false;
    int integerPlaces = 0;
    int leftmostZero = -1;
    for (const char c : pattern) {
        if (c == ',') {
            shape.grouping = true;
        } else if (c == '.') {
            afterPoint = true;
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

// Stands for 0.digits times ten to the power pointPos, without the sign: 1234.5 has pointPos 4 and
// 0.005 has -2.
struct TDecimal {
    std::string digits;
    int pointPos = 0;
};

TDecimal EighteenDigits(double value) {
    TDecimal d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(static_cast<long double>(value)));
    d.digits.push_back(buf[0]);
    // Skips the leading digit and the point. The value must be finite, because "nan" and "inf"
    // hold no 'e' to end the loop; FormatNumber returns before calling for those.
    const char* p = buf + 2;
    while (*p != 'e') {
        d.digits.push_back(*p++);
    }
    // One digit stands before the point in this form, so the position is the exponent plus one:
    // "e+03" gives 4.
    d.pointPos = std::atoi(p + 1) + 1;
    return d;
}

// Rounds halves away from zero, since the digits carry no sign: 2.5 without decimals keeps one
// digit, finds a 5 after it and becomes 3.
void RoundTo(TDecimal& d, int decimals) {
    const long keep = static_cast<long>(d.pointPos) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) {
        return;
    }
    // The value is below a tenth of the last kept place, so it rounds to nothing: 0.001 without
    // decimals has keep -2. A keep of 0 must go on, because 0.5 still rounds up to 1.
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
        // Every kept digit was a 9, or none was kept. For 99.996 with two decimals, 9999 turns
        // into 0000, the new 1 makes it 10000 and pointPos goes from 2 to 3, which reads as
        // 100.00.
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointPos;
    }
}

// Places outside the stored digits read as zero on both sides. This fills 1e300 after its 18
// digits and gives 0.005 the two zeros behind its point.
char DigitAt(const TDecimal& d, long index) {
    if (index < 0 || index >= static_cast<long>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(index)];
}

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
    std::string integer;
    // Leading zeros are dropped, so 0.5 has an empty integer part and "##.##" gives ".5"; only
    // zeros in the pattern put them back.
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
    // Judged after rounding, so -0.004 under "#0.00" becomes "0.00" without a minus sign.
    const bool allZero = integer.find_first_not_of('0') == std::string::npos &&
                         fraction.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !allZero) {
        text.push_back('-');
    }
    for (std::size_t i = 0; i < integer.size(); ++i) {
        text.push_back(integer[i]);
        // Counts the digits from this one to the end. In 1234567 the separator follows the digits
        // at places 7 and 4, giving 1,234,567. Padding zeros count too: 5 under "0,000" is 0,005.
        const std::size_t place = integer.size() - i;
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

} // namespace reference

namespace {

// The patterns the program uses, and some that stretch the pattern reader.
const char* const Patterns[] = {"#,###,###",
                                "##.##",
                                "###,###,###,##0",
                                "##,###,###,##0",
                                "###,###,###,###,##0",
                                "###.00",
                                "#0.00",
                                "#0.000",
                                "#.###,##.##",
                                "0,000",
                                "000",
                                "#",
                                "",
                                ".##################",
                                "#,##0.0000000000"};

struct TSeparatorPair {
    const char* decimal;
    const char* group;
};

// Some separators take several bytes in UTF-8, so a formatter that reserves one byte for each
// would differ here.
const TSeparatorPair Separators[] = {{".", ","}, {",", "."},           {",", "\u00a0"},
                                     {".", ""},  {"\u066b", "\u066c"}, {",", "\u2019"}};

// Fails with the first few differences, naming value, pattern and separators.
void ExpectSameTexts(const std::vector<double>& values, bool everySeparator) {
    int failures = 0;
    std::size_t turn = 0;
    for (const double value : values) {
        for (const char* pattern : Patterns) {
            for (std::size_t s = 0; s < std::size(Separators); ++s) {
                // Without everySeparator one pair is used for each value and pattern, and turn
                // moves on with every pattern: the first gets pair 0, the sixth pair 5, the
                // seventh pair 0 again.
                if (!everySeparator && s != turn % std::size(Separators)) {
                    continue;
                }
                const TSeparatorPair& pair = Separators[s];
                const std::string expected =
                    reference::FormatNumber(value, pattern, pair.decimal, pair.group);
                const std::string actual = FormatNumber(value, pattern, pair.decimal, pair.group);
                // The count goes up only on a difference, because && stops at equal texts. It
                // keeps rising after ten messages, so the final check shows the full number.
                if (actual != expected && ++failures <= 10) {
                    char shown[64];
                    std::snprintf(shown, sizeof shown, "%.17g", value);
                    ADD_FAILURE() << shown << " with \"" << pattern << "\" and \"" << pair.decimal
                                  << "\" / \"" << pair.group << "\": \"" << actual
                                  << "\", expected \"" << expected << "\"";
                }
            }
            ++turn;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(FormatNumberAgainstReference, EdgeValuesUnderEveryPatternAndSeparator) {
    std::vector<double> values = {
        0.0, -0.0, 1, -1, 0.5, -0.5, 0.4999999999999999, 1.5, 2.5, -2.5, 9.995, 2.675, 1000.005,
        0.125, -0.125, 0.005, 0.0049999999999999, 999999.5, 999999.4999999999, 99.996, 0.006,
        // Whole numbers near the fast path's end at 10^18, and beyond.
        1e15, -1e15, 999999999999999872.0, 1e18, 1e18 + 256, 9.2233720368547758e18,
        1.8446744073709552e19, 123456789012345678901.0, 1e21, 1e22, 1e300, DBL_MAX, -DBL_MAX,
        // Exact binary values whose 19th significant digit is a 5: ties at
        // the 18-digit step (1000000000000000.125 rounds to ...12, .375 to ...38).
        1000000000000000.125, 1000000000000000.375, 1125899906842624.125, 9007199254740991.0 / 8,
        0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3,
        // Small magnitudes: tiny, the smallest normal and subnormal values.
        1e-5, 1e-17, 1e-18, 1e-19, 1e-300, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN,
        // Byte counts and their hint quotients.
        4700000000.0, 4700000000.0 / 1024, 4700000000.0 / 1048576, 4700000000.0 / 1e9,
        8539996160.0 / 1073741824, 4652744000.0, 47256000.0, 0.01, 0.015, 98.8988, 4.3772};
    for (double k = 0; k < 1000; k += 1) {
        // Halves and hundredths' halves at and around the rounding step.
        values.push_back(k + 0.5);
        values.push_back(-(k + 0.5));
        values.push_back(k / 100 + 0.005);
        // The nearest doubles on either side of the half, where the rounding decision can flip.
        values.push_back(std::nextafter(k / 100 + 0.005, 0.0));
        values.push_back(std::nextafter(k / 100 + 0.005, 1e9));
        values.push_back(std::pow(10.0, k / 10 - 50));
    }
    ExpectSameTexts(values, true);
}

TEST(FormatNumberAgainstReference, RandomValues) {
    // The fixed seed repeats the same sequence on each run, so a reported difference can be
    // reproduced.
    std::mt19937_64 random(26);
    std::vector<double> values;
    for (int i = 0; i < 4000; ++i) {
        // Any finite double, whole numbers of every size, and figures in the
        // ranges the plans show (bytes, their quotients, percentages).
        const double any = std::bit_cast<double>(random());
        if (std::isfinite(any)) {
            values.push_back(any);
        }
        // Shifting by 0 to 63 bits spreads the whole numbers over all lengths; unshifted ones
        // would nearly all have 18 to 20 digits.
        values.push_back(static_cast<double>(random() >> (random() % 64)));
        const double bytes = static_cast<double>(random() % 20000000000ULL);
        values.push_back(bytes);
        values.push_back(bytes / 1024);
        values.push_back(bytes / 1048576);
        values.push_back(bytes / 1073741824);
        values.push_back(-bytes / 1e7 / 100);
        // The shift by 11 leaves 53 bits, which a double holds exactly. Moving the binary point by
        // 0 to 59 places then gives exact binary fractions, with true ties among them.
        values.push_back(
            std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 60)));
    }
    // At up to 32,000 values and 15 patterns this makes up to 480,000 comparisons; all six pairs
    // would take six times as many.
    ExpectSameTexts(values, false);
}

} // namespace
} // namespace vantrel
