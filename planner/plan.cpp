#include "planner/plan.h"

#include "engine/catalogues.h"
#include "engine/dvd_structure.h"
#include "engine/number_text.h"

namespace vantrel::plan {

namespace {

// The fine-tune window opened on the plan: its show step starts from the
// working rate, then the user's rate or size is entered into its box.
TFineTune FineTune(const TPlanRequest& req, TPlan& p, TNotices& notices) {
    TCalcState& st = p.State;
    TTunerRequest step{TTunerSource::Show, 0,           p.Inputs.DVDRomData, req.DecimalSeparator,
                       req.GroupSeparator, std::nullopt};
    const auto apply = [&](const TTunerRequest& r) {
        TTunerFigures f = ComputeTunerFigures(st, r);
        if (f.TunerVideoBytes) {
            st.TunerVideoBytes = *f.TunerVideoBytes;
        }
        st.TunerUsage = f.Usage.Usage;
        return f;
    };
    TFineTune f = apply(step);
    if (req.TuneRate) {
        // A typed rate is used as typed, brought into the box's range.
        step.Source = TTunerSource::Rate;
        step.Value =
            Limit("--tune-rate", *req.TuneRateText, *req.TuneRate, 0, f.RateMaximum, -1, notices);
        f = apply(step);
    } else if (req.TuneBytes) {
        step.Source = TTunerSource::Bytes;
        step.Value = *req.TuneBytes;
        f = apply(step);
    }
    return f;
}

} // namespace

TPlan RunPlan(const TPlanRequest& req, TNotices& notices) {
    TPlan p;
    static_cast<TProjectPlan&>(p) = PlanProject(req);
    p.Settings = req.Settings;

    if (req.TuneRate || req.TuneBytes) {
        if (p.Calc.Result.Outcome == TBudgetOutcome::Fitted) {
            p.FineTune = FineTune(req, p, notices);
        } else {
            notices.push_back(std::string(req.TuneRate ? "--tune-rate" : "--tune-bytes") +
                              ": the plan has no fitted rate to fine-tune; no fine-tune figures");
        }
    }
    // Say where the missing allowance comes from: a --multiplex of 0, the
    // settings' overhead of 0 for a disc target, or a capacity or size
    // target, which keeps the fraction of a disc target picked before (in a
    // fresh run none at all).
    const auto structure = CheckDvdStructure(p.Inputs, req.Settings, p.State, p.Calc.Result);
    if (structure && p.State.MultiplexFraction == 0) {
        std::string why;
        if (req.KeptMultiplexFraction) {
            why = "--multiplex 0 leaves the plan no multiplexing allowance";
        } else if (TargetGroup(p.Inputs.DiscType) == TTargetGroup::D) {
            why = "the settings' Multiplex Overhead of 0 % leaves the plan no multiplexing "
                  "allowance";
        } else {
            why = "the plan carries no multiplexing allowance (this target keeps the Multiplex "
                  "Overhead of a disc target picked before, and there was none)";
        }
        notices.push_back(why + "; a DVD-Video disc needs about " +
                          FormatNumber(structure->NeededPercent, "##0.00", req.DecimalSeparator,
                                       req.GroupSeparator) +
                          " %: give --multiplex");
    }
    return p;
}

} // namespace vantrel::plan
