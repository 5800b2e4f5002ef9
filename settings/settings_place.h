#pragma once
// Where the desktop program keeps its settings file. Beside the executable
// for a build folder or a portable copy, while that folder can be written;
// for an installed program, or where the folder cannot be written, in the
// user's configuration folder for the program, read from the copy beside the
// executable until that folder holds its own. An installed program never
// writes into the system's program folder, not even when run by root.

#include <string>
#include <string_view>

namespace vantrel::settings {

// An installed program's data folder, seen from the folder of its
// executable: the help file lies there, and its presence is what tells an
// installed program from a build folder or a portable copy.
inline constexpr std::string_view InstalledDataFolder = "../share/vantrel";

struct TSettingsPlace {
    std::string File;     // read and written
    std::string Fallback; // read while File does not exist; empty: none
};

// `programFolder` is the executable's folder, `configFolder` the user's
// configuration folder for the program (which the caller creates).
TSettingsPlace SettingsPlace(const std::string& programFolder, const std::string& configFolder);

} // namespace vantrel::settings
