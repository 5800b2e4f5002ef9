#pragma once
// The projects every benchmark plans, set up in one place through the same
// engine rules the main window's handlers apply (target pick, safety factor).

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/catalogues.h"

namespace vantrel::bench {

struct Project {
    TProjectInputs Inputs;
    TCalcSettings Settings;
    TCalcState State;
};

inline constexpr int Dvd5Target = 1; // "DVD-5  (4.700 Gb) (SS/SL)"

// Picks a catalogue target as the window does: capacity, the target's
// defaults for safety margin, menus, title sets and multiplex overhead.
inline void PickTarget(Project& p, int index) {
    p.State.Capacity = TargetCapacity(index, 0);
    const TTargetDefaults d = TargetDefaults(index, p.Settings);
    p.Inputs.DiscType = index;
    p.Inputs.SafetyFactor = d.SafetyFactor;
    p.Inputs.MenuCount = d.MenuCount;
    p.Inputs.VTSCount = d.VTSCount;
    ApplyTargetMultiplex(d, p.State);
    ApplySafetyFactor(p.Inputs, p.State);
}

// DVD-5, 2:00:00 of video and of audio at 192 kbit/s, default settings:
// eleven passes of the fit, ending at 4896 kbit/s.
inline Project BaseProject() {
    Project p;
    PickTarget(p, Dvd5Target);
    p.Inputs.AudioKBR = 192;
    p.Inputs.VideoTimeHours = 2;
    p.Inputs.AudioTimeHours = 2;
    return p;
}

// The longest fit the controls allow: one second of video next to 24 hours
// of audio at 8 kbit/s and a 15 % multiplex overhead on a capacity that only
// just holds them. The rate starts at the ceiling (9792) and the stepping
// loop tries every aligned rate down to the 8 kbit/s that fits: 1,224 passes.
inline Project LongestFitProject() {
    Project p;
    p.State.Capacity = 99361200; // user-defined
    p.State.MultiplexFraction = 0.15;
    p.Inputs.DiscType = UserDefinedTarget;
    p.Inputs.AudioKBR = 8;
    p.Inputs.AudioTimeHours = 24;
    p.Inputs.VideoTimeSeconds = 1;
    return p;
}

} // namespace vantrel::bench
