#include "engine/result_texts.h"

#include <algorithm>
#include <exception>

#include "engine/constants.h"
#include "engine/dvd_structure.h"
#include "engine/number_text.h"
#include "engine/precision.h"
#include "engine/quality_scale.h"
#include "engine/vbr_range.h"
#include "engine/version.h"

namespace vantrel {

namespace {

constexpr std::string_view LineBreak = "\r\n";
constexpr auto FullScaleKbps = static_cast<std::int32_t>(TotalMuxRateKbps);

// Holds views, not copies, so the separator text must outlive the object; the builders make one
// for the length of a call.
struct TSeparators {
    std::string_view Decimal;
    std::string_view Group;

    // Narrows to double first; the pattern's rounding then works on that double.
    std::string operator()(Ext value, std::string_view pattern) const {
        return FormatNumber(static_cast<double>(value), pattern, Decimal, Group);
    }
};

// Cuts the fraction (5292.9 shows 5292). Beyond 32 bits the low bits remain, so 4294967297 would
// show 1; beyond 64 bits Trunc64 throws.
std::int32_t DisplayValue(double value) {
    return Low32(Trunc64(value));
}

// The limit itself already counts as lime.
TColour RateLedColour(double rate) {
    return rate >= LowRateKbps ? TColour::Lime : TColour::Red;
}

} // namespace

TResultContext MakeResultContext(const TProjectInputs& inputs, const TCalcSettings& settings,
                                 std::string_view decimalSeparator,
                                 std::string_view groupSeparator) {
    return {decimalSeparator, groupSeparator, inputs, settings};
}

std::string UsageHintWithWarning(std::string_view hint, std::string_view warning) {
    std::string shown(hint);
    if (!warning.empty()) {
        shown += LineBreak;
        shown += LineBreak;
        shown += warning;
    }
    return shown;
}

std::string ByteCountHint(double bytes, std::string_view decimalSeparator,
                          std::string_view groupSeparator) {
    // For 4,648,244,000 bytes the division below gives 464.8244, cut to 464 and then 4.64; leaving
    // the cut to the "##.##" pattern would round to 4.65. Trunc64 throws if the quotient does not
    // fit 64 bits.
    const Ext b = bytes;
    // The last line counts decimal gigabytes to two places, cut rather than
    // rounded: 4,648,244,000 bytes read "(4.64 Gb)".
    const Ext hundredths = static_cast<Ext>(Trunc64(b / 10000000.0L)) / 100;
    const auto number = [&](std::string& text, Ext value, std::string_view pattern) {
        AppendNumber(text, static_cast<double>(value), pattern, decimalSeparator, groupSeparator);
    };
    std::string hint;
    // Room to avoid regrowth, not a limit: a longer hint still fits.
    hint.reserve(64 + 6 * groupSeparator.size());
    number(hint, b / BytesPerKilobyte, "#,###,###");
    hint += " Kbytes ";
    hint += LineBreak;
    number(hint, b / BytesPerMegabyte, "#,###,###");
    hint += " Mbytes";
    hint += LineBreak;
    number(hint, b / BytesPerGigabyte, "##.##");
    hint += " Gbytes";
    hint += LineBreak;
    hint += "(";
    number(hint, hundredths, "##.##");
    hint += " Gb)";
    return hint;
}

// The capacity must not be zero; BuildRateTexts checks that before calling. The reserve is taken
// off first: usage 4,000 with reserve 500 on capacity 5,000 gives 70. The division runs in
// extended precision and is narrowed once, at the end.
double UsagePercentage(const TCalcState& state) {
    return static_cast<double>((static_cast<Ext>(state.PredictedUsage) - state.SafetyReserve) /
                               state.Capacity * 100);
}

std::string CapacityText(double capacity, std::string_view decimalSeparator,
                         std::string_view groupSeparator) {
    std::string text;
    // The final "0" in the pattern makes a zero capacity read "0 bytes "; with "#" alone the
    // number would be empty.
    AppendNumber(text, capacity, "###,###,###,##0", decimalSeparator, groupSeparator);
    text += " bytes ";
    return text;
}

// Both choices are two-way: a kilobit size other than 1024 reads as 1000 bits, and a step other
// than 16 reads as byte-aligned.
std::string ResultCaption(const TCalcState& state) {
    std::string caption = "Vantrel - Version ";
    caption += Version;
    caption += ".            (1 Kilobit = ";
    caption += state.BitsPerKilobit == 1024 ? "1024 bits)" : "1000 bits)";
    caption += state.BitrateStep == 16 ? "            Bitrates are Word-Aligned."
                                       : "            Bitrates are Byte-Aligned.";
    return caption;
}

namespace {

// The entry of a table whose range holds the truncated rate; none outside
// 0 to the full scale.
template <typename Band, std::size_t N>
const Band* BandOf(const Band (&bands)[N], double recommendedBitrate) {
    // Truncating first leaves no gap between bands with whole tops: 2450.9 becomes 2450 and stays
    // in the band ending there, 2451 starts the next. A rate of -0.5 becomes 0 and falls in the
    // first band. NaN makes Trunc64 throw.
    const std::int64_t rate = Trunc64(recommendedBitrate);
    if (rate < 0 || rate > FullScaleKbps) {
        return nullptr;
    }
    // Relies on the table's tops rising, so the first top not below the rate marks its band.
    for (const Band& band : bands) {
        if (rate <= band.Top) {
            return &band;
        }
    }
    // Not reached with the two tables used here, since both end at the full scale.
    return nullptr;
}

} // namespace

std::optional<TColour> QualityBandColour(double recommendedBitrate) {
    const TColourBand* band = BandOf(QualityColourBands, recommendedBitrate);
    if (!band) {
        return std::nullopt;
    }
    return band->Colour;
}

// Returns a view into the constant table, or an empty one for a rate outside the scale.
std::string_view QualityBandName(double recommendedBitrate) {
    const TScaleName* band = BandOf(QualityScaleNames, recommendedBitrate);
    return band ? band->Name : std::string_view{};
}

std::string GaugeText(std::int32_t progress, std::int32_t maxValue) {
    // Also keeps the division below from dividing by zero.
    if (maxValue <= 0) {
        return "0%";
    }
    // Clamped to 0 to maxValue, so the text stays within 0% and 100%. The 64-bit type matters: the
    // product with 100 would overflow 32 bits above 21,474,836. Integer division cuts, so 9799 of
    // 9800 shows 99%.
    const std::int64_t shown = progress < 0 ? 0 : (progress > maxValue ? maxValue : progress);
    return std::to_string(shown * 100 / maxValue) + "%";
}

// Clears the hints so that one a later builder skips does not linger from the last plan. It has to
// run first, or it would wipe the hints the storage and unguarded builders set.
void BuildHeaderTexts(const TCalcState& state, TResultTexts& texts) {
    texts.CapacityHint = "";
    texts.AudioBytesHint = "";
    texts.UsageHint = "";
    texts.VideoBytesHint = "";
    texts.Caption = ResultCaption(state);
}

void BuildStorageTexts(const TCalcState& state, const TBudgetResult& result,
                       const TResultContext& context, TResultTexts& texts) {
    const TSeparators fmt{context.DecimalSeparator, context.GroupSeparator};

    texts.CapacityHint = ByteCountHint(state.Capacity, fmt.Decimal, fmt.Group);

    if (result.SubtitleStreamCount != context.Inputs.SubtitleStreamCount) {
        texts.SubtitleStreamCount = result.SubtitleStreamCount;
    }

    if (result.StorageOverflow) {
        // The audio bytes may be the figure that could not be counted.
        texts.AudioBytesText = "";
    } else {
        texts.AudioBytesText = fmt(state.AudioStorage, "###,###,###,##0") + " bytes ";
    }
    if (state.AudioStorage > 0 && !result.StorageOverflow) {
        const Ext audio = state.AudioStorage;
        texts.AudioBytesHint = fmt(audio / BytesPerKilobyte, "#,###,###") + " Kbytes " +
                               std::string(LineBreak) + fmt(audio / BytesPerMegabyte, "#,###,###") +
                               " Mbytes";
    }

    texts.ReserveText =
        state.SafetyReserve > 0 ? fmt(state.SafetyReserve, "#,###,###,###") + " bytes " : "";
}

namespace {

// No rate to show: nothing fits, or a storage figure was too large to count.
void ClearRateDisplays(TResultTexts& texts) {
    // Switches the displays off but leaves their values and colours as they were.
    for (TLedUpdate* led : {&texts.AverageBitrate, &texts.ConstantBitrate, &texts.MinimumBitrate,
                            &texts.MaximumBitrate}) {
        led->Enabled = false;
    }
    texts.FineTuneEnabled = false;
    texts.GaugeShowText = false;
    texts.Tuner = TTunerAction::Close;
}

} // namespace

// Acts on the Fitted and NoFit outcomes; with others the rate fields stay untouched.
// RecalculateDisplay clears them itself after a storage overflow.
void BuildRateTexts(const TCalcState& state, const TBudgetResult& result,
                    const TResultContext& context, TResultTexts& texts) {
    const TSeparators fmt{context.DecimalSeparator, context.GroupSeparator};

    if (result.Outcome == TBudgetOutcome::Fitted) {
        const std::int32_t rate = DisplayValue(state.RecommendedBitrate);
        // The colour is judged on the rate before truncation, the value shown after it.
        const TColour rateColour = RateLedColour(state.RecommendedBitrate);
        for (TLedUpdate* led : {&texts.ConstantBitrate, &texts.AverageBitrate}) {
            led->Value = rate;
            led->Enabled = true;
            led->Colour = rateColour;
        }
        // The range follows the working rate, which may lie in a higher band
        // than the aligned recommended rate.
        const auto [minimum, maximum] =
            ComputeVbrRange(state.BitrateStep, state.VideoBitrate).value_or(TVbrRange{});
        texts.MinimumBitrate.Enabled = true;
        texts.MinimumBitrate.Value = DisplayValue(minimum);
        texts.MinimumBitrate.Colour = RateLedColour(minimum);
        texts.MaximumBitrate.Enabled = true;
        texts.MaximumBitrate.Value = DisplayValue(std::min(maximum, state.MaxVideoBitrate));
        texts.FineTuneEnabled = true;
        texts.GaugeShowText = true;
        texts.Tuner = TTunerAction::Refresh;
    } else if (result.Outcome == TBudgetOutcome::NoFit) {
        ClearRateDisplays(texts);
    }

    // The "###.00" pattern keeps two decimals but no leading zero: 70 reads "70.00" and 0.5 reads
    // ".50".
    if (result.Outcome == TBudgetOutcome::Fitted || result.Outcome == TBudgetOutcome::NoFit) {
        // A recalculation run inside this one's display may have cleared the
        // target; without a capacity there is no percentage to show.
        texts.UsageLabel = state.Capacity > 0
                               ? "Predicted Usage (" + fmt(UsagePercentage(state), "###.00") + "%):"
                               : "Predicted Usage:";
    }
}

void BuildUnguardedTexts(const TCalcState& state, const TBudgetResult& result,
                         const TResultContext& context, TResultTexts& texts) {
    if (result.Outcome == TBudgetOutcome::NoTarget) {
        return;
    }
    const TSeparators fmt{context.DecimalSeparator, context.GroupSeparator};

    // The guarded section ended in the fault state.
    if (result.Outcome == TBudgetOutcome::TimeFault) {
        texts.UsageLabel = "Predicted Usage:";
    }

    if (result.StorageOverflow) {
        // No usage can be counted; say why where it would be.
        texts.UsageText = "";
        texts.UsageColour = TColour::Red;
        texts.UsageHint = std::string(TooLargeToCountHint);
    } else {
        const Ext usageExt = static_cast<Ext>(state.PredictedUsage) - state.SafetyReserve;
        const double usage = static_cast<double>(usageExt);
        texts.UsageColour = usageExt > state.Capacity ? TColour::Red : TColour::Black;
        texts.UsageText = fmt(usage, "###,###,###,###") + " bytes ";

        if (state.PredictedUsage > 0) {
            std::string hint = ByteCountHint(usage, fmt.Decimal, fmt.Group);
            hint += LineBreak;
            hint += LineBreak;
            if (result.MultiplexAllowance > 0) {
                const std::int64_t megabytes =
                    Trunc64(static_cast<Ext>(result.MultiplexAllowance) / BytesPerMegabyte);
                hint += "Includes an allowance of ";
                hint += fmt(static_cast<Ext>(megabytes), "#.###,##.##");
                hint += " Mbytes for Multiplexing Overhead.";
            } else {
                hint += "Includes no allowance for stream multiplexing";
            }
            texts.UsageHint = hint;
        }
    }

    // The authored disc's structure against the multiplexing allowance: the
    // plan's figures stand, the box warns.
    const auto structure = CheckDvdStructure(context.Inputs, context.Settings, state, result);
    texts.UsageWarning =
        structure ? StructureWarningText(*structure, fmt.Decimal, fmt.Group) : std::string();
    texts.UsageState = texts.UsageColour == TColour::Black && !texts.UsageWarning->empty()
                           ? TColour::Yellow
                           : *texts.UsageColour;

    if (result.RecommendedVideoBytes > 0) {
        texts.VideoBytesText = fmt(result.RecommendedVideoBytes, "###,###,###,##0") + " bytes ";
        texts.VideoBytesHint = ByteCountHint(result.RecommendedVideoBytes, fmt.Decimal, fmt.Group);
    }

    texts.GaugeMaxValue = context.Settings.QualityReference == 0
                              ? FullScaleKbps
                              : DisplayValue(context.Settings.QualityIndex);
    texts.GaugeProgress = DisplayValue(state.RecommendedBitrate);
    texts.GaugeColour = QualityBandColour(state.RecommendedBitrate);

    texts.CapacityCalculatorEnabled = context.Inputs.DiscType == UserDefinedTarget;
}

// Builds the texts either inside the budget's callback or, when the budget returns without calling
// it, in the steps after it. The unguarded texts are left to the caller.
TBudgetResult RecalculateDisplay(const TProjectInputs& inputs, const TCalcSettings& settings,
                                 TCalcState& state, const TResultContext& context,
                                 TResultTexts& texts, const TStageBuilt& built) {
    // Runs one builder and reports its stage through `built`, if one was given. A builder that
    // throws is reported too, with whatever it had written by then, before the exception travels
    // on.
    const auto stage = [&](TDisplayStage which, const auto& build) {
        try {
            build();
        } catch (...) {
            if (built) {
                built(which);
            }
            throw;
        }
        if (built) {
            built(which);
        }
    };

    bool tailReached = false;
    const TBudgetResult result = RecalculateBudget(inputs, settings, state, [&](TBudgetResult& r) {
        // Set before the first stage, so if a builder throws in here and the budget still returns
        // a result, the stages below are not run a second time.
        tailReached = true;
        stage(TDisplayStage::Header, [&] { BuildHeaderTexts(state, texts); });
        stage(TDisplayStage::Storage, [&] { BuildStorageTexts(state, r, context, texts); });
        stage(TDisplayStage::Rates, [&] { BuildRateTexts(state, r, context, texts); });
    });
    if (tailReached) {
        return result;
    }

    stage(TDisplayStage::Header, [&] { BuildHeaderTexts(state, texts); });
    if (result.Outcome == TBudgetOutcome::TimeFault) {
        // The capacity, audio and reserve figures were computed before the
        // division that faulted: show them rather than the last plan's.
        try {
            stage(TDisplayStage::Storage,
                  [&] { BuildStorageTexts(state, result, context, texts); });
        } catch (const std::exception&) {
            // Still the guarded section: the fault state stands.
        }
    }
    // Comes after the storage stage, which has already emptied the audio text for the same
    // overflow.
    if (result.StorageOverflow) {
        // The last plan's rate no longer holds.
        stage(TDisplayStage::Rates, [&] { ClearRateDisplays(texts); });
    }
    return result;
}

TRecalculation RecalculateWithTexts(const TProjectInputs& inputs, const TCalcSettings& settings,
                                    TCalcState& state, std::string_view decimalSeparator,
                                    std::string_view groupSeparator) {
    const TResultContext context =
        MakeResultContext(inputs, settings, decimalSeparator, groupSeparator);
    TRecalculation out;
    // The texts start freshly constructed here, so a field no builder touches holds its default
    // rather than a previous plan's value.
    out.Result = RecalculateDisplay(inputs, settings, state, context, out.Texts);
    // Comes last because it reads the result and the state as the budget left them; an exception
    // from it goes to the caller.
    BuildUnguardedTexts(state, out.Result, context, out.Texts);
    return out;
}

} // namespace vantrel
