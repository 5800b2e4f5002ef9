#pragma once
// The limits of the settings window's controls, and the settings values as
// plain data that take an assigned value the way those controls do. The
// window builds its controls from these limits; the planner restores the
// settings file into plain values with the same rules.

#include <string>

#include "engine/calc_state.h"
#include "engine/constants.h"
#include "settings/form_storage.h"

namespace vantrel::settings {

struct TSpinLimits {
    double Minimum;
    double Maximum;
    double Increment;
    int Decimals; // places shown; the control holds what it shows
};

inline constexpr TSpinLimits DefaultMenuCountLimits{0, 255, 1, 0};
inline constexpr TSpinLimits DefaultSafetyFactorLimits{0, 15, 0.1, 2};
inline constexpr TSpinLimits MultiplexOverheadLimits{0, 15, 0.05, 2};
inline constexpr TSpinLimits AudioKBRLimits{0, 1536, 8, 0};
inline constexpr TSpinLimits QualityIndexLimits{LowRateKbps, TotalMuxRateKbps, 1, 0};
// Entries of the two radio groups.
inline constexpr int QualityReferenceCount = 2;
inline constexpr int KilobitSizeCount = 2;

// A value brought into the limits and held as shown.
double HeldValue(double value, const TSpinLimits& limits);
// An allowance is a whole number without limits, rounded half away from 0.
double HeldAllowance(double value);

// TCalcSettings with the audio list's selected entry, assigned like the
// controls: spin values limited and rounded, a changed audio rate rewriting
// the number at the front of the audio text, a list index selecting its
// entry's text (or none), a radio group index kept to its entries.
class TSettingsValues : public TStoredControls {
public:
    explicit TSettingsValues(TCalcSettings& settings, int audioItemIndex = 0)
        : s_(settings), audioItemIndex_(audioItemIndex) {}

    TStoredValue Value(std::size_t property) const override;
    void Assign(std::size_t property, const TStoredValue& value) override;

    int AudioItemIndex() const { return audioItemIndex_; }

private:
    TCalcSettings& s_;
    int audioItemIndex_;
};

// Restores the settings file at `path` over `settings` as the settings
// window would, with `decimalPoint` as the locale's decimal point. Returns
// how the file was found; the caller words any complaint.
TLoadStatus RestoreSettingsFile(const std::string& path, TCalcSettings& settings,
                                std::string_view decimalPoint);

} // namespace vantrel::settings
