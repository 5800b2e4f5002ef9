// Digit-pattern texts: any double with any pattern and separators. The text
// is the value rounded to the pattern's decimals: with the separators taken
// out it reads back within half a unit of the last place.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/number_text.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr const char* Separators[] = {".", ",", " ", "\xC2\xA0", "'", "\xD9\xAB", "\xE2\x80\xAF",
                                      ""};

std::string Without(std::string text, std::string_view piece) {
    if (piece.empty())
        return text;
    for (std::size_t at; (at = text.find(piece)) != std::string::npos;)
        text.erase(at, piece.size());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const double value = ConsumeAnyDouble(in);
    const std::string_view point =
        Separators[in.ConsumeIntegralInRange<std::size_t>(0, std::size(Separators) - 1)];
    const std::string_view group =
        Separators[in.ConsumeIntegralInRange<std::size_t>(0, std::size(Separators) - 1)];
    const std::string pattern = in.ConsumeRemainingBytesAsString();

    const std::string text = vantrel::FormatNumber(value, pattern, point, group);
    if (std::isnan(value)) {
        FUZZ_CHECK(text == "NAN", "NaN gave \"%s\"", text.c_str());
        return 0;
    }
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (value < 0 ? "-INF" : "INF"), "infinity gave \"%s\"", text.c_str());
        return 0;
    }

    int decimals = 0;
    bool afterPoint = false;
    for (const char c : pattern) {
        if (c == '.')
            afterPoint = true;
        else if (afterPoint && (c == '0' || c == '#'))
            ++decimals;
    }

    // Back to plain digits: the decimal separator is the last one, groups go.
    std::string integer = text;
    std::string fraction;
    if (!point.empty() && decimals > 0) {
        const std::size_t at = text.rfind(point);
        if (at != std::string::npos) {
            integer = text.substr(0, at);
            fraction = text.substr(at + point.size());
        }
    }
    if ((point.empty() || point == group) && decimals > 0)
        return 0; // the point cannot be told from the rest
    integer = Without(integer, group);
    FUZZ_CHECK(fraction.find_first_not_of("0123456789") == std::string::npos &&
                   static_cast<int>(fraction.size()) <= decimals,
               "fraction \"%s\" of \"%s\"", fraction.c_str(), text.c_str());
    const bool negative = !integer.empty() && integer.front() == '-';
    if (negative)
        integer.erase(0, 1);
    FUZZ_CHECK(integer.find_first_not_of("0123456789") == std::string::npos,
               "integer part \"%s\" of \"%s\" (pattern \"%s\")", integer.c_str(), text.c_str(),
               pattern.c_str());
    FUZZ_CHECK(!negative || value < 0, "a minus sign on %.17g", value);

    const std::string plain = (integer.empty() ? "0" : integer) + "." + fraction + "0";
    long double back = std::strtold(plain.c_str(), nullptr);
    if (negative)
        back = -back;
    const long double unit = std::pow(10.0L, -decimals);
    const long double error = std::fabs(back - static_cast<long double>(value));
    // Half a unit of the last place, and the 18-digit form's own error.
    const long double allowed = unit / 2 + std::fabs(static_cast<long double>(value)) * 1e-17L;
    FUZZ_CHECK(error <= allowed * (1 + 1e-12L), "%.17g under \"%s\" gave \"%s\"", value,
               pattern.c_str(), text.c_str());
    return 0;
}
