#include "engine/calculator.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "engine/precision.h"

namespace vantrel {

namespace {

// Digits a double holds exactly in every number shown.
constexpr int CalculatorDigits = 15;
// Longest entry the display takes; more digits than a double holds are noise.
constexpr std::size_t CalculatorEntryLength = 20;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from == to || from.empty()) {
        return;
    }
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

TCalculator::TCalculator(std::string decimalPoint) : point_(std::move(decimalPoint)) {
    if (point_.empty()) {
        point_ = ".";
    }
}

void TCalculator::Start(double value) {
    accumulator_ = 0;
    pending_ = 0;
    entering_ = false;
    Show(std::isfinite(value) ? value : 0);
}

void TCalculator::Show(Ext value) {
    if (value == 0) {
        value = 0; // no "-0"
    }
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value,
                                   std::chars_format::general, CalculatorDigits)
                         .ptr;
    display_.assign(digits, end);
    ReplaceAll(display_, ".", point_);
}

std::optional<double> TCalculator::Read() const {
    std::string text = display_;
    ReplaceAll(text, point_, ".");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double TCalculator::Value() const {
    return Read().value_or(0);
}

void TCalculator::Digit(char digit) {
    std::string text = entering_ ? display_ : std::string();
    entering_ = true;
    if (text == "0") {
        text.clear();
    } else if (text == "-0") {
        text = "-";
    }
    if (text.size() >= CalculatorEntryLength) {
        return;
    }
    display_ = text + digit;
}

void TCalculator::Point() {
    std::string text = entering_ ? display_ : std::string("0");
    entering_ = true;
    if (text.find(point_) == std::string::npos) {
        text += point_;
    }
    display_ = text;
}

void TCalculator::Backspace() {
    if (!entering_) {
        return;
    }
    if (display_.ends_with(point_)) {
        display_.resize(display_.size() - point_.size());
    } else if (!display_.empty()) {
        display_.pop_back();
    }
    if (display_.empty() || display_ == "-") {
        display_ = "0";
    }
}

void TCalculator::ClearEntry() {
    display_ = "0";
    entering_ = false;
}

void TCalculator::ClearAll() {
    accumulator_ = 0;
    pending_ = 0;
    ClearEntry();
}

void TCalculator::Negate() {
    if (!entering_) {
        Show(-static_cast<Ext>(Value()));
    } else if (display_.starts_with('-')) {
        display_.erase(0, 1);
    } else {
        display_.insert(0, 1, '-');
    }
}

bool TCalculator::Apply(double operand) {
    const Ext a = accumulator_;
    const Ext b = operand;
    Ext result = b;
    switch (pending_) {
    case '+':
        result = a + b;
        break;
    case '-':
        result = a - b;
        break;
    case '*':
        result = a * b;
        break;
    case '/':
        if (b == 0) {
            return false;
        }
        result = a / b;
        break;
    default:
        break;
    }
    if (!std::isfinite(result)) {
        return false;
    }
    Show(result);
    // Later steps go on with the number as shown; the extended format holds
    // results no double can, and those are no number either.
    const std::optional<double> shown = Read();
    if (!shown) {
        return false;
    }
    accumulator_ = *shown;
    return true;
}

bool TCalculator::Operation(char op) {
    if (pending_ == 0 || entering_) {
        if (!Apply(Value())) {
            ClearAll();
            return false;
        }
    }
    pending_ = op;
    entering_ = false;
    return true;
}

bool TCalculator::Equals() {
    if (pending_ == 0) {
        return true;
    }
    if (!Apply(Value())) {
        ClearAll();
        return false;
    }
    pending_ = 0;
    entering_ = false;
    return true;
}

} // namespace vantrel
