#pragma once
// The entry points of the probe module (vantrel-probe.so), which the desktop
// program loads on first use. Both sides are built together by the same
// compiler, so the records cross the boundary as they are; the version
// refuses a module left over from an older build.

#include "probe/media_probe.h"

namespace vantrel::probe {

inline constexpr const char* ModuleBaseName = "vantrel-probe";
inline constexpr const char* ModuleVersionSymbol = "VantrelProbeVersion";
inline constexpr const char* ModuleProbeSymbol = "VantrelProbeFile";
// The same, every packet read (TProbeLimits::ReadPackets).
inline constexpr const char* ModuleMeasureSymbol = "VantrelMeasureFile";
// Raise when TMediaInfo, TStreamInfo or the entry points change.
inline constexpr int ModuleVersion = 3;

using TModuleVersionFn = int (*)();
using TModuleProbeFn = void (*)(const char* path, TMediaInfo* out);

} // namespace vantrel::probe
