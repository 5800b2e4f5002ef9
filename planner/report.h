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

// The plan as one object (docs/planner-json.md): every figure under a name
// that carries its unit, the inputs and settings used, and what each control
// of the main window shows under the control's name. Doubles are in their
// shortest exact form.
nlohmann::ordered_json PlanJson(const TPlan& plan, const TPlanRequest& request);

// The same object as JSON text on one line, as PlanJson(...).dump() writes it.
std::string PlanJsonLine(const TPlan& plan, const TPlanRequest& request);

} // namespace vantrel::plan
