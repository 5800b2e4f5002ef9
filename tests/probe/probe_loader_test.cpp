// The one loader of the probe module, as the desktop program and the planner
// use it: where it looks, what it refuses, and the module it loads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "probe/probe_loader.h"

namespace {

namespace fs = std::filesystem;
using namespace vantrel::probe;

const fs::path Media = VANTREL_TEST_MEDIA;

// Sets VANTREL_PROBE_MODULE for one test, or clears it.
class ModuleVariable {
public:
    explicit ModuleVariable(const char* value) {
        if (value)
            ::setenv("VANTREL_PROBE_MODULE", value, 1);
        else
            ::unsetenv("VANTREL_PROBE_MODULE");
    }
    ~ModuleVariable() { ::unsetenv("VANTREL_PROBE_MODULE"); }
    ModuleVariable(const ModuleVariable&) = delete;
    ModuleVariable& operator=(const ModuleVariable&) = delete;
};

TEST(ProbeLoader, LooksBesideTheProgramThenInstalledThenInTheBuildTree) {
    const ModuleVariable unset(nullptr);
    const std::vector<std::string> c = ModuleCandidates();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(fs::path(c[0]),
              fs::read_symlink("/proc/self/exe").parent_path() / "vantrel-probe.so");
    EXPECT_EQ(fs::path(c[1]).filename(), "vantrel-probe.so");
    EXPECT_EQ(fs::path(c[1]).parent_path().filename(), "vantrel");
    EXPECT_EQ(c[2], VANTREL_PROBE_MODULE_FILE);
}

TEST(ProbeLoader, TheVariableNamesTheOnlyPlaceLookedAt) {
    const ModuleVariable set("/nowhere/vantrel-probe.so");
    EXPECT_EQ(ModuleCandidates(), std::vector<std::string>{"/nowhere/vantrel-probe.so"});
    const TLoadedProbe loaded = LoadProbeModule();
    EXPECT_EQ(loaded.Probe, nullptr);
    EXPECT_EQ(loaded.Path, "/nowhere/vantrel-probe.so");
    EXPECT_EQ(loaded.Error.rfind("/nowhere/vantrel-probe.so: ", 0), 0u) << loaded.Error;
}

TEST(ProbeLoader, RefusesWhatIsNotThisBuildsModule) {
    const ModuleVariable unset(nullptr);
    // Each error names the file, then says why.
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {VANTREL_STALE_MODULE_FILE, " is from another build"},
        {(Media / "three.mkv").string(), ": "},
        {(Media / "absent.so").string(), ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const TLoadedProbe loaded = LoadProbeModule(c.path);
        EXPECT_EQ(loaded.Probe, nullptr);
        EXPECT_EQ(loaded.Measure, nullptr);
        EXPECT_EQ(loaded.Error.rfind(c.path + c.why, 0), 0u) << loaded.Error;
    }
}

TEST(ProbeLoader, LoadsTheModuleTheVariableNamesAndReadsAFile) {
    const ModuleVariable set(VANTREL_PROBE_MODULE_FILE);
    const TLoadedProbe loaded = LoadProbeModule();
    ASSERT_NE(loaded.Probe, nullptr) << loaded.Error;
    EXPECT_EQ(loaded.Path, VANTREL_PROBE_MODULE_FILE);
    EXPECT_EQ(loaded.Error, "");
    TMediaInfo info;
    loaded.Probe((Media / "three.mkv").c_str(), &info);
    ASSERT_TRUE(info.Ok()) << info.Error;
    EXPECT_EQ(info.DurationMicros, 3'000'000);
    EXPECT_FALSE(info.PacketsRead);
    ASSERT_NE(loaded.Measure, nullptr);
    loaded.Measure((Media / "three.mkv").c_str(), &info);
    ASSERT_TRUE(info.Ok()) << info.Error;
    EXPECT_TRUE(info.PacketsRead);
    EXPECT_GT(info.Streams.at(0).Bytes, 0);
    // A second load is the same module.
    EXPECT_EQ(LoadProbeModule(VANTREL_PROBE_MODULE_FILE).Probe, loaded.Probe);
}

} // namespace
