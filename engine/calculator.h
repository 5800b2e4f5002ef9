#pragma once
// The arithmetic of the capacity calculator: a number typed key by key, the
// operations + - * / run left to right, and the number shown.
//
// A result is shown to 15 significant digits, as many as a double holds
// exactly, with no trailing zeros ("2.5", "0.333333333333333", "4700000000";
// beyond 15 digits before the point, "1e+20"), and the calculation goes on
// with the number as shown, so what the user reads is what OK takes.

#include <optional>
#include <string>

namespace vantrel {

class TCalculator {
public:
    // decimalPoint: the locale's decimal separator (UTF-8), in every text
    // shown and read.
    explicit TCalculator(std::string decimalPoint = ".");

    // Shows `value` with nothing pending, as the dialog opens.
    void Start(double value);

    void Digit(char digit); // '0' to '9'
    void Point();
    void Backspace();  // takes back the last key of the entry being typed
    void ClearEntry(); // the display to 0, the pending operation kept
    void ClearAll();
    void Negate();

    // Runs the pending operation on the number shown and waits for the next
    // operand of `op` ('+', '-', '*', '/'); a second operator in a row
    // replaces the first. Equals runs the pending one and ends it. Both give
    // false, and clear everything, when the result is no number (a division
    // by zero, an overflow).
    bool Operation(char op);
    bool Equals();

    bool Pending() const { return pending_ != 0; }
    const std::string& Display() const { return display_; }
    // The number shown; 0 for a display that reads as none ("-").
    double Value() const;

private:
    void Show(long double value);
    std::optional<double> Read() const; // the display as a double, if it is one
    bool Apply(double operand);

    std::string point_;
    std::string display_ = "0";
    double accumulator_ = 0;
    char pending_ = 0;
    bool entering_ = false; // the display holds a number being typed
};

} // namespace vantrel
