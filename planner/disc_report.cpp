#include "planner/disc_report.h"

#include <algorithm>
#include <cmath>

#include "engine/catalogues.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"

namespace vantrel::plan {

namespace {

// The arguments as JSON strings take them: a path that is not UTF-8 with its
// other bytes as \xHH.
std::vector<std::string> Utf8Arguments(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args) {
        out.push_back(Utf8Name(a));
    }
    return out;
}

using Json = nlohmann::ordered_json;

// These names become the "Outcome" value in the split's JSON, so renaming one changes what readers
// of that output must match. The switch has no default, which lets a compiler warn when an outcome
// is added without a name.
std::string SplitOutcome(TSplitOutcome outcome) {
    switch (outcome) {
    case TSplitOutcome::Reached:
        return "Reached";
    case TSplitOutcome::NoRate:
        return "NoRate";
    case TSplitOutcome::Ceiling:
        return "Ceiling";
    case TSplitOutcome::GaveUp:
        return "GaveUp";
    }
    return "";
}

// A target outside 0 to TargetCount - 1 gets the text of entry 0 instead of indexing past the
// catalogue. SplitJson still writes the number itself beside that text.
std::string TargetName(int target) {
    if (target < 0 || target >= TargetCount) {
        return std::string(TargetCatalogue[0].Text);
    }
    return std::string(TargetCatalogue[static_cast<std::size_t>(target)].Text);
}

// The cast drops the fraction and does not round: 4896.9 gives "4896", so a rate is not shown
// higher than it is. The value must fit in a long long.
std::string Whole(double value) {
    return std::to_string(static_cast<long long>(value));
}

// A missing usage, percentage or band is written as null instead of being left out, so rows have
// the same keys whatever their outcome.
Json RowJson(const TCompareRow& row) {
    return Json{{"Target", row.Target},
                {"TargetText", TargetName(row.Target)},
                {"Outcome", OutcomeText(row.Outcome)},
                {"Capacity", row.Capacity},
                {"RecommendedBitrate", row.RecommendedBitrate},
                {"Usage", row.Usage ? Json(*row.Usage) : Json(nullptr)},
                {"Percentage", row.Percentage ? Json(*row.Percentage) : Json(nullptr)},
                {"Band", row.Band.empty() ? Json(nullptr) : Json(row.Band)}};
}

Json LineJson(const TBudgetLine& line) {
    return Json{{"Key", line.Key},      {"Label", line.Label},     {"Detail", line.Detail},
                {"Bytes", line.Bytes},  {"Sectors", line.Sectors}, {"MB", line.Megabytes},
                {"MiB", line.Mebibytes}};
}

} // namespace

// The header and the rows must have the same seven cells, and TextColumns gets one flag for each
// column. A new column therefore needs a change in three places: the header, the row and the flag
// list.
std::string CompareText(const std::vector<TCompareRow>& rows, std::optional<double> atLeast,
                        const TSeparatorPair& sep) {
    const auto fmt = [&](double v, std::string_view pattern) {
        return FormatNumber(v, pattern, sep.Decimal, sep.Group);
    };
    std::vector<std::vector<std::string>> cells = {
        {"#", "Target", "Outcome", "Rate", "Predicted usage", "", "Quality"}};
    for (const TCompareRow& row : rows) {
        // The rate is shown only for a fitted row; for other outcomes the text has "-", while
        // RowJson writes RecommendedBitrate in either case.
        const bool fitted = row.Outcome == TBudgetOutcome::Fitted;
        cells.push_back({std::to_string(row.Target), TargetName(row.Target),
                         OutcomeText(row.Outcome),
                         fitted ? Whole(row.RecommendedBitrate) + " kbit/s" : "-",
                         row.Usage ? fmt(*row.Usage, "###,###,###,##0") + " bytes" : "-",
                         row.Percentage ? fmt(*row.Percentage, "##0.00") + "%" : "-", row.Band});
    }
    std::string text = TextColumns(cells, {true, false, false, true, true, true, false});
    if (atLeast) {
        const std::optional<TCompareRow> best = SmallestTargetReaching(rows, *atLeast);
        text += '\n';
        if (best) {
            text += "Smallest target reaching " + Whole(*atLeast) +
                    " kbit/s: " + std::to_string(best->Target) + " \"" + TargetName(best->Target) +
                    "\", " + Whole(best->RecommendedBitrate) + " kbit/s\n";
        } else {
            text += "No target reaches " + Whole(*atLeast) + " kbit/s\n";
        }
    }
    return text;
}

// "AtLeast" and "Smallest" exist only when a rate was asked for. A null "Smallest" thus means that
// no target reaches it, and a missing key means that nobody asked.
Json CompareJson(const std::vector<TCompareRow>& rows, std::optional<double> atLeast) {
    Json out;
    // Set to an array before the loop, because an untouched value would be written as null and not
    // as [] when there are no rows.
    out["Rows"] = Json::array();
    for (const TCompareRow& row : rows) {
        out["Rows"].push_back(RowJson(row));
    }
    if (atLeast) {
        const std::optional<TCompareRow> best = SmallestTargetReaching(rows, *atLeast);
        out["AtLeast"] = *atLeast;
        out["Smallest"] = best ? RowJson(*best) : Json(nullptr);
    }
    return out;
}

std::string BudgetText(const TBudgetItemisation& b, const TSeparatorPair& sep) {
    return BudgetTableText(b, sep.Decimal, sep.Group);
}

Json BudgetJson(const TBudgetItemisation& b) {
    Json out;
    out["Items"] = Json::array();
    for (const TBudgetLine& line : b.Items) {
        out["Items"].push_back(LineJson(line));
    }
    out["Usage"] = LineJson(b.Usage);
    out["PredictedUsage"] = LineJson(b.PredictedUsage);
    out["SubtitleStreams"] = LineJson(b.SubtitleStreams);
    out["Free"] = LineJson(b.Free);
    out["Capacity"] = LineJson(b.Capacity);
    out["SectorBytes"] = DvdSectorBytes;
    return out;
}

std::string SplitText(const TSplitResult& split, int target, double kbps) {
    const TCalcState& st = split.Disc.State;
    // Whole seconds only: a share of 7200.9 seconds is passed to ClockText as 7200.
    const std::string each = ClockText(static_cast<std::int64_t>(st.VideoSeconds));
    const std::string rate = Whole(st.RecommendedBitrate) + " kbit/s";
    switch (split.Outcome) {
    case TSplitOutcome::Reached:
        return "Discs needed: " + std::to_string(split.Discs) + " of " + TargetName(target) + ", " +
               each + " each, " + rate + "\n";
    case TSplitOutcome::NoRate:
        // The order of the tests decides the reason given: a missing target is named before a
        // storage overflow, and whatever is left is put down to the video time.
        return "Discs needed: none can be planned: " +
               std::string(
                   split.Disc.Result.Outcome == TBudgetOutcome::NoTarget ? "no target capacity"
                   : split.Disc.Result.StorageOverflow ? "a storage figure is too large to count"
                                                       : "no video time to share") +
               "\n";
    // Here the limit is the video rate one disc may have, so the line gives that ceiling and no
    // disc count.
    case TSplitOutcome::Ceiling:
        return "Discs needed: no number of discs reaches " + Whole(kbps) +
               " kbit/s: the video rate stops at " + Whole(st.MaxVideoBitrate) +
               " kbit/s beside this audio and these subtitle streams\n";
    // split.Discs is the last count tried and not an answer, hence "more than". The rate of that
    // try is quoted only if its disc was fitted.
    case TSplitOutcome::GaveUp:
        return "Discs needed: more than " + std::to_string(split.Discs) + " of " +
               TargetName(target) + "; " + std::to_string(split.Discs) + " discs of " + each +
               " reach " +
               (split.Disc.Result.Outcome == TBudgetOutcome::Fitted ? rate : "no fitted rate") +
               ", not " + Whole(kbps) + " kbit/s\n";
    }
    return "";
}

// "Discs" holds a number only when the rate was reached, while "DiscsTried" is filled in for every
// outcome. If the search gave up at 50 discs, they would be null and 50. "VideoSecondsEach" keeps
// the fraction that "VideoTimeEach" drops.
Json SplitJson(const TSplitResult& split, int target, double kbps) {
    const TCalcState& st = split.Disc.State;
    const bool reached = split.Outcome == TSplitOutcome::Reached;
    return Json{{"Outcome", SplitOutcome(split.Outcome)},
                {"AtLeast", kbps},
                {"Target", target},
                {"TargetText", TargetName(target)},
                {"Discs", reached ? Json(split.Discs) : Json(nullptr)},
                {"DiscsTried", split.Discs},
                {"VideoSecondsEach", st.VideoSeconds},
                {"AudioSecondsEach", st.AudioSeconds},
                {"VideoTimeEach", ClockText(static_cast<std::int64_t>(st.VideoSeconds))},
                {"DiscOutcome", OutcomeText(split.Disc.Result.Outcome)},
                {"RecommendedBitrate", st.RecommendedBitrate},
                {"MaxVideoBitrate", st.MaxVideoBitrate},
                {"PredictedUsage", st.PredictedUsage}};
}

// Everything but the two commands starts with "#", so a shell can run the whole text as it is.
// Pass 1 has to come first, since it makes the log for pass 2. A note must be a single line, or
// its second line would be read as a command.
std::string EncoderText(const TEncoderCommand& cmd) {
    std::string text = "# Pass 1 of 2: analysis, nothing kept but the pass log\n";
    text += ShellCommand(cmd.Pass1) + "\n";
    text += "# Pass 2 of 2: the DVD program stream\n";
    text += ShellCommand(cmd.Pass2) + "\n";
    for (const std::string& note : cmd.Notes) {
        text += "# Note: " + note + "\n";
    }
    return text;
}

Json EncoderJson(const TEncoderCommand& cmd, bool vbr) {
    return Json{{"Encoder", "ffmpeg"},
                {"Mode", vbr ? "VBR" : "CBR"},
                {"Video",
                 {{"Average", cmd.Rates.Average},
                  {"Minimum", cmd.Rates.Minimum},
                  // A VBR minimum is the plan's, not handed to the encoder.
                  {"MinimumPassed", !vbr},
                  {"Maximum", cmd.Rates.Maximum},
                  {"Buffer", cmd.Rates.Buffer},
                  {"Ceiling", cmd.Rates.Ceiling}}},
                {"Audio",
                 {{"Codec", cmd.Audio.Encoder.empty() ? Json(nullptr) : Json(cmd.Audio.Encoder)},
                  {"Kbps", cmd.Audio.Kbps},
                  {"Channels", cmd.Audio.Channels}}},
                {"Passes", Json::array({Utf8Arguments(cmd.Pass1), Utf8Arguments(cmd.Pass2)})},
                {"Notes", cmd.Notes}};
}

} // namespace vantrel::plan
