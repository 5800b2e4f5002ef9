#pragma once
// A disc's plan printed as a table or as JSON (docs/disc-project.md).

#include <string>

#include <nlohmann/json.hpp>

#include "engine/disc_plan.h"
#include "engine/disc_project.h"

namespace vantrel::plan {

std::string DiscPlanTable(const TDiscProject& project, const TDiscPlan& plan);
nlohmann::ordered_json DiscPlanJson(const TDiscProject& project, const TDiscPlan& plan);

} // namespace vantrel::plan
