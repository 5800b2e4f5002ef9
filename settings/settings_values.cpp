#include "settings/settings_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
        return std::round(limited);
    // What the control shows, read back.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", limits.Decimals, limited);
    return std::strtod(text, nullptr);
}

double HeldAllowance(double value) {
    return std::round(value);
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
