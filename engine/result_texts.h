#pragma once
// Everything the main window shows after a recalculation, as plain values.
//
// The display runs in four parts, matching where each piece sits relative to
// the recalculation's guarded section:
//
//   BuildHeaderTexts     every recalculation: clears the four result hints
//                        and writes the caption. With NoTarget this is all.
//   BuildStorageTexts    the capacity hint, the raised subtitle stream count,
//                        the audio bytes and the reserve: figures computed
//                        before the first rate division, so they are current
//                        even when the budget ends in the fault state.
//   BuildRateTexts       the rate displays and the usage label (Fitted and
//                        NoFit only; the fault state leaves the rates alone).
//   BuildUnguardedTexts  after the budget has returned (not for NoTarget):
//                        the fault label when the outcome is TimeFault, then
//                        the usage text and hint, the video bytes, the gauge
//                        and the calculator button.
//
// RecalculateDisplay runs the first three around RecalculateBudget in the
// order the main window shows them; RecalculateWithTexts adds the last.
//
// A field left empty (std::nullopt) means "the control keeps what it showed":
// the recalculation did not touch it. An empty string is a real change (for
// instance a hint cleared by the first step).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/colours.h"

namespace vantrel {

// What the display needs besides the state and the budget's result.
// The inputs give the selected target, the stream count typed (to tell a
// raised one) and what the DVD-Video structure of the plan is estimated
// from; the settings the gauge's full scale (QualityReference 0:
// TotalMuxRateKbps, 1: QualityIndex) and what the structure is planned
// again with.
struct TResultContext {
    std::string_view DecimalSeparator = ".";
    std::string_view GroupSeparator = ",";
    TProjectInputs Inputs;
    TCalcSettings Settings;
};

// Builds a context from the settings values and the main window's inputs.
TResultContext MakeResultContext(const TProjectInputs& inputs, const TCalcSettings& settings,
                                 std::string_view decimalSeparator,
                                 std::string_view groupSeparator);

// One LED rate display. Value is what the display receives: the low 32 bits
// of the truncated rate.
struct TLedUpdate {
    std::optional<std::int32_t> Value;
    std::optional<bool> Enabled;
    std::optional<TColour> Colour; // the lit-segment colour
};

// What the recalculation does to an open fine-tune window.
enum class TTunerAction {
    Keep,    // leave it as it is
    Refresh, // run its show step again (Fitted)
    Close,   // close it (NoFit)
};

// Each field names the control it fills in the main window; the control
// names are the help's keys and the window tests' handles.
struct TResultTexts {
    std::optional<std::string> Caption; // the window caption (Form1)

    std::optional<std::string> CapacityHint;   // SEdit1: the capacity in KB, MB and GB
    std::optional<std::string> AudioBytesText; // SEdit3: the audio bytes
    std::optional<std::string> AudioBytesHint; // SEdit3
    std::optional<std::string> UsageText;      // SEdit4: predicted usage less the reserve
    std::optional<std::string> UsageHint;      // SEdit4
    std::optional<TColour> UsageColour;        // SEdit4: red over the capacity
    // SEdit4: the DVD-Video structure's warning (StructureWarningText) when
    // the multiplexing allowance is short of what the authored disc needs,
    // empty otherwise; and the box's state: UsageColour, or yellow (the
    // fine-tune window's reserve state) while the warning stands.
    std::optional<std::string> UsageWarning;
    std::optional<TColour> UsageState;
    std::optional<std::string> VideoBytesText; // SEdit5: the video bytes at the recommended rate
    std::optional<std::string> VideoBytesHint; // SEdit5
    std::optional<std::string> ReserveText;    // StaticText1: the safety reserve
    std::optional<std::string> UsageLabel;     // PULabel: "Predicted Usage (98.90%):"

    // Set when the budget raised the subtitle stream count; the window
    // assigns it to its control (SubtitleStreamCount), which recalculates
    // again.
    std::optional<int> SubtitleStreamCount;

    TLedUpdate ConstantBitrate; // the LED displays of the same names
    TLedUpdate AverageBitrate;
    TLedUpdate MinimumBitrate;
    TLedUpdate MaximumBitrate;
    std::optional<bool> FineTuneEnabled;     // TunerBtn, which opens the fine-tune window
    std::optional<bool> GaugeShowText;       // Gauge1, the quality gauge
    TTunerAction Tuner = TTunerAction::Keep; // TunerForm, the fine-tune window

    std::optional<std::int32_t> GaugeMaxValue; // Gauge1
    std::optional<std::int32_t> GaugeProgress; // as assigned; the gauge keeps it in range
    std::optional<TColour> GaugeColour;        // empty outside the bands (0 to 9800)

    std::optional<bool> CapacityCalculatorEnabled; // DiskSizeCalculatorBtn (user-defined target)
};

// The usage box's hint when a storage figure is too large to count.
inline constexpr std::string_view TooLargeToCountHint =
    "The storage needed is too large to count."
    "\r\n"
    "Check the allowances in Settings, the extra DVD-ROM data and the capacity.";

// The usage box's hint as the window shows it: the usage hint, then the
// structure's warning after an empty line when there is one.
std::string UsageHintWithWarning(std::string_view hint, std::string_view warning);

// The four hint lines of a byte count, joined by "\r\n": kilobytes,
// megabytes, gigabytes and the decimal-gigabyte figure.
std::string ByteCountHint(double bytes, std::string_view decimalSeparator,
                          std::string_view groupSeparator);

// The capacity text the target selection shows: "4,700,000,000 bytes ".
std::string CapacityText(double capacity, std::string_view decimalSeparator,
                         std::string_view groupSeparator);

// The predicted usage less the safety reserve, in percent of the capacity:
// the figure of the usage label.
double UsagePercentage(const TCalcState& state);

// The caption the main window is designed with; the first recalculation,
// before the window is first shown, replaces it with ResultCaption.
inline constexpr std::string_view DesignedCaption = "Vantrel - Version 1.0.5";

// The window caption for the counting conventions in the state, naming the
// program's version.
std::string ResultCaption(const TCalcState& state);

// Colour band of the quality gauge for a recommended rate; empty outside
// 0 to 9800 kbit/s, where the gauge keeps its colour.
std::optional<TColour> QualityBandColour(double recommendedBitrate);

// The name the scale row above the gauge gives the rate ("Good Quality
// DVD"); empty outside 0 to 9800 kbit/s. The row's ranges are not quite the
// colour bands: VHS and S-VHS share purple, Good Quality DVD spans two.
std::string_view QualityBandName(double recommendedBitrate);

// The text the gauge centres on its bar: the whole percentage of a progress,
// kept within 0 and the full scale, followed by "%".
std::string GaugeText(std::int32_t progress, std::int32_t maxValue);

void BuildHeaderTexts(const TCalcState& state, TResultTexts& texts);
void BuildStorageTexts(const TCalcState& state, const TBudgetResult& result,
                       const TResultContext& context, TResultTexts& texts);
void BuildRateTexts(const TCalcState& state, const TBudgetResult& result,
                    const TResultContext& context, TResultTexts& texts);
void BuildUnguardedTexts(const TCalcState& state, const TBudgetResult& result,
                         const TResultContext& context, TResultTexts& texts);

// The parts of the display that run with the budget, in the order shown.
enum class TDisplayStage { Header, Storage, Rates };

// Told after each stage has been built into the texts, also when building
// it failed part-way (what was built before the failure is shown).
using TStageBuilt = std::function<void(TDisplayStage)>;

// RecalculateBudget with the header, storage and rate texts built around it.
// When the budget reaches its end, storage and rates run inside its guarded
// section: a failure there (or in `built`) ends the section in the fault
// state. When the budget itself faults (a zero video time), the header and
// the storage texts are built afterwards from the current figures; the rates
// are left as they were. A failure in those storage texts ends them there.
TBudgetResult RecalculateDisplay(const TProjectInputs& inputs, const TCalcSettings& settings,
                                 TCalcState& state, const TResultContext& context,
                                 TResultTexts& texts, const TStageBuilt& built = {});

struct TRecalculation {
    TBudgetResult Result;
    TResultTexts Texts;
};

// RecalculateDisplay followed by the unguarded rest: the whole display.
TRecalculation RecalculateWithTexts(const TProjectInputs& inputs, const TCalcSettings& settings,
                                    TCalcState& state, std::string_view decimalSeparator,
                                    std::string_view groupSeparator);

} // namespace vantrel
