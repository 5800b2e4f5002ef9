#include "settings/settings_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/catalogues.h"

namespace vantrel::settings {

namespace {

template <class T> T Get(const TStoredValue& v) {
    if (const T* p = std::get_if<T>(&v))
        return *p;
    return T{};
}

} // namespace

double HeldValue(double value, const TSpinLimits& limits) {
    const double limited = std::clamp(value, limits.Minimum, limits.Maximum);
    if (limits.Decimals == 0)
        return std::round(limited) + 0.0;
    // What the control shows, read back: the value's exact decimal digits
    // rounded half away from zero at the shown places.
    char text[400];
    const auto res =
        std::to_chars(text, text + sizeof text, std::fabs(limited), std::chars_format::fixed, 60);
    std::string digits(text, res.ptr);
    const std::size_t point = digits.find('.');
    const std::size_t cut = point + 1 + static_cast<std::size_t>(limits.Decimals);
    bool up = digits[cut] >= '5';
    digits.resize(cut);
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
    switch (property) {
    case StoredFirstVTSAllowance:
        return s_.FirstVTSAllowance;
    case StoredSecondVTSAllowance:
        return s_.SecondVTSAllowance;
    case StoredMotionMenuAllowance:
        return s_.MotionMenuAllowance;
    case StoredStaticMenuAllowance:
        return s_.StaticMenuAllowance;
    case StoredMenuTransitionStorage:
        return s_.MenuTransitionStorage;
    case StoredSlideAllowance:
        return s_.SlideAllowance;
    case StoredDefaultMenuCount:
        return static_cast<double>(s_.DefaultMenuCount);
    case StoredDefaultSafetyFactor:
        return s_.DefaultSafetyFactor;
    case StoredAudioBitRateItemIndex:
        return audioItemIndex_;
    case StoredAudioBitRateText:
        return s_.AudioBitRate;
    case StoredAudioKBR:
        return s_.AudioKBR;
    case StoredQualityReference:
        return s_.QualityReference;
    case StoredQualityIndex:
        return static_cast<double>(s_.QualityIndex);
    case StoredKilobitSize:
        return s_.KilobitSize;
    case StoredWordAlign:
        return s_.WordAlign;
    case StoredMultiplexOverhead:
        return s_.MultiplexOverhead;
    default:
        return 0;
    }
}

void TSettingsValues::Assign(std::size_t property, const TStoredValue& value) {
    switch (property) {
    case StoredFirstVTSAllowance:
        s_.FirstVTSAllowance = HeldAllowance(Get<double>(value));
        break;
    case StoredSecondVTSAllowance:
        s_.SecondVTSAllowance = HeldAllowance(Get<double>(value));
        break;
    case StoredMotionMenuAllowance:
        s_.MotionMenuAllowance = HeldAllowance(Get<double>(value));
        break;
    case StoredStaticMenuAllowance:
        s_.StaticMenuAllowance = HeldAllowance(Get<double>(value));
        break;
    case StoredMenuTransitionStorage:
        s_.MenuTransitionStorage = HeldAllowance(Get<double>(value));
        break;
    case StoredSlideAllowance:
        s_.SlideAllowance = HeldAllowance(Get<double>(value));
        break;
    case StoredDefaultMenuCount:
        s_.DefaultMenuCount =
            static_cast<int>(HeldValue(Get<double>(value), DefaultMenuCountLimits));
        break;
    case StoredDefaultSafetyFactor:
        s_.DefaultSafetyFactor = HeldValue(Get<double>(value), DefaultSafetyFactorLimits);
        break;
    case StoredAudioBitRateItemIndex: {
        const int i = Get<int>(value);
        if (i == audioItemIndex_)
            break;
        // A list shows the text of the entry it selects; no entry, no text.
        if (i >= 0 && i < AudioPresetCount) {
            audioItemIndex_ = i;
            s_.AudioBitRate = AudioCatalogue[static_cast<std::size_t>(i)].Text;
        } else {
            audioItemIndex_ = -1;
            s_.AudioBitRate.clear();
        }
        break;
    }
    case StoredAudioBitRateText:
        s_.AudioBitRate = Get<std::string>(value);
        break;
    case StoredAudioKBR: {
        const double rate = HeldValue(Get<double>(value), AudioKBRLimits);
        const bool shownChanged = rate != std::round(s_.AudioKBR);
        s_.AudioKBR = rate;
        // The rate box rewrites the audio text when the rate it shows changes.
        if (shownChanged)
            s_.AudioBitRate = RewriteAudioText(rate, s_.AudioBitRate);
        break;
    }
    case StoredQualityReference:
        s_.QualityReference = std::clamp(Get<int>(value), 0, QualityReferenceCount - 1);
        break;
    case StoredQualityIndex:
        s_.QualityIndex = static_cast<int>(HeldValue(Get<double>(value), QualityIndexLimits));
        break;
    case StoredKilobitSize:
        s_.KilobitSize = std::clamp(Get<int>(value), 0, KilobitSizeCount - 1);
        break;
    case StoredWordAlign:
        s_.WordAlign = Get<bool>(value);
        break;
    case StoredMultiplexOverhead:
        s_.MultiplexOverhead = HeldValue(Get<double>(value), MultiplexOverheadLimits);
        break;
    default:
        break;
    }
}

TLoadStatus RestoreSettingsFile(const std::string& path, TCalcSettings& settings,
                                std::string_view decimalPoint) {
    TFormStorage storage(path, std::string(SettingsSection));
    TSettingsValues values(settings);
    return storage.RestoreSettings(values, decimalPoint);
}

} // namespace vantrel::settings
