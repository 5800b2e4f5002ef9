#pragma once
// The planner's plan: the engine's plan of the project, and the fine-tune
// window's figures on top when asked for.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/calc_state.h"
#include "engine/fine_tune.h"
#include "engine/project.h"
#include "engine/result_texts.h"
#include "planner/parse.h"

namespace vantrel::plan {

// A project as read from the command line, its values already brought into
// the controls' limits, with the fine-tune request.
struct TPlanRequest : TProject {
    // Fine-tune: a rate for the rate box, or a byte count for the bytes box.
    std::optional<double> TuneRate;
    std::optional<std::string> TuneRateText; // as given, for notices
    std::optional<double> TuneBytes;
};

// Figures of the fine-tune window at the chosen rate or size: the same the
// window shows, from the same engine call.
using TFineTune = TTunerFigures;

struct TPlan : TProjectPlan {
    TCalcSettings Settings;
    std::optional<TFineTune> FineTune;
};

// Runs the plan. Adds notices for values the fine-tune boxes had to limit,
// and for a fine-tune request that has no fitted rate to start from.
TPlan RunPlan(const TPlanRequest& request, TNotices& notices);

} // namespace vantrel::plan
