// The spin edit's reading of typed and pasted text in any locale: the value
// is always a finite number, a value put in shows as a text that reads back
// as the limited, rounded value, and stepping never shows NaN or infinity.

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "ui/widgets/spin_edit.h"

// Qt keeps its own allocations to the end of the process.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// Decimal points, grouping, minus signs and digits of many kinds.
constexpr const char* Locales[] = {"C",     "en_US", "de_DE", "fr_FR", "de_CH", "sv_SE",
                                   "ar_EG", "fa_IR", "hi_IN", "bn_BD", "he_IL", "ps_AF",
                                   "my_MM", "ne_NP", "ru_RU", "es_ES", "it_CH", "nb_NO"};

bool Shown(const QString& text) {
    const QString lower = text.toLower();
    return !lower.contains(QLatin1String("nan")) && !lower.contains(QLatin1String("inf"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vantrel::ui::SpinEdit;
    FuzzedDataProvider in(data, size);
    QLocale::setDefault(QLocale(QString::fromLatin1(
        Locales[in.ConsumeIntegralInRange<std::size_t>(0, std::size(Locales) - 1)])));
    const int decimals = in.ConsumeIntegralInRange(0, 4);
    const bool fractional = in.ConsumeBool();
    const int limits = in.ConsumeIntegralInRange(0, 4);
    const double increment = in.ConsumeBool() ? ConsumeAnyDouble(in) : 1;
    const double put = ConsumeAnyDouble(in);
    const QString typed = QString::fromUtf8(in.ConsumeRemainingBytesAsString());

    const auto edit = std::make_unique<SpinEdit>();
    edit->setDecimals(decimals);
    edit->setFractional(fractional);
    switch (limits) {
    case 1:
        edit->setLimits(0, 9999);
        break;
    case 2:
        edit->setLimits(-50, 50);
        break;
    case 3:
        edit->setLimits(1, INFINITY);
        break;
    case 4:
        edit->setLimits(0, 0);
        break;
    default:
        edit->setUnlimited();
        break;
    }
    if (std::isfinite(increment))
        edit->setIncrement(increment);

    // A hand-set text (as a restored value would be) and a paste.
    edit->lineEdit()->setText(typed);
    FUZZ_CHECK(std::isfinite(edit->value()), "\"%s\" read as %g", qPrintable(typed), edit->value());
    (void)edit->intValue();
    edit->lineEdit()->clear();
    edit->lineEdit()->insert(typed);
    FUZZ_CHECK(std::isfinite(edit->value()), "pasted \"%s\" read as %g", qPrintable(typed),
               edit->value());

    // What setValue shows reads back as the value, limited and rounded.
    edit->setValue(put);
    FUZZ_CHECK(Shown(edit->text()), "setValue(%g) showed \"%s\"", put, qPrintable(edit->text()));
    // Read as the edit reads it: a text it cannot read would give the minimum.
    const double back = edit->value();
    if (std::isfinite(put)) {
        double expected = put;
        if (edit->hasLimits())
            expected = std::clamp(expected, edit->minimum(), edit->maximum());
        const double unit = std::pow(10.0, -decimals);
        FUZZ_CHECK(std::fabs(back - expected) <= unit / 2 + std::fabs(expected) * 1e-15,
                   "setValue(%.17g) showed \"%s\" in %s, read back as %.17g", put,
                   qPrintable(edit->text()), qPrintable(QLocale().name()), back);
    }

    edit->stepUp();
    FUZZ_CHECK(Shown(edit->text()) && std::isfinite(edit->value()), "step up showed \"%s\"",
               qPrintable(edit->text()));
    edit->stepDown();
    edit->stepDown();
    FUZZ_CHECK(Shown(edit->text()) && std::isfinite(edit->value()), "step down showed \"%s\"",
               qPrintable(edit->text()));
    return 0;
}
