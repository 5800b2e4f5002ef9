/*
 * Replays a project's optional entries on one TProjectPlan: reset, target with its defaults, the
 * given entries, then the recalculation. The steps share Inputs and State, and a later one
 * overwrites what an earlier one left, so their order decides which value wins. When the
 * recalculation raises the subtitle stream count, the count goes back into the inputs and the
 * calculation runs again. A fitted plan also gets its VBR range.
 */
#include "engine/project.h"

#include <algorithm>
#include <cmath>

#include "engine/budget.h"
#include "engine/catalogues.h"
#include "engine/vbr_range.h"

namespace vantrel {

namespace {

// Assigning the audio rate box by program: its handler rewrites the leading
// number of the audio text, but only when the shown (whole) rate changes.
void AssignAudioRate(TProjectInputs& in, double rate) {
    // Must be compared before the assignment below. From 448.2 to 448.4 both round to 448 and the
    // text stays; from 448.4 to 448.6 it is rewritten.
    const bool shownChanges = std::round(in.AudioKBR) != std::round(rate);
    in.AudioKBR = rate;
    if (shownChanges) {
        in.AudioBitRateText = RewriteAudioText(rate, in.AudioBitRateText);
    }
}

// Looks the index up from the text just stored, so the two belong together on return.
// AssignAudioRate changes the text alone.
void ShowAudioText(TProjectInputs& in, std::string text) {
    in.AudioBitRateText = std::move(text);
    in.AudioBitRate = AudioPresetIndex(in.AudioBitRateText);
}

// What the start-up reset leaves: every input at 0, no audio, no target.
void Reset(TProjectInputs& in, TCalcState& st) {
    in = TProjectInputs{};
    in.DiscType = 0;
    ShowAudioText(in, std::string(AudioCatalogue[0].Text));
    // Three state fields are written here; the others keep what the caller's state held.
    st.MaxVideoBitrate = TotalMuxRateKbps;
    st.SlideStorage = 0;
    st.MultiplexFraction = 0;
}

// Requires pr.Target to hold a value.
void SelectTarget(const TProject& pr, TProjectPlan& p) {
    TProjectInputs& in = p.Inputs;
    TCalcState& st = p.State;
    const int index = *pr.Target;
    in.DiscType = index;
    st.Capacity = TargetCapacity(index, pr.UserCapacity);
    p.CapacityText = CapacityText(st.Capacity, pr.DecimalSeparator, pr.GroupSeparator);

    const TTargetDefaults d = TargetDefaults(index, pr.Settings);
    in.SafetyFactor = d.SafetyFactor;
    in.MenuCount = d.MenuCount;
    in.VTSCount = d.VTSCount;
    ApplyTargetMultiplex(d, st);
    ShowAudioText(in, d.AudioText);
    // The target's own index replaces the one ShowAudioText looked up, so this has to follow that
    // call.
    in.AudioBitRate = d.AudioIndex;
    AssignAudioRate(in, d.AudioKBR);
    ApplySafetyFactor(in, st);
}

void AssignTime(const THms& t, int& hours, int& minutes, int& seconds) {
    hours = t.Hours;
    minutes = t.Minutes;
    seconds = t.Seconds;
}

void ApplyInputs(const TProject& pr, TProjectPlan& p) {
    TProjectInputs& in = p.Inputs;
    TCalcState& st = p.State;
    const TCalcSettings& set = pr.Settings;

    // The index goes into the catalogue unchecked, so it must be a valid entry.
    if (pr.AudioPreset) {
        // Picking a preset shows its text and sets the rate from it.
        ShowAudioText(in,
                      std::string(AudioCatalogue[static_cast<std::size_t>(*pr.AudioPreset)].Text));
        AssignAudioRate(in, AudioPresetRate(*pr.AudioPreset));
    }
    if (pr.AudioRate) {
        // Typing into the rate box always runs its handler.
        in.AudioKBR = *pr.AudioRate;
        // Unlike AssignAudioRate, this rewrites the text even if the rounded rate is unchanged,
        // and looks the preset index up again.
        ShowAudioText(in, RewriteAudioText(in.AudioKBR, in.AudioBitRateText));
    }
    // The pairs hold references, so the loop writes straight into the inputs. A given 0 counts as
    // given and replaces a default.
    const std::pair<const std::optional<int>&, int&> counts[] = {
        {pr.VTSCount, in.VTSCount},
        {pr.MenuCount, in.MenuCount},
        {pr.MenuTransitionCount, in.MenuTransitionCount},
        {pr.SubtitleCount, in.SubtitleCount},
        {pr.SubtitleStreamCount, in.SubtitleStreamCount},
    };
    for (const auto& [given, field] : counts) {
        if (given) {
            field = *given;
        }
    }
    if (pr.MotionMenu) {
        in.MotionMenuMinutes = pr.MotionMenu->Minutes;
        in.MotionMenuSeconds = pr.MotionMenu->Seconds;
    }
    if (pr.VideoTime) {
        // The video time handlers copy each field into the audio time.
        AssignTime(*pr.VideoTime, in.VideoTimeHours, in.VideoTimeMinutes, in.VideoTimeSeconds);
        AssignTime(*pr.VideoTime, in.AudioTimeHours, in.AudioTimeMinutes, in.AudioTimeSeconds);
    }
    // Has to follow the video time, whose copy would overwrite it: video 1:30:00 and audio 1:20:00
    // stay different.
    if (pr.AudioTime) {
        AssignTime(*pr.AudioTime, in.AudioTimeHours, in.AudioTimeMinutes, in.AudioTimeSeconds);
    }
    if (pr.SlideCount) {
        in.SlideCount = *pr.SlideCount;
        const int duration = UpdateSlideStorage(in, set, st, true);
        if (duration != in.SlideDuration) {
            // Showing the new duration runs the duration's handler as well.
            in.SlideDuration = duration;
            UpdateSlideStorage(in, set, st, false);
        }
    }
    if (pr.SlideDuration) {
        // Stored first because the call receives it through the inputs; the returned duration then
        // replaces the typed one.
        in.SlideDuration = *pr.SlideDuration;
        in.SlideDuration = UpdateSlideStorage(in, set, st, false);
    }
    if (pr.DVDRomData) {
        in.DVDRomData = *pr.DVDRomData;
    }
    // SelectTarget applied the default factor, so the state has to be updated again for the
    // entered one.
    if (pr.SafetyFactor) {
        in.SafetyFactor = *pr.SafetyFactor;
        ApplySafetyFactor(in, st);
    }
}

} // namespace

TProjectPlan PlanProject(const TProject& pr) {
    TProjectPlan p;
    Reset(p.Inputs, p.State);
    // Sits between Reset, which zeroes the fraction, and SelectTarget, which may replace it.
    if (pr.KeptMultiplexFraction) {
        p.State.MultiplexFraction = *pr.KeptMultiplexFraction;
    }
    if (pr.Target) {
        SelectTarget(pr, p);
    }
    ApplyInputs(pr, p);

    const auto recalculate = [&] {
        return RecalculateWithTexts(p.Inputs, pr.Settings, p.State, pr.DecimalSeparator,
                                    pr.GroupSeparator);
    };
    p.Calc = recalculate();
    if (p.Calc.Result.Outcome != TBudgetOutcome::NoTarget &&
        p.Calc.Result.SubtitleStreamCount != p.Inputs.SubtitleStreamCount) {
        // Showing the raised stream count runs the count's handler, which
        // recalculates with it.
        const int raised = p.Calc.Result.SubtitleStreamCount;
        p.Inputs.SubtitleStreamCount = raised;
        p.SubtitleStreamsRaised = true;
        p.Calc = recalculate();
        // The second run's inputs already hold the raised count, so BuildStorageTexts sees no
        // difference and reports none; it is restored here for the display.
        p.Calc.Texts.SubtitleStreamCount = raised;
    }

    if (p.Calc.Result.Outcome == TBudgetOutcome::Fitted) {
        TVbrRange range =
            ComputeVbrRange(p.State.BitrateStep, p.State.VideoBitrate).value_or(TVbrRange{});
        // The same cap BuildRateTexts puts on the displayed maximum.
        range.Maximum = std::min(range.Maximum, p.State.MaxVideoBitrate);
        p.Vbr = range;
    }
    return p;
}

} // namespace vantrel
