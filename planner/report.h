#pragma once
// The planner's two outputs: a short table for people and a JSON object.

#include <string>

#include <nlohmann/json.hpp>

#include "planner/plan.h"

namespace vantrel::plan {

std::string ColourName(TColour colour);

// The human table, one "label  value" line each, numbers with the request's
// separators.
std::string PlanTable(const TPlan& plan, const TPlanRequest& request);

// Every figure of the plan under the engine's names; doubles in their
// shortest exact form.
nlohmann::ordered_json PlanJson(const TPlan& plan, const TPlanRequest& request);

} // namespace vantrel::plan
