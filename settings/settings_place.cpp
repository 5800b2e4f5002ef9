#include "settings/settings_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include "settings/form_storage.h"

namespace vantrel::settings {

namespace {

bool WritableFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(folder.c_str(), W_OK) == 0;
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
    if (WritableFolder(programFolder))
        return {beside, {}};
    return {InFolder(configFolder, SettingsFileName), beside};
}

} // namespace vantrel::settings
