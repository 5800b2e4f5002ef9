#pragma once
// The projects every benchmark plans, set up in one place through the
// engine's project unit, as the main window would plan them.

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/catalogues.h"
#include "engine/project.h"

namespace vantrel::bench {

struct Project {
    TProjectInputs Inputs;
    TCalcSettings Settings;
    TCalcState State;
};

inline constexpr int Dvd5Target = 1; // "DVD-5  (4.700 Gb) (SS/SL)"

// Plans a project as the main window would and keeps what the recalculation
// starts from, so a benchmark can run it again and again.
inline Project Planned(const TProject& description) {
    const TProjectPlan plan = PlanProject(description);
    return Project{plan.Inputs, description.Settings, plan.State};
}

// DVD-5, 2:00:00 of video and of audio at 192 kbit/s, default settings:
// eleven passes of the fit, ending at 4896 kbit/s.
inline Project BaseProject() {
    TProject d;
    d.Target = Dvd5Target;
    d.AudioRate = 192;
    d.VideoTime = THms{2, 0, 0};
    return Planned(d);
}

// The multiplex fraction below is what a DVD target with a 15 % overhead
// leaves behind for the user-defined target picked after it, a history the
// project description does not express, so this one is set up by hand.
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
