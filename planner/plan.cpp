#include "planner/plan.h"

#include <algorithm>
#include <cmath>

#include "engine/constants.h"
#include "engine/number_text.h"

namespace vantrel::plan {

namespace {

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
        f.VideoKBytes = std::round(bytes / static_cast<double>(BytesPerKilobyte));
        f.VideoMBytes = std::round(bytes / static_cast<double>(BytesPerMegabyte));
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
        f.VideoKBytes = std::round(bytes / static_cast<double>(BytesPerKilobyte));
        f.VideoMBytes = std::round(bytes / static_cast<double>(BytesPerMegabyte));
        f.RateBox = std::clamp(static_cast<double>(RateForVideoBytes(st, bytes)), 0.0, maxRate);
        f.StorageColour = EnteredBytesColour(st, bytes);
        refresh(f);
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
    return p;
}

} // namespace vantrel::plan
