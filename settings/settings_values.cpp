/*
 * Turns stored values into what the settings window's controls would hold. A property index leads
 * through StoredProperties to a SettingsTable row, whose kind decides how Assign limits, rounds or
 * looks up the value and where Value reads it back. RestoreSettingsFile runs a file's restore
 * through these conversions.
 */
#include "settings/settings_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/catalogues.h"

namespace vantrel::settings {

namespace {

// A variant holding another type yields T{} instead of a conversion, so an int asked for as double
// gives 0.
template <class T> T Get(const TStoredValue& v) {
    if (const T* p = std::get_if<T>(&v))
        return *p;
    return T{};
}

} // namespace

double HeldValue(double value, const TSpinLimits& limits) {
    const double limited = std::clamp(value, limits.Minimum, limits.Maximum);
    // Adding 0.0 turns a negative zero into plain zero.
    if (limits.Decimals == 0)
        return std::round(limited) + 0.0;
    // What the control shows, read back: the value's exact decimal digits
    // rounded half away from zero at the shown places.
    char text[400];
    // The sign is set aside so that the carry below meets only digits and the point; the longest
    // result, 309 digits, point and 60 places, fits the buffer.
    const auto res =
        std::to_chars(text, text + sizeof text, std::fabs(limited), std::chars_format::fixed, 60);
    std::string digits(text, res.ptr);
    const std::size_t point = digits.find('.');
    const std::size_t cut = point + 1 + static_cast<std::size_t>(limits.Decimals);
    // The first dropped digit decides: at two places 0.125 becomes 0.13, but 1.005, held as
    // 1.00499..., becomes 1.00.
    bool up = digits[cut] >= '5';
    digits.resize(cut);
    // Carries leftwards past nines: 9.996 is cut to 9.99, turns to 0.00 and gets its leading 1
    // below, giving 10.00.
    for (std::size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9') {
            ++digits[i];
            up = false;
        } else {
            digits[i] = '0';
        }
    }
    if (up)
        digits.insert(digits.begin(), '1');
    double held = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), held);
    return (limited < 0 ? -held : held) + 0.0;
}

double HeldAllowance(double value) {
    return std::round(value) + 0.0;
}

TStoredValue TSettingsValues::Value(std::size_t property) const {
    const TStoredProperty& p = StoredProperties[property];
    const TSetting& row = SettingsTable[p.Setting];
    switch (row.Kind) {
    case TSettingKind::Allowance:
    case TSettingKind::Spin:
    case TSettingKind::AudioRate:
        return NumberValue(s_, row);
    case TSettingKind::Choice:
        return Member<int>(s_, row);
    case TSettingKind::Check:
        return Member<bool>(s_, row);
    case TSettingKind::AudioList:
        // One audio row serves two properties; the entry index is kept here, not in TCalcSettings.
        if (p.Kind == TValueKind::Integer)
            return audioItemIndex_;
        return Member<std::string>(s_, row);
    }
    return 0;
}

void TSettingsValues::Assign(std::size_t property, const TStoredValue& value) {
    const TStoredProperty& p = StoredProperties[property];
    const TSetting& row = SettingsTable[p.Setting];
    switch (row.Kind) {
    case TSettingKind::Allowance:
        SetNumberValue(s_, row, HeldAllowance(Get<double>(value)));
        break;
    case TSettingKind::Spin:
        SetNumberValue(s_, row, HeldValue(Get<double>(value), row.Limits));
        break;
    case TSettingKind::AudioRate: {
        const double rate = HeldValue(Get<double>(value), row.Limits);
        // Must be compared before the member is overwritten; the old rate is rounded as shown, so
        // an equal rate leaves a restored text untouched.
        const bool shownChanged = rate != std::round(NumberValue(s_, row));
        SetNumberValue(s_, row, rate);
        // The rate box rewrites the audio text when the rate it shows changes.
        if (shownChanged)
            s_.AudioBitRate = RewriteAudioText(rate, s_.AudioBitRate);
        break;
    }
    case TSettingKind::Choice:
        // With two choices, a stored 5 becomes 1 and a negative index 0.
        Member<int>(s_, row) = std::clamp(Get<int>(value), 0, row.Choices - 1);
        break;
    case TSettingKind::Check:
        Member<bool>(s_, row) = Get<bool>(value);
        break;
    case TSettingKind::AudioList: {
        std::string& text = Member<std::string>(s_, row);
        if (p.Kind == TValueKind::Text) {
            text = Get<std::string>(value);
            break;
        }
        const int i = Get<int>(value);
        // Selecting the current entry again keeps the text, even one that differs from the
        // catalogue's.
        if (i == audioItemIndex_)
            break;
        // A list shows the text of the entry it selects; no entry, no text.
        if (i >= 0 && i < AudioPresetCount) {
            audioItemIndex_ = i;
            text = AudioCatalogue[static_cast<std::size_t>(i)].Text;
        } else {
            audioItemIndex_ = -1;
            text.clear();
        }
        break;
    }
    }
}

TLoadStatus RestoreSettingsFile(const std::string& path, TCalcSettings& settings,
                                std::string_view decimalPoint) {
    TFormStorage storage(path, std::string(SettingsSection));
    // The audio index lives in this local object and is gone after the call.
    TSettingsValues values(settings);
    return storage.RestoreSettings(values, decimalPoint);
}

} // namespace vantrel::settings
