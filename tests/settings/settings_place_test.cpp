// Where the desktop program keeps its settings file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "settings/settings_place.h"
#include "temp_folder.h"

using namespace vantrel::settings;
using namespace vantrel::settings::testing;

namespace {

TEST(SettingsPlace, BesideAWritableProgramOtherwiseInTheConfigFolder) {
    TTempFolder dir;
    const std::string config = dir.File("config/Vantrel");
    const std::string program = dir.File("portable");
    std::filesystem::create_directories(program);

    TSettingsPlace place = SettingsPlace(program, config);
    EXPECT_EQ(place.File, program + "/Kestrum.Dat");
    EXPECT_EQ(place.Fallback, "");

    // A folder that cannot be written, or that is not there, keeps them in
    // the configuration folder, read from the copy beside the program until
    // that one exists.
    for (const std::string& folder : {dir.File("no-such-folder"), program + "/Kestrum.Dat"}) {
        if (folder.ends_with(".Dat"))
            WriteBytes(folder, "");
        place = SettingsPlace(folder, config);
        EXPECT_EQ(place.File, config + "/Kestrum.Dat") << folder;
        EXPECT_EQ(place.Fallback, folder + "/Kestrum.Dat") << folder;
    }
    ::chmod(program.c_str(), 0555);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        const TSettingsPlace readOnly = SettingsPlace(program, config);
        return readOnly.File == config + "/Kestrum.Dat" &&
               readOnly.Fallback == program + "/Kestrum.Dat";
    }));
}

// Installed (its data folder beside its bin folder), the program keeps them
// in the configuration folder even where it may write its own folder, as
// root may; an old file there is still read until then.
TEST(SettingsPlace, InstalledProgramUsesTheConfigFolder) {
    TTempFolder dir;
    const std::string config = dir.File("home/.config/Vantrel");
    const std::string bin = dir.File("usr/bin");
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(dir.File("usr/share/vantrel"));
    const TSettingsPlace place = SettingsPlace(bin, config);
    EXPECT_EQ(place.File, config + "/Kestrum.Dat");
    EXPECT_EQ(place.Fallback, bin + "/Kestrum.Dat");
    // Another program's data folder beside it is no install of this one.
    std::filesystem::create_directories(dir.File("opt/bin"));
    std::filesystem::create_directories(dir.File("opt/share/other"));
    EXPECT_EQ(SettingsPlace(dir.File("opt/bin"), config).File, dir.File("opt/bin/Kestrum.Dat"));
}

} // namespace
