#pragma once
// Storage budget and bitrate fit, plus the two small rules that feed it.

#include <functional>

#include "engine/calc_state.h"
#include "engine/constants.h"

namespace vantrel {

enum class TBudgetOutcome { NoTarget, TimeFault, NoFit, Fitted };

struct TBudgetResult {
    TBudgetOutcome Outcome = TBudgetOutcome::NoTarget;
    int SubtitleStreamCount = 0;      // the count used; raised to 1 for subtitles without a stream
    double MultiplexAllowance = 0;    // bytes at the recommended rate; 0 unless Fitted
    double RecommendedVideoBytes = 0; // bytes of the video stream at the recommended rate
    // A fault because a storage figure was too large to hold; those figures
    // and the usage are 0 and the display shows no usage.
    bool StorageOverflow = false;
};

// Work that runs inside the recalculation's guarded section after the budget
// (the result display up to its usage label). If it throws, the recalculation
// ends in the fault state exactly as a zero video time does.
using TGuardedTail = std::function<void(TBudgetResult&)>;

// The DVD-ROM data's allowance: the megabytes typed, each 1,048,576 bytes.
long double DvdRomBytes(const TProjectInputs& inputs);

// Per-subtitle-stream deduction in kbit/s, held in the extended format.
inline constexpr long double SubtitleStreamKbps = 63.488L;

// How the bitrate fit finds its rate. Both give the same figures bit for bit;
// Stepping lowers the rate one alignment step per pass and is kept as the
// reference the direct computation is checked and measured against.
enum class TFitMethod { Direct, Stepping };

// Recomputes the budget and the fitted rate from the inputs and settings.
// `tail`, when given, runs inside the guarded section with the result so far.
TBudgetResult RecalculateBudget(const TProjectInputs& inputs, const TCalcSettings& settings,
                                TCalcState& state, const TGuardedTail& tail = {},
                                TFitMethod method = TFitMethod::Direct);

// The fault state: what a failure inside the guarded section leaves.
void SetFaultState(TCalcState& state, TBudgetResult& result);

// SafetyFraction := SafetyFactor / 100.
void ApplySafetyFactor(const TProjectInputs& inputs, TCalcState& state);

// Applies the slide interlocks, sets SlideStorage and returns the slide
// duration the window should show (it may differ from inputs.SlideDuration).
int UpdateSlideStorage(const TProjectInputs& inputs, const TCalcSettings& settings,
                       TCalcState& state, bool fromCount);

} // namespace vantrel
