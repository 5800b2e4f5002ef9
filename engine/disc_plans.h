#pragma once
// What a plan means for real discs: the same project on every target, where
// each byte of the predicted usage goes, and how many discs keep a rate.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/project.h"

namespace vantrel {

// Bytes of one DVD sector; every file on a disc takes whole sectors.
inline constexpr std::int64_t DvdSectorBytes = 2048;

// One project planned on one target: what the recalculation leaves.
struct TPlannedDisc {
    TCalcState State;
    TBudgetResult Result;
};

// "Fitted", "NoFit", "TimeFault" or "NoTarget".
std::string OutcomeText(TBudgetOutcome outcome);

// Rows of cells in columns two blanks apart, each padded to its widest cell
// (counted in characters, not bytes); `right` marks the columns aligned to
// the right. Trailing blanks are dropped.
std::string TextColumns(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& right);

// ---------------------------------------------------------------------------
// Every target at once.

struct TCompareRow {
    int Target = 0;
    TBudgetOutcome Outcome = TBudgetOutcome::NoTarget;
    double Capacity = 0;
    double RecommendedBitrate = 0; // 0 unless Fitted
    // Predicted usage less the reserve, as the usage label counts; empty
    // when a storage figure was too large to count.
    std::optional<double> Usage = 0;
    std::optional<double> Percentage; // of the capacity; empty without a capacity
    std::string Band;                 // QualityBandName of the recommended rate
};

// Plans the project on one target, with that target's defaults.
using TTargetPlanner = std::function<TPlannedDisc(int target)>;

inline constexpr int LastFixedTarget = 43;

TPlannedDisc PlannedDisc(const TProjectPlan& plan);

TCompareRow CompareRow(int target, const TPlannedDisc& disc);

// Rows for targets 1 to 43, and the user-defined target 44 when asked.
std::vector<TCompareRow> CompareTargets(const TTargetPlanner& plan, bool withUserDefined);

// The project on every target as the main window plans it: the project's own
// target is replaced, its other values kept. The user-defined target is
// planned on the project's UserCapacity.
std::vector<TCompareRow> CompareProject(const TProject& project, bool withUserDefined);

// The row of the smallest capacity whose fitted rate reaches `kbps` (the
// earlier row when capacities are equal); empty when none does.
std::optional<TCompareRow> SmallestTargetReaching(const std::vector<TCompareRow>& rows,
                                                  double kbps);

// ---------------------------------------------------------------------------
// Where every byte goes.

struct TBudgetLine {
    std::string Key;          // "TitleSets", as in JSON
    std::string Label;        // "Title sets"
    std::string Detail;       // what it counts: "1 VTS", "2:00:00 at 4896 kbit/s"
    std::int64_t Bytes = 0;   // whole bytes
    std::int64_t Sectors = 0; // 2048-byte sectors, rounded up
    double Megabytes = 0;     // 10^6 bytes
    double Mebibytes = 0;     // 2^20 bytes
};

struct TBudgetItemisation {
    // Title sets, static menus, transitions, motion menus, slides, subtitles,
    // DVD-ROM data, audio, video, multiplexing allowance, safety reserve.
    // Their bytes add up to PredictedUsage.
    std::vector<TBudgetLine> Items;
    TBudgetLine Usage;          // the items before the reserve: the usage label's figure
    TBudgetLine PredictedUsage; // every item: the usage with the reserve
    // What the fit keeps of the capacity for the subtitle streams' rate
    // (taken from the video rate, not counted in the usage), as far as the
    // capacity holds it; 0 without streams or a fitted rate.
    TBudgetLine SubtitleStreams;
    TBudgetLine Free; // capacity less the predicted usage and the streams; negative when over
    TBudgetLine Capacity;
};

// A line of a byte count with its sectors, MB and MiB.
TBudgetLine BudgetLine(std::string key, std::string label, std::int64_t bytes,
                       std::string detail = {});

// Itemises the predicted usage of the last recalculation. The engine holds
// some figures with fractions of a byte (the multiplex allowance, a reserve
// of an odd capacity); each item is the whole-byte share of its figure, with
// the fractions given to the items that lose most by dropping them, so the
// items add up to PredictedUsage rounded to the byte (to PredictedUsage
// itself when that is whole). Throws std::overflow_error for a figure beyond
// 64-bit whole bytes.
TBudgetItemisation ItemiseBudget(const TProjectInputs& inputs, const TCalcSettings& settings,
                                 const TCalcState& state, const TBudgetResult& result);

// The itemisation as a table: one line per item with its bytes, sectors, MB
// and MiB, the usage before the reserve, then the reserve and the totals.
std::string BudgetTableText(const TBudgetItemisation& budget, std::string_view decimalSeparator,
                            std::string_view groupSeparator);

// The itemised plan of a project as the last recalculation left it: the
// target, the outcome and the table, and for a DVD-Video plan the structure
// the format adds against the multiplexing allowance. Recalculates on a copy of the state to
// learn the multiplex allowance, which the state does not keep.
std::string ItemisedPlanText(const TProjectInputs& inputs, const TCalcSettings& settings,
                             const TCalcState& state, std::string_view decimalSeparator,
                             std::string_view groupSeparator);

// The itemised budget of a planned project.
TBudgetItemisation ItemisePlan(const TProject& project, const TProjectPlan& plan);

// ---------------------------------------------------------------------------
// How many discs.

// A running time as "H:MM:SS": 7200 gives "2:00:00".
std::string ClockText(std::int64_t seconds);

inline constexpr int MaxSplitDiscs = 99;

// One disc's share of a running time: total / discs, rounded up to the second.
int SharedSeconds(int totalSeconds, int discs);

// The inputs of one of `discs` discs: the video and the audio time each
// shared equally; title sets, menus, slides, subtitles, DVD-ROM data and the
// margin as given, since every disc carries its own.
TProjectInputs DiscShare(const TProjectInputs& inputs, int discs);

// Plans one disc of a project split over `discs` discs.
using TDiscCountPlanner = std::function<TPlannedDisc(int discs)>;

enum class TSplitOutcome {
    Reached, // Discs discs reach the rate
    NoRate,  // one disc has no target or no video time: no count helps
    Ceiling, // the rate lies above the highest video rate beside this audio
    GaveUp,  // MaxSplitDiscs discs still do not reach it
};

struct TSplitResult {
    TSplitOutcome Outcome = TSplitOutcome::NoRate;
    int Discs = 0;     // the count reached, or the last count tried
    TPlannedDisc Disc; // the plan of one disc at that count
};

// Tries 1, 2, 3, ... discs up to `maxDiscs` and returns the first whose
// fitted rate reaches `kbps`.
TSplitResult SplitDiscs(const TDiscCountPlanner& plan, double kbps, int maxDiscs = MaxSplitDiscs);

// SplitDiscs on the project's own target, each disc planned as the main
// window plans it with its share of the video time (and of the audio time
// when that is given; otherwise it follows the video time).
TSplitResult SplitProject(const TProject& project, double kbps, int maxDiscs = MaxSplitDiscs);

} // namespace vantrel
