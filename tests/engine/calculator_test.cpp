#include "engine/calculator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vantrel {
namespace {

// Keys as the dialog's buttons give them: digits, "." (the point), + - * /,
// "=", C (clear all), E (clear entry), "<" (backspace), N (negate).
bool Press(TCalculator& calc, const std::string& keys) {
    bool allNumbers = true;
    for (const char key : keys) {
        switch (key) {
        case '.':
            calc.Point();
            break;
        case '+':
        case '-':
        case '*':
        case '/':
            allNumbers = calc.Operation(key) && allNumbers;
            break;
        case '=':
            allNumbers = calc.Equals() && allNumbers;
            break;
        case 'C':
            calc.ClearAll();
            break;
        case 'E':
            calc.ClearEntry();
            break;
        case '<':
            calc.Backspace();
            break;
        case 'N':
            calc.Negate();
            break;
        default:
            calc.Digit(key);
            break;
        }
    }
    return allNumbers;
}

TEST(CalculatorTest, ComputesWithTheDecimalsItShows) {
    const struct {
        double Start;
        const char* Keys;
        const char* Display;
        double Value;
        bool Number = true;
    } cases[] = {
        {0, "4.7*1000000000=", "4700000000", 4700000000},
        {0, "10/4=", "2.5", 2.5},
        {0, "1.2+1.2=", "2.4", 2.4},
        {0, "7/2=", "3.5", 3.5},
        {0, "0.1+0.2=", "0.3", 0.3},
        // 15 significant digits; the next step goes on with them.
        {0, "1/3=", "0.333333333333333", 0.333333333333333},
        {0, "1/3*3=", "0.999999999999999", 0.999999999999999},
        {0, "4.7/3*1000000000=", "1566666666.66667", 1566666666.66667},
        // Left to right, the start value as the first operand.
        {0, "2+3*4=", "20", 20},
        {100, "+5=", "105", 105},
        {4700000000, "", "4700000000", 4700000000},
        {12.5, "", "12.5", 12.5},
        // An operator after an operator replaces it; = repeats the operand shown.
        {0, "8+-2=", "6", 6},
        {0, "5+=", "10", 10},
        {0, "2.5-", "2.5", 2.5},
        // Typing.
        {0, "007", "7", 7},
        {0, ".5", "0.5", 0.5},
        {0, "1..5", "1.5", 1.5},
        {0, "12<", "1", 1},
        {0, "1.<", "1", 1},
        {0, "1<<", "0", 0},
        {0, "5N", "-5", -5},
        {0, "0N3", "-3", -3},
        {0, "0N", "-0", 0}, // typed, before its digits
        {2, "N", "-2", -2},
        {0, "5+3E4=", "9", 9},
        {0, "5+3C4=", "4", 4},
        {0, "123456789012345678901234", "12345678901234567890", 12345678901234567890.0},
        {0, "99999999999999999999*1=", "1e+20", 1e20},
        {0, "0-0=", "0", 0},
        // No number: everything is cleared.
        {0, "5/0=", "0", 0, false},
        {0, "5/0+2=", "2", 2, false},
        {1e300, "*1000000000=", "0", 0, false},
        {1.7e308, "*10=", "0", 0, false},
        {std::numeric_limits<double>::infinity(), "", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Start) + " " + c.Keys);
        TCalculator calc;
        calc.Start(c.Start);
        EXPECT_EQ(Press(calc, c.Keys), c.Number);
        EXPECT_EQ(calc.Display(), c.Display);
        EXPECT_EQ(calc.Value(), c.Value);
        EXPECT_FALSE(calc.Pending() && std::string(c.Keys).ends_with('='));
    }
}

TEST(CalculatorTest, ShowsAndReadsTheLocaleDecimalPoint) {
    for (const std::string point : {",", "\u066b"}) {
        TCalculator calc(point);
        calc.Start(12.5);
        EXPECT_EQ(calc.Display(), "12" + point + "5");
        Press(calc, "C1.2+1.2=");
        EXPECT_EQ(calc.Display(), "2" + point + "4");
        EXPECT_EQ(calc.Value(), 2.4);
        Press(calc, "C2.<");
        EXPECT_EQ(calc.Display(), "2");
    }
}

} // namespace
} // namespace vantrel
