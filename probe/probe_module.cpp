// The probe as a loadable module.

#include "probe/probe_module.h"

extern "C" {

// Reports the ModuleVersion this module was compiled with.
__attribute__((visibility("default"))) int VantrelProbeVersion() {
    return vantrel::probe::ModuleVersion;
}

__attribute__((visibility("default"))) void VantrelProbeFile(const char* path,
                                                             vantrel::probe::TMediaInfo* out) {
    *out = vantrel::probe::ProbeFile(path);
}

__attribute__((visibility("default"))) void VantrelMeasureFile(const char* path,
                                                               vantrel::probe::TMediaInfo* out) {
    *out = vantrel::probe::ProbeFile(path, {.ReadPackets = true});
}
}
