// Value texts by kind: numbers in one format whatever the locale, integers,
// truth values, and the quotes a write adds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "settings/value_text.h"

using namespace vantrel::settings;

namespace {

// Plain digits hold down to 0.0001 and for 123456789012345680; 0.00001 and 1e18 already take an
// exponent, written without a plus sign or padding zeros. Negative zero loses its sign.
TEST(ValueText, NumbersInTheGeneralFormat) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {250, "250"},
        {40000000, "40000000"},
        {1.5, "1.5"},
        {1.23, "1.23"}, // no binary noise
        {0.1, "0.1"},
        {-2.75, "-2.75"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-5"},
        {-0.000015, "-1.5E-5"},
        {123456789012345678.0, "123456789012345680"},
        {1e18, "1E18"},
        {2.5e20, "2.5E20"},
        {1e100, "1E100"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(ValueText, EveryWrittenNumberReadsBack) {
    for (double v : {1.23, 0.1, 1e-5, 1e18, 123456789.123, 1.0 / 3.0, 6.02214076e23, -1e-300}) {
        const auto back = ParseNumber(FormatNumber(v), ".");
        // Stops here when nothing was parsed, since the next line dereferences the result.
        ASSERT_TRUE(back) << FormatNumber(v);
        // Exact equality is meant: the text must carry enough digits to give back the same double,
        // even for 1.0 / 3.0.
        EXPECT_EQ(*back, v);
    }
}

TEST(ValueText, NumbersReadWithPointOrTheLocalesDecimal) {
    EXPECT_EQ(ParseNumber("1.5", "."), 1.5);
    // The point is accepted whatever the locale, so files written in the fixed format read
    // everywhere; a comma counts only where it is the locale's decimal.
    EXPECT_EQ(ParseNumber("1.5", ","), 1.5);
    EXPECT_EQ(ParseNumber("1,5", ","), 1.5);
    EXPECT_EQ(ParseNumber("1,5", "."), std::nullopt);
    // The literal is split because "\xAB5" would be read as one hex escape. This separator takes
    // two bytes, so it cannot be handled as a single char.
    EXPECT_EQ(ParseNumber("1\xD9\xAB"
                          "5",
                          "\xD9\xAB"),
              1.5); // Arabic decimal separator
    EXPECT_EQ(ParseNumber("+4E2", "."), 400.0);
    EXPECT_EQ(ParseNumber("-.5", "."), -0.5);
    EXPECT_EQ(ParseNumber("5.", "."), 5.0);
    EXPECT_EQ(ParseNumber("1.5e-3", "."), 0.0015);
    // The whole text must be a number. "1,000.5" fails as it has two separators, and "1e999" gives
    // no value rather than infinity.
    for (const char* bad : {"", "abc", "1.2.3", "1,000.5", "1e", "e5", "inf", "nan", "0x10", "1 5",
                            "--1", "1e999", "."})
        EXPECT_EQ(ParseNumber(bad, ","), std::nullopt) << bad;
}

TEST(ValueText, IntegersAndTruthValues) {
    EXPECT_EQ(FormatInteger(-1), "-1");
    EXPECT_EQ(ParseInteger("12"), 12);
    EXPECT_EQ(ParseInteger("+3"), 3);
    EXPECT_EQ(ParseInteger("-1"), -1);
    // Bad text gives 0, not nullopt, so a caller cannot tell it from a stored "0". That includes a
    // number too large for 32 bits and a trailing space, which is not trimmed here.
    for (const char* bad : {"", "x", "1.5", "+-1", "99999999999", "1 "})
        EXPECT_EQ(ParseInteger(bad), 0) << bad;

    EXPECT_EQ(FormatTruth(true), "True");
    EXPECT_EQ(FormatTruth(false), "False");
    EXPECT_EQ(ParseTruth("TRUE"), true);
    EXPECT_EQ(ParseTruth("fAlSe"), false);
    EXPECT_EQ(ParseTruth("yes"), std::nullopt);
    EXPECT_EQ(ParseTruth("1"), std::nullopt);
}

TEST(ValueText, TrimmedAndQuotedForWriting) {
    // Control characters such as \x01 are trimmed along with blanks and line ends.
    EXPECT_EQ(TrimValue(" \t\x01 448 Kb/s \r\n"), "448 Kb/s");
    // The trimmed text starts and ends with the same quote, and a read would take that pair off.
    // The extra pair is what the read removes instead, leaving "Dolby" with its own quotes.
    EXPECT_EQ(QuoteForWrite("  \"Dolby\"  "), "\"\"Dolby\"\"");
    EXPECT_EQ(QuoteForWrite("'x'"), "\"'x'\"");
    EXPECT_EQ(QuoteForWrite("\"x'"), "\"x'");
    // A single quote character is both first and last but forms no pair, so nothing is added.
    EXPECT_EQ(QuoteForWrite("\""), "\"");
    EXPECT_EQ(QuoteForWrite("0 Kb/s - No audio"), "0 Kb/s - No audio");
}

} // namespace
