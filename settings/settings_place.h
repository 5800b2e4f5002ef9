#pragma once
// Where the desktop program keeps its settings file. Beside the executable
// while that folder can be written (a build folder, a portable copy);
// otherwise in the user's configuration folder for the program, read from
// the copy beside the executable until that folder holds its own.

#include <string>

namespace vantrel::settings {

struct TSettingsPlace {
    std::string File;     // read and written
    std::string Fallback; // read while File does not exist; empty: none
};

// `programFolder` is the executable's folder, `configFolder` the user's
// configuration folder for the program (which the caller creates).
TSettingsPlace SettingsPlace(const std::string& programFolder, const std::string& configFolder);

} // namespace vantrel::settings
