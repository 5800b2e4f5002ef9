#include "settings/settings_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include "settings/form_storage.h"

namespace vantrel::settings {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string InFolder(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

} // namespace

TSettingsPlace SettingsPlace(const std::string& programFolder, const std::string& configFolder) {
    const std::string beside = InFolder(programFolder, SettingsFileName);
    const bool installed = IsFolder(InFolder(programFolder, InstalledDataFolder));
    if (!installed && IsFolder(programFolder) && ::access(programFolder.c_str(), W_OK) == 0)
        return {beside, {}};
    return {InFolder(configFolder, SettingsFileName), beside};
}

} // namespace vantrel::settings
