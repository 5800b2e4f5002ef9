#pragma once
// The planner's two outputs: a short table for people and a JSON object.

#include <string>
#include <variant>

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

// What a command prints: a text as it is, or a JSON object that the caller
// lays out (indented for one run, on one line for a batch).
using TOutput = std::variant<std::string, nlohmann::ordered_json>;

// JSON as the planner prints it: indented by two and ending in a newline,
// or (`oneLine`, for a batch) on one line without one.
std::string JsonText(const nlohmann::ordered_json& json, bool oneLine);

} // namespace vantrel::plan
