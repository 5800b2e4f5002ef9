#pragma once
// The settings values as plain data that take an assigned value the way the
// settings window's controls do (their limits are the settings table's). The
// planner restores the settings file into plain values with these rules.

#include <string>

#include "engine/calc_state.h"
#include "settings/form_storage.h"

namespace vantrel::settings {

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
