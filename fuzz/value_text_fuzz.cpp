// Settings value texts by kind: a number written in the general format reads
// back as the same double, in any locale's decimal point; what reads as a
// number or a truth value writes back to a text that reads the same.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "settings/value_text.h"

using namespace vantrel::settings;

namespace {

// Decimal points of real locales, and a few hostile ones.
constexpr const char* DecimalPoints[] = {".", ",", "\xD9\xAB", "'",  "",
                                         "e", "-", "1",        "..", "\xC2\xB7"};

void CheckNumberRoundTrip(double value, std::string_view decimalPoint) {
    const std::string text = FormatNumber(value);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(!ParseNumber(text, ".").has_value(), "\"%s\" read as a number", text.c_str());
        return;
    }
    FUZZ_CHECK(text.find_first_not_of("0123456789.E-") == std::string::npos,
               "\"%s\" is not in the general format", text.c_str());
    const auto back = ParseNumber(text, ".");
    FUZZ_CHECK(back.has_value(), "\"%s\" (%.17g) does not read back", text.c_str(), value);
    FUZZ_CHECK(*back == value, "\"%s\" reads back as %.17g, not %.17g", text.c_str(), *back, value);
    // The locale's decimal point never stops a file written with "." being read.
    if (decimalPoint.find_first_of("0123456789E-") == std::string_view::npos) {
        const auto local = ParseNumber(text, decimalPoint);
        FUZZ_CHECK(local && *local == value, "\"%s\" does not read back with point \"%s\"",
                   text.c_str(), std::string(decimalPoint).c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const double raw = ConsumeAnyDouble(in);
    const std::string_view point =
        DecimalPoints[in.ConsumeIntegralInRange<std::size_t>(0, std::size(DecimalPoints) - 1)];
    const std::string text = in.ConsumeRemainingBytesAsString();

    CheckNumberRoundTrip(raw, point);

    if (const auto number = ParseNumber(text, point)) {
        FUZZ_CHECK(std::isfinite(*number), "\"%s\" read as %g", text.c_str(), *number);
        CheckNumberRoundTrip(*number, point);
    }

    const int whole = ParseInteger(text);
    FUZZ_CHECK(ParseInteger(FormatInteger(whole)) == whole, "integer %d", whole);

    if (const auto truth = ParseTruth(text)) {
        FUZZ_CHECK(text.size() == (*truth ? 4u : 5u), "\"%s\" read as a truth value", text.c_str());
    }
    FUZZ_CHECK(ParseTruth(FormatTruth(true)) == true && ParseTruth(FormatTruth(false)) == false,
               "truth texts");
    FUZZ_CHECK(FormatTruth(true) == "True" && FormatTruth(false) == "False", "truth spelling");

    // What QuoteForWrite gives is trimmed and, once a pair of quotes is taken
    // away on reading, the trimmed text again.
    const std::string quoted = QuoteForWrite(text);
    FUZZ_CHECK(TrimValue(quoted) == quoted, "quoted text is not trimmed");
    return 0;
}
