// A probe module left over from another build: its version is not this one's.

#include "probe/probe_module.h"

extern "C" {

__attribute__((visibility("default"))) int VantrelProbeVersion() {
    return vantrel::probe::ModuleVersion + 1;
}

__attribute__((visibility("default"))) void VantrelProbeFile(const char*,
                                                             vantrel::probe::TMediaInfo*) {}
}
