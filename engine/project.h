#pragma once
// One project planned the way the main window plans it: the start-up reset,
// the target with its defaults, the inputs through the rules of their
// handlers, and the recalculation (again when it raised the stream count).
//
// The window reaches the same state through its event cascade; this unit
// applies the same rules in the one order a user's entries take effect, so
// the planner, the tests and the benchmarks plan without the window.

#include <optional>
#include <string>

#include "engine/calc_state.h"
#include "engine/result_texts.h"
#include "engine/vbr_range.h"

namespace vantrel {

struct THms {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;
};

// A project as a user gives it. An empty field was not given and keeps what
// the start-up reset or the target's defaults leave. Values are taken as the
// controls would hold them (within their limits).
struct TProject {
    TCalcSettings Settings;

    std::optional<int> Target; // index 0 to 44; empty: none picked after the reset
    // The multiplex fraction a disc target picked before left in the state:
    // a capacity or size target keeps it instead of setting its own. Empty
    // for a fresh start, which keeps none.
    std::optional<double> KeptMultiplexFraction;
    double UserCapacity = 0; // bytes, the calculator's answer for the user-defined target

    std::optional<int> AudioPreset;  // picked from the list
    std::optional<double> AudioRate; // typed into the rate box, after any preset
    std::optional<THms> VideoTime;   // the audio time follows it
    std::optional<THms> AudioTime;   // typed after the video time
    std::optional<int> VTSCount;
    std::optional<int> MenuCount;
    std::optional<int> MenuTransitionCount;
    std::optional<THms> MotionMenu; // minutes and seconds; hours unused
    std::optional<int> SubtitleCount;
    std::optional<int> SubtitleStreamCount;
    std::optional<int> SlideCount; // entered before the duration
    std::optional<int> SlideDuration;
    std::optional<double> DVDRomData;   // megabytes
    std::optional<double> SafetyFactor; // percent; overrides the target's default

    std::string DecimalSeparator = ".";
    std::string GroupSeparator = ",";
};

struct TProjectPlan {
    TProjectInputs Inputs; // what the controls hold afterwards
    TCalcState State;
    TRecalculation Calc; // the last recalculation: budget result and display texts
    bool SubtitleStreamsRaised = false;
    std::optional<std::string> CapacityText; // the capacity field's text, when a target was picked
    std::optional<TVbrRange> Vbr;            // the main window's range when fitted, maximum capped
};

TProjectPlan PlanProject(const TProject& project);

} // namespace vantrel
