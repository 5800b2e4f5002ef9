#pragma once
// The planner's answers beyond one plan: every target, the itemised budget,
// the split into discs and the encoder's arguments, each as text for people
// and as JSON.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/disc_plans.h"
#include "engine/encoder_args.h"

namespace vantrel::plan {

struct TSeparatorPair {
    std::string Decimal = ".";
    std::string Group = ",";
};

// One row per target; with `atLeast`, a last line naming the smallest target
// whose rate reaches it (or saying none does).
std::string CompareText(const std::vector<TCompareRow>& rows, std::optional<double> atLeast,
                        const TSeparatorPair& sep);
nlohmann::ordered_json CompareJson(const std::vector<TCompareRow>& rows,
                                   std::optional<double> atLeast);

// One line per item with bytes, sectors, MB and MiB, then the totals.
std::string BudgetText(const TBudgetItemisation& budget, const TSeparatorPair& sep);
nlohmann::ordered_json BudgetJson(const TBudgetItemisation& budget);

// "Discs needed: 3 of DVD-5  (4.700 Gb) (SS/SL), 2:00:00 each, 4896 kbit/s",
// or the line that says why no count of discs does.
std::string SplitText(const TSplitResult& split, int target, double kbps);
nlohmann::ordered_json SplitJson(const TSplitResult& split, int target, double kbps);

// Both passes as shell command lines, with the notes as comments.
std::string EncoderText(const TEncoderCommand& command);
nlohmann::ordered_json EncoderJson(const TEncoderCommand& command, bool vbr);

} // namespace vantrel::plan
