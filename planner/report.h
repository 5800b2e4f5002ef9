#pragma once
// The planner's two outputs: a short table for people and a JSON object.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/dvd_structure.h"
#include "planner/plan.h"

namespace vantrel::plan {

std::string ColourName(TColour colour);

// The DVD-Video structure estimated for a plan, with the warning text when
// the allowance is smaller than the need.
nlohmann::ordered_json StructureJson(const TStructureCheck& check, const TPlanRequest& request);

// The human table, one "label  value" line each, numbers with the request's
// separators.
std::string PlanTable(const TPlan& plan, const TPlanRequest& request);

// Every figure of the plan under the engine's names; doubles in their
// shortest exact form.
nlohmann::ordered_json PlanJson(const TPlan& plan, const TPlanRequest& request);

} // namespace vantrel::plan
