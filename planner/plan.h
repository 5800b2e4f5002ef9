#pragma once
// Plans one project the way the main window would: select the target, apply
// the inputs through the same rules as the input handlers, recalculate.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/calc_state.h"
#include "engine/colours.h"
#include "engine/fine_tune.h"
#include "engine/result_texts.h"
#include "planner/parse.h"

namespace vantrel::plan {

// Inputs as read from the command line, already brought into the controls'
// limits. An empty field was not given and keeps the value the main window
// has after its start-up reset or the target selection.
struct TPlanRequest {
    TCalcSettings Settings;

    std::optional<int> Target;      // index 0 to 44
    std::optional<double> Capacity; // the user-defined capacity (target 44)

    std::optional<THms> Video;
    std::optional<THms> AudioTime;
    std::optional<double> AudioRate; // typed into the rate box
    std::optional<int> AudioPreset;  // picked from the list
    std::optional<int> VTSCount;
    std::optional<int> MenuCount;
    std::optional<int> MenuTransitionCount;
    std::optional<THms> Motion; // minutes and seconds
    std::optional<int> SubtitleCount;
    std::optional<int> SubtitleStreamCount;
    std::optional<int> SlideCount;
    std::optional<int> SlideDuration;
    std::optional<double> DVDRomData;
    std::optional<double> SafetyFactor;

    // Fine-tune: a rate for the rate box, or a byte count for the bytes box.
    std::optional<double> TuneRate;
    std::optional<std::string> TuneRateText; // as given, for notices
    std::optional<double> TuneBytes;

    std::string DecimalSeparator = ".";
    std::string GroupSeparator = ",";
};

// Figures of the fine-tune window at the chosen rate or size.
struct TFineTune {
    double RateBox = 0;            // value of the rate box
    std::int64_t ConstantRate = 0; // the displayed constant rate (multiple of 8)
    double VideoBytes = 0;         // bytes box
    double VideoKBytes = 0;        // kilobytes box
    double VideoMBytes = 0;        // megabytes box
    TColour RateColour = TColour::Black;
    TColour StorageColour = TColour::Black;
    TTunerUsage Usage{};
    TTunerVbrRange Vbr{};
    std::string Title; // the window's title: "Usage: (...) = ... free."
};

struct TPlan {
    TProjectInputs Inputs;
    TCalcSettings Settings;
    TCalcState State;
    TRecalculation Calc; // the last recalculation
    bool SubtitleStreamsRaised = false;
    std::optional<std::string> CapacityText; // SEdit1's text, when a target was selected
    std::optional<double> VbrMinimum;        // the main window's range, when fitted
    std::optional<double> VbrMaximum;        // capped at MaxVideoBitrate
    std::optional<TFineTune> FineTune;
};

// Runs the plan. Adds notices for values the fine-tune boxes had to limit,
// and for a fine-tune request that has no fitted rate to start from.
TPlan RunPlan(const TPlanRequest& request, TNotices& notices);

} // namespace vantrel::plan
