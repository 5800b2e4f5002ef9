#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

namespace vantrel {
namespace {

struct TextCase {
    const char* pattern;
    double value;
    const char* expected;
    const char* decimalSeparator = ".";
    const char* groupSeparator = ",";
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) {
    return os << '"' << c.pattern << "\" with " << std::setprecision(17) << c.value;
}

class FormatNumberCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(FormatNumberCases, GivesText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.pattern, c.decimalSeparator, c.groupSeparator), c.expected);
}

// Every pattern the windows use, with the figures they are known to show.
INSTANTIATE_TEST_SUITE_P(
    PatternsInUse, FormatNumberCases,
    ::testing::Values(
        TextCase{"#,###,###", 4589843.75, "4,589,844"}, TextCase{"#,###,###", 0.5, "1"},
        TextCase{"#,###,###", 0.4, ""}, TextCase{"##.##", 4.3772, "4.38"},
        TextCase{"##.##", 4.7, "4.7"}, TextCase{"##.##", 1, "1"}, TextCase{"##.##", 0.46, ".46"},
        TextCase{"##.##", 0.004, ""}, TextCase{"##.##", 123.456, "123.46"},
        TextCase{"###,###,###,##0", 0, "0"}, TextCase{"###,###,###,##0", 172800000, "172,800,000"},
        TextCase{"#,###,###,###", 47000000, "47,000,000"}, TextCase{"###,###,###,###", 0, ""},
        TextCase{"###,###,###,###", -1234567, "-1,234,567"}, TextCase{"###.00", 98.8988, "98.90"},
        TextCase{"###.00", 0.5, ".50"}, TextCase{"###.00", 0, ".00"},
        TextCase{"#.###,##.##", 65, "65"}, TextCase{"#.###,##.##", 1234, "1,234"},
        TextCase{"#.###,##.##", 0, ""}, TextCase{"#0.00", 0.5, "0.50"},
        TextCase{"#0.00", 98.76543, "98.77"},
        TextCase{"##,###,###,##0", 4406400000, "4,406,400,000"},
        TextCase{"##,###,###,##0", 0, "0"}));

// Rounding works on the 18-significant-digit decimal form, halves away from
// zero, and carries into new integer digits.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatNumberCases,
    ::testing::Values(
        // 9.995 is stored as 9.99499999999999922...: below the half.
        TextCase{"##.##", 9.995, "9.99"}, TextCase{"##.##", 2.675, "2.67"},
        // 1000.005 is stored as 1000.00499999999999545..., which is
        // 1000.00500000000000 to 18 digits: a half, so it goes up.
        TextCase{"##.##", 1000.005, "1000.01"}, TextCase{"#0.000", 0.1245, "0.125"},
        // Exact binary halves go away from zero, not to even.
        TextCase{"##.##", 0.125, ".13"}, TextCase{"#,###,###", 2.5, "3"},
        TextCase{"#,###,###", -2.5, "-3"}, TextCase{"#,###,###", 999999.5, "1,000,000"},
        TextCase{"#,###,###", 999999.6, "1,000,000"}, TextCase{"##.##", 9.996, "10"},
        TextCase{"###.00", 99.996, "100.00"}, TextCase{"##.##", 0.006, ".01"},
        // Digits past the 18th are zeros: 123456789012345678901 is stored
        // as 123456789012345683968.
        TextCase{"#", 123456789012345678901.0, "123456789012345684000"},
        // Only the first "." counts, so this pattern keeps seven decimals.
        TextCase{"#.###,##.##", 0.12345678, ".1234568"}));

INSTANTIATE_TEST_SUITE_P(
    Signs, FormatNumberCases,
    ::testing::Values(TextCase{"##.##", -4.3772, "-4.38"}, TextCase{"###.00", -0.5, "-.50"},
                      TextCase{"#,###,###", -0.5, "-1"},
                      // A result of all zeros is zero: no sign.
                      TextCase{"###.00", -0.001, ".00"}, TextCase{"#0.00", -0.001, "0.00"},
                      TextCase{"##.##", -0.004, ""}, TextCase{"###,###,###,##0", -0.0, "0"}));

INSTANTIATE_TEST_SUITE_P(
    Separators, FormatNumberCases,
    ::testing::Values(TextCase{"###,###,###,##0", 999, "999"},
                      TextCase{"###,###,###,##0", 1000, "1,000"},
                      TextCase{"###,###,###,##0", 4700000000, "4,700,000,000"},
                      // Grouping applies to "0" padding as well.
                      TextCase{"0,000", 5, "0,005"}, TextCase{"000", 5, "005"},
                      TextCase{"###,###,###,##0", 1234567, "1.234.567", ",", "."},
                      TextCase{"###,###,###,##0", 1234567, "1 234 567", ",", " "},
                      TextCase{"###,###,###,##0", 1234567, "1\u00a0234\u00a0567", ",", "\u00a0"},
                      TextCase{"#.###,##.##", 1234.5, "1.234,5", ",", "."},
                      TextCase{"#0.00", 98.76543, "98,77", ",", "."},
                      TextCase{"###.00", 0.5, ",50", ",", "."},
                      // Without "," in the pattern no group separator appears.
                      TextCase{"##.##", 1234.5, "1234,5", ",", "."}));

TEST(FormatNumber, NonFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), "##.##", ".", ","), "NAN");
    EXPECT_EQ(FormatNumber(inf, "#,###,###", ".", ","), "INF");
    EXPECT_EQ(FormatNumber(-inf, "#,###,###", ".", ","), "-INF");
}

} // namespace
} // namespace vantrel
