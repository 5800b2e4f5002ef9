#pragma once
// Reading the settings file (section "Default") into the settings values, the
// way the settings window restores them: every value passes through its
// control, so it is brought into the control's limits and held as shown.

#include <string>

#include "engine/calc_state.h"

namespace vantrel::plan {

// Restores the settings from the file at `path` over `settings`. A missing
// key, or one whose text does not read as its kind, leaves its value as it
// was (an index that does not read becomes 0); a negative "FormVersion"
// restores nothing. Throws TUsageError when the file cannot be opened.
void ReadSettingsFile(const std::string& path, TCalcSettings& settings);

} // namespace vantrel::plan
