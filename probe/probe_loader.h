#pragma once
// Finds and loads the probe module (vantrel-probe.so) for the desktop
// program and the planner alike, so that neither links the demuxing library
// and both look in the same places. Qt-free.

#include <string>
#include <vector>

#include "probe/probe_module.h"

namespace vantrel::probe {

// Where the module is looked for, in order: the file VANTREL_PROBE_MODULE
// names, alone; else beside the executable, the program's library folder
// once installed, and the build tree's module.
std::vector<std::string> ModuleCandidates();

struct TLoadedProbe {
    TModuleProbeFn Probe = nullptr;   // empty when the module cannot be used
    TModuleProbeFn Measure = nullptr; // the same, every packet read; set with Probe
    std::string Path;                 // the file loaded or tried
    std::string Error;                // why it cannot be used, naming the file
};

// Loads the module at `path`, or with an empty path the first of
// ModuleCandidates() that exists, and checks that it is this build's. A
// module loaded stays loaded to the end of the process; loading it again
// costs a lookup.
TLoadedProbe LoadProbeModule(const std::string& path = {});

} // namespace vantrel::probe
