#include "probe/probe_loader.h"

#include <array>
#include <cstdlib>

#include <dlfcn.h>
#include <unistd.h>

namespace vantrel::probe {

namespace {

std::string ExecutableDir() {
    std::array<char, 4096> path{};
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) {
        return {};
    }
    std::string dir(path.data(), static_cast<std::size_t>(n));
    return dir.substr(0, dir.rfind('/'));
}

} // namespace

std::vector<std::string> ModuleCandidates() {
    if (const char* given = std::getenv("VANTREL_PROBE_MODULE"); given && *given) {
        return {given};
    }
    const std::string file = std::string(ModuleBaseName) + ".so";
    std::vector<std::string> out;
    if (const std::string dir = ExecutableDir(); !dir.empty()) {
        out.push_back(dir + "/" + file);
    }
#ifdef VANTREL_PROBE_INSTALL_DIR
    out.push_back(std::string(VANTREL_PROBE_INSTALL_DIR) + "/" + file);
#endif
#ifdef VANTREL_PROBE_BUILD_MODULE
    out.push_back(VANTREL_PROBE_BUILD_MODULE);
#endif
    return out;
}

TLoadedProbe LoadProbeModule(const std::string& path) {
    TLoadedProbe out;
    out.Path = path;
    if (out.Path.empty()) {
        const std::vector<std::string> candidates = ModuleCandidates();
        out.Path = candidates.empty() ? std::string(ModuleBaseName) + ".so" : candidates.front();
        for (const std::string& c : candidates) {
            if (access(c.c_str(), F_OK) == 0) {
                out.Path = c;
                break;
            }
        }
    }
    void* module = dlopen(out.Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        out.Error = error ? error : "cannot be loaded";
        if (out.Error.find(out.Path) == std::string::npos) {
            out.Error = out.Path + ": " + out.Error;
        }
        return out;
    }
    const auto version = reinterpret_cast<TModuleVersionFn>(dlsym(module, ModuleVersionSymbol));
    const auto probeFile = reinterpret_cast<TModuleProbeFn>(dlsym(module, ModuleProbeSymbol));
    const auto measureFile = reinterpret_cast<TModuleProbeFn>(dlsym(module, ModuleMeasureSymbol));
    if (version == nullptr || version() != ModuleVersion || probeFile == nullptr ||
        measureFile == nullptr) {
        dlclose(module);
        out.Error = out.Path + " is from another build";
        return out;
    }
    // Kept loaded to the end of the process (dlopen counts the loads).
    out.Probe = probeFile;
    out.Measure = measureFile;
    return out;
}

} // namespace vantrel::probe
