#include "planner/plan.h"

#include <algorithm>
#include <cmath>

#include "engine/budget.h"
#include "engine/catalogues.h"
#include "engine/number_text.h"
#include "engine/vbr_range.h"

namespace vantrel::plan {

namespace {

// Assigning the audio rate box by program: its change handler rewrites the
// leading number of the audio text, but only when the shown (whole) rate
// changes.
void AssignAudioRate(TProjectInputs& in, double rate) {
    const bool shownChanges = std::round(in.AudioKBR) != std::round(rate);
    in.AudioKBR = rate;
    if (shownChanges) {
        in.AudioBitRateText = RewriteAudioText(rate, in.AudioBitRateText);
    }
}

void SelectAudioText(TProjectInputs& in, std::string text) {
    in.AudioBitRateText = std::move(text);
    in.AudioBitRate = AudioPresetIndex(in.AudioBitRateText);
}

// What the start-up reset leaves: every input at 0, no audio, no target.
void Reset(TProjectInputs& in, TCalcState& st) {
    in = TProjectInputs{};
    in.DiscType = 0;
    SelectAudioText(in, std::string(AudioCatalogue[0].Text));
    st.MaxVideoBitrate = 9800;
    st.SlideStorage = 0;
    st.MultiplexFraction = 0;
}

void SelectTarget(const TPlanRequest& req, TPlan& p) {
    TProjectInputs& in = p.Inputs;
    TCalcState& st = p.State;
    const int index = *req.Target;
    in.DiscType = index;
    st.Capacity = TargetCapacity(index, req.Capacity.value_or(0));
    p.CapacityText = CapacityText(st.Capacity, req.DecimalSeparator, req.GroupSeparator);

    const TTargetDefaults d = TargetDefaults(index, p.Settings);
    in.SafetyFactor = d.SafetyFactor;
    in.MenuCount = d.MenuCount;
    in.VTSCount = d.VTSCount;
    ApplyTargetMultiplex(d, st);
    SelectAudioText(in, d.AudioText);
    in.AudioBitRate = d.AudioIndex;
    AssignAudioRate(in, d.AudioKBR);
    ApplySafetyFactor(in, st);
}

void ApplyInputs(const TPlanRequest& req, TPlan& p) {
    TProjectInputs& in = p.Inputs;
    TCalcState& st = p.State;
    const TCalcSettings& set = p.Settings;

    if (req.AudioPreset) {
        // Picking a preset shows its text and sets the rate from it.
        SelectAudioText(
            in, std::string(AudioCatalogue[static_cast<std::size_t>(*req.AudioPreset)].Text));
        AssignAudioRate(in, AudioPresetRate(*req.AudioPreset));
    }
    if (req.AudioRate) {
        // Typing into the rate box always runs its handler.
        in.AudioKBR = *req.AudioRate;
        SelectAudioText(in, RewriteAudioText(in.AudioKBR, in.AudioBitRateText));
    }
    if (req.VTSCount) {
        in.VTSCount = *req.VTSCount;
    }
    if (req.MenuCount) {
        in.MenuCount = *req.MenuCount;
    }
    if (req.MenuTransitionCount) {
        in.MenuTransitionCount = *req.MenuTransitionCount;
    }
    if (req.Motion) {
        in.MotionMenuMinutes = req.Motion->Minutes;
        in.MotionMenuSeconds = req.Motion->Seconds;
    }
    if (req.SubtitleCount) {
        in.SubtitleCount = *req.SubtitleCount;
    }
    if (req.SubtitleStreamCount) {
        in.SubtitleStreamCount = *req.SubtitleStreamCount;
    }
    if (req.Video) {
        // The video time handlers copy each field into the audio time.
        in.VideoTimeHours = in.AudioTimeHours = req.Video->Hours;
        in.VideoTimeMinutes = in.AudioTimeMinutes = req.Video->Minutes;
        in.VideoTimeSeconds = in.AudioTimeSeconds = req.Video->Seconds;
    }
    if (req.AudioTime) {
        in.AudioTimeHours = req.AudioTime->Hours;
        in.AudioTimeMinutes = req.AudioTime->Minutes;
        in.AudioTimeSeconds = req.AudioTime->Seconds;
    }
    if (req.SlideCount) {
        in.SlideCount = *req.SlideCount;
        const int duration = UpdateSlideStorage(in, set, st, true);
        if (duration != in.SlideDuration) {
            // Showing the new duration runs the duration's handler as well.
            in.SlideDuration = duration;
            UpdateSlideStorage(in, set, st, false);
        }
    }
    if (req.SlideDuration) {
        in.SlideDuration = *req.SlideDuration;
        in.SlideDuration = UpdateSlideStorage(in, set, st, false);
    }
    if (req.DVDRomData) {
        in.DVDRomData = *req.DVDRomData;
    }
    if (req.SafetyFactor) {
        in.SafetyFactor = *req.SafetyFactor;
        ApplySafetyFactor(in, st);
    }
}

std::string TunerTitle(const TTunerUsage& u, TColour storageColour, const TPlanRequest& req) {
    const auto fmt = [&](double v, std::string_view pattern) {
        return FormatNumber(v, pattern, req.DecimalSeparator, req.GroupSeparator);
    };
    std::string title = "Usage: (" + fmt(u.Percentage, "#0.00") +
                        "%) = " + fmt(u.Usage, "##,###,###,##0") + " bytes with " +
                        fmt(u.FreeBytes, "##,###,###,##0") + " free.";
    if (storageColour == TColour::Yellow) {
        title += " Using Reserve!";
    }
    return title;
}

// The fine-tune window opened on the plan: its show step starts from the
// working rate, then the user's rate or size is entered.
TFineTune FineTune(const TPlanRequest& req, TPlan& p, TNotices& notices) {
    TCalcState& st = p.State;
    const double maxRate = std::trunc(st.MaxVideoBitrate);
    const auto refresh = [&](TFineTune& f) {
        f.ConstantRate = QuantiseRate(f.RateBox);
        f.Usage = ComputeTunerUsage(st, static_cast<double>(f.ConstantRate), p.Inputs.DVDRomData);
        st.TunerUsage = f.Usage.Usage;
        f.Vbr = ComputeTunerVbrRange(st, static_cast<double>(f.ConstantRate));
        f.RateColour = RateColour(f.RateBox);
        f.Title = TunerTitle(f.Usage, f.StorageColour, req);
    };
    const auto rateToStorage = [&](TFineTune& f) {
        const double bytes = VideoBytesAtRate(st, static_cast<double>(QuantiseRate(f.RateBox)));
        st.TunerVideoBytes = bytes;
        f.VideoBytes = std::round(bytes);
        f.VideoKBytes = std::round(bytes / 1024);
        f.VideoMBytes = std::round(bytes / 1048576);
        f.StorageColour = StorageColour(st, bytes);
        refresh(f);
    };

    TFineTune f;
    f.RateBox = std::round(std::clamp(st.VideoBitrate, 0.0, maxRate));
    rateToStorage(f);

    if (req.TuneRate) {
        // A typed rate is used as typed, brought into the box's range.
        f.RateBox = Limit("--tune-rate", *req.TuneRateText, *req.TuneRate, 0, maxRate, -1, notices);
        rateToStorage(f);
    } else if (req.TuneBytes) {
        const double bytes = *req.TuneBytes;
        f.VideoBytes = bytes;
        f.VideoKBytes = std::round(bytes / 1024);
        f.VideoMBytes = std::round(bytes / 1048576);
        f.RateBox = std::clamp(static_cast<double>(RateForVideoBytes(st, bytes)), 0.0, maxRate);
        f.StorageColour = EnteredBytesColour(st, bytes);
        refresh(f);
    }
    return f;
}

} // namespace

TPlan RunPlan(const TPlanRequest& req, TNotices& notices) {
    TPlan p;
    p.Settings = req.Settings;
    Reset(p.Inputs, p.State);
    if (req.Target) {
        SelectTarget(req, p);
    }
    ApplyInputs(req, p);

    p.Calc = RecalculateWithTexts(p.Inputs, p.Settings, p.State, req.DecimalSeparator,
                                  req.GroupSeparator);
    if (p.Calc.Result.Outcome != TBudgetOutcome::NoTarget &&
        p.Calc.Result.SubtitleStreamCount != p.Inputs.SubtitleStreamCount) {
        // Showing the raised stream count runs the count's handler, which
        // recalculates with it.
        const int raised = p.Calc.Result.SubtitleStreamCount;
        p.Inputs.SubtitleStreamCount = raised;
        p.SubtitleStreamsRaised = true;
        p.Calc = RecalculateWithTexts(p.Inputs, p.Settings, p.State, req.DecimalSeparator,
                                      req.GroupSeparator);
        p.Calc.Texts.SubtitleStreamCount = raised;
    }

    if (p.Calc.Result.Outcome == TBudgetOutcome::Fitted) {
        double minimum = 0;
        double maximum = 0;
        ComputeVbrRange(minimum, maximum, p.State.BitrateStep, p.State.VideoBitrate);
        p.VbrMinimum = minimum;
        p.VbrMaximum = std::min(maximum, p.State.MaxVideoBitrate);
    }

    if (req.TuneRate || req.TuneBytes) {
        if (p.Calc.Result.Outcome == TBudgetOutcome::Fitted) {
            p.FineTune = FineTune(req, p, notices);
        } else {
            notices.push_back(std::string(req.TuneRate ? "--tune-rate" : "--tune-bytes") +
                              ": the plan has no fitted rate to fine-tune; no fine-tune figures");
        }
    }
    return p;
}

} // namespace vantrel::plan
