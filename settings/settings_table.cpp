/*
 * Reads and writes a number setting through its row's member pointer, so callers work in double
 * whether the member is int or double; a bool or string row makes std::get throw
 * std::bad_variant_access.
 */
#include "settings/settings_table.h"

namespace vantrel::settings {

double NumberValue(const TCalcSettings& settings, const TSetting& setting) {
    if (const auto* member = std::get_if<int TCalcSettings::*>(&setting.Member))
        return static_cast<double>(settings.**member);
    return settings.*std::get<double TCalcSettings::*>(setting.Member);
}

void SetNumberValue(TCalcSettings& settings, const TSetting& setting, double value) {
    if (const auto* member = std::get_if<int TCalcSettings::*>(&setting.Member))
        settings.** member = static_cast<int>(value);
    else
        settings.*std::get<double TCalcSettings::*>(setting.Member) = value;
}

} // namespace vantrel::settings
