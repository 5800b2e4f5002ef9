#include "engine/disc_plans.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "engine/budget.h"
#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/dvd_structure.h"
#include "engine/number_text.h"
#include "engine/precision.h"
#include "engine/result_texts.h"

namespace vantrel {

namespace {

// The budget's decimal megabytes, beside the binary ones of the allowances.
constexpr double BytesPerDecimalMegabyte = 1e6;

// Just a count of 1 takes the singular, so 0 gives "0 menus".
std::string Plural(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Whole sectors holding `bytes`, rounded up (towards +infinity, so a negative
// count is not made larger).
std::int64_t SectorsFor(std::int64_t bytes) {
    // Integer division drops the fraction towards zero, and a positive remainder adds one sector.
    // With 2048-byte sectors, 2049 bytes give 1 + 1 = 2, while -2049 bytes give -1.
    const std::int64_t q = bytes / DvdSectorBytes;
    return bytes % DvdSectorBytes > 0 ? q + 1 : q;
}

// Rounds towards minus infinity, so -0.5 gives -1 and what is left over is a fraction from 0 up to
// but not including 1, for negative figures too.
std::int64_t Floor64(Ext value) {
    return Trunc64(std::floor(value));
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
std::int64_t RoundHalfAway64(Ext value) {
    return Trunc64(value < 0 ? -std::floor(-value + 0.5L) : std::floor(value + 0.5L));
}

} // namespace

std::string OutcomeText(TBudgetOutcome outcome) {
    switch (outcome) {
    case TBudgetOutcome::NoTarget:
        return "NoTarget";
    case TBudgetOutcome::TimeFault:
        return "TimeFault";
    case TBudgetOutcome::NoFit:
        return "NoFit";
    case TBudgetOutcome::Fitted:
        return "Fitted";
    }
    return "";
}

// Runs over the rows twice: first to find the widest cell of each column, then to pad and join the
// cells with two blanks. Rows may have different lengths, and a column beyond the end of `right`
// is left-aligned.
std::string TextColumns(const std::vector<std::vector<std::string>>& rows,
                        const std::vector<bool>& right) {
    // Counts UTF-8 characters by skipping continuation bytes; counting bytes would misalign rows
    // with non-ASCII text or separators.
    const auto length = [](const std::string& text) {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    std::vector<std::size_t> width;
    for (const auto& row : rows) {
        // Grows to the longest row met so far and never shrinks; a new column starts at width 0.
        width.resize(std::max(width.size(), row.size()));
        for (std::size_t i = 0; i < row.size(); ++i) {
            width[i] = std::max(width[i], length(row[i]));
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::size_t pad = width[i] - length(row[i]);
            const bool alignRight = i < right.size() && right[i];
            if (i > 0) {
                line += "  ";
            }
            if (alignRight) {
                line.append(pad, ' ');
            }
            line += row[i];
            if (!alignRight) {
                line.append(pad, ' ');
            }
        }
        // Padding of a left-aligned last column, or an empty last cell, would otherwise leave
        // blanks at the line end.
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        text += line + '\n';
    }
    return text;
}

// Reduces a full plan to the two parts that CompareRow and SplitDiscs read.
TPlannedDisc PlannedDisc(const TProjectPlan& plan) {
    return {plan.State, plan.Calc.Result};
}

// Builds a row from a finished plan without recalculating anything. The rate is taken from the
// state only after a fit; for other outcomes it is 0, which also decides the band.
TCompareRow CompareRow(int target, const TPlannedDisc& disc) {
    const TCalcState& st = disc.State;
    TCompareRow row;
    row.Target = target;
    row.Outcome = disc.Result.Outcome;
    row.Capacity = st.Capacity;
    const bool fitted = row.Outcome == TBudgetOutcome::Fitted;
    row.RecommendedBitrate = fitted ? st.RecommendedBitrate : 0;
    if (disc.Result.StorageOverflow) {
        row.Usage.reset();
    } else if (row.Outcome != TBudgetOutcome::NoTarget) {
        // The predicted usage includes the safety reserve, so it is taken off here: 4,500,000,000
        // predicted with a reserve of 45,000,000 shows 4,455,000,000. A time fault still gets this
        // figure; the percentage also needs a capacity above 0 to divide by.
        row.Usage = static_cast<double>(static_cast<Ext>(st.PredictedUsage) - st.SafetyReserve);
        if (st.Capacity > 0) {
            row.Percentage = UsagePercentage(st);
        }
    }
    // Without a fit the gauge stands at 0, in the lowest band.
    row.Band = std::string(QualityBandName(row.RecommendedBitrate));
    return row;
}

// Starts at 1 because entry 0 is "--- Select ---". Rows come out in list order, which
// SmallestTargetReaching relies on for ties.
std::vector<TCompareRow> CompareTargets(const TTargetPlanner& plan, bool withUserDefined) {
    std::vector<TCompareRow> rows;
    const int last = withUserDefined ? UserDefinedTarget : LastFixedTarget;
    for (int target = 1; target <= last; ++target) {
        rows.push_back(CompareRow(target, plan(target)));
    }
    return rows;
}

std::vector<TCompareRow> CompareProject(const TProject& project, bool withUserDefined) {
    return CompareTargets(
        [&](int target) {
            // A fresh copy for each target, so nothing carries over from one row to the next.
            TProject one = project;
            one.Target = target;
            return PlannedDisc(PlanProject(one));
        },
        withUserDefined);
}

// Considers fitted rows alone, and a rate equal to `kbps` is enough. The strict comparison of
// capacities keeps the earlier row on a tie: the 4,700,000,000-byte entries at 1, 6 and 7 resolve
// to 1. Empty when no row qualifies.
std::optional<TCompareRow> SmallestTargetReaching(const std::vector<TCompareRow>& rows,
                                                  double kbps) {
    std::optional<TCompareRow> best;
    for (const TCompareRow& row : rows) {
        if (row.Outcome != TBudgetOutcome::Fitted || row.RecommendedBitrate < kbps) {
            continue;
        }
        if (!best || row.Capacity < best->Capacity) {
            best = row;
        }
    }
    return best;
}

// Derives the other units from the whole byte count, so they agree with it: 1,048,576 bytes are
// 512 sectors, 1.048576 MB and 1 MiB.
TBudgetLine BudgetLine(std::string key, std::string label, std::int64_t bytes, std::string detail) {
    TBudgetLine line;
    line.Key = std::move(key);
    line.Label = std::move(label);
    line.Detail = std::move(detail);
    line.Bytes = bytes;
    line.Sectors = SectorsFor(bytes);
    line.Megabytes = static_cast<double>(static_cast<Ext>(bytes) / BytesPerDecimalMegabyte);
    line.Mebibytes = static_cast<double>(static_cast<Ext>(bytes) / BytesPerMegabyte);
    return line;
}

TBudgetItemisation ItemiseBudget(const TProjectInputs& in, const TCalcSettings& set,
                                 const TCalcState& st, const TBudgetResult& result) {
    struct Figure {
        const char* Key;
        const char* Label;
        std::string Detail;
        Ext Bytes; // as the engine holds it, fractions included
    };
    if (result.StorageOverflow) {
        throw std::overflow_error(
            "a storage figure is too large to count: check the allowances, the DVD-ROM data "
            "and the capacity");
    }
    const bool noTarget = result.Outcome == TBudgetOutcome::NoTarget;
    const Ext menus = static_cast<Ext>(in.MenuCount) * set.StaticMenuAllowance;
    const std::int64_t videoSeconds = noTarget ? 0 : Trunc64(st.VideoSeconds);
    const std::int64_t audioSeconds = noTarget ? 0 : Trunc64(st.AudioSeconds);
    const std::int64_t rate = Trunc64(st.RecommendedBitrate);

    std::vector<Figure> figures = {
        {"TitleSets", "Title sets", "VMG and " + Plural(in.VTSCount, "VTS", "VTS"), st.VTSStorage},
        {"StaticMenus", "Static menus", Plural(in.MenuCount, "menu", "menus"), menus},
        {"MenuTransitions", "Menu transitions",
         Plural(in.MenuTransitionCount, "transition", "transitions"),
         static_cast<Ext>(st.StaticMenuStorage) - menus},
        {"MotionMenus", "Motion menus",
         std::to_string(in.MotionMenuMinutes) + (in.MotionMenuSeconds < 10 ? ":0" : ":") +
             std::to_string(in.MotionMenuSeconds),
         st.MotionMenuStorage},
        {"Slides", "Slides", Plural(in.SlideCount, "slide", "slides"), st.SlideStorage},
        {"Subtitles", "Subtitles", Plural(in.SubtitleCount, "subtitle", "subtitles"),
         st.SubtitleStorage},
        {"DVDRomData", "DVD-ROM data",
         Plural(static_cast<std::int64_t>(in.DVDRomData), "MiB", "MiB"),
         static_cast<Ext>(in.DVDRomData) * BytesPerMegabyte},
        {"Audio", "Audio", ClockText(audioSeconds) + " at " + in.AudioBitRateText, st.AudioStorage},
        {"Video", "Video", ClockText(videoSeconds) + " at " + std::to_string(rate) + " kbit/s",
         result.RecommendedVideoBytes},
        {"MultiplexAllowance", "Multiplexing allowance", "on the video, audio and subtitles",
         result.MultiplexAllowance},
        {"SafetyReserve", "Safety reserve", "the margin kept free, not in the usage",
         st.SafetyReserve},
    };

    if (noTarget) {
        // Without a capacity nothing was budgeted; the state may still hold
        // figures of an earlier project.
        for (Figure& f : figures) {
            f.Bytes = 0;
        }
    }

    // Whole bytes of each figure, adding up to the predicted usage: each
    // figure's whole part, then one byte more for the figures with the largest
    // fractions until the rounded total is met.
    const std::int64_t total = noTarget ? 0 : RoundHalfAway64(st.PredictedUsage);
    std::vector<std::int64_t> whole;
    std::vector<Ext> fraction;
    for (const Figure& f : figures) {
        whole.push_back(Floor64(f.Bytes));
        fraction.push_back(f.Bytes - std::floor(f.Bytes));
    }
    std::int64_t missing = total - std::accumulate(whole.begin(), whole.end(), std::int64_t{0});
    std::vector<std::size_t> order(figures.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fraction[a] > fraction[b]; });
    for (std::size_t i = 0; i < order.size() && missing > 0 && fraction[order[i]] > 0; ++i) {
        ++whole[order[i]];
        --missing;
    }
    // What rounding cannot place (figures that disagree with the total by
    // more than their fractions) belongs to the video: the engine derives the
    // video bytes from the usage in the same way.
    constexpr std::size_t video = 8;
    whole[video] += missing;

    TBudgetItemisation out;
    std::int64_t usage = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        out.Items.push_back(
            BudgetLine(figures[i].Key, figures[i].Label, whole[i], std::move(figures[i].Detail)));
        if (i + 1 < figures.size()) {
            usage += whole[i];
        }
    }
    const std::int64_t capacity = RoundHalfAway64(st.Capacity);
    // One name, one figure: the predicted usage is the figure the main
    // window's Predicted Usage box shows, without the reserve.
    out.Usage = BudgetLine("Usage", "Predicted usage", usage, "what the usage box shows");
    out.PredictedUsage = BudgetLine("PredictedUsage", "Usage and reserve", total,
                                    "the predicted usage with the safety reserve");
    // The fit takes each stream's rate from the video rate over the video
    // time; that space is left of the capacity, but it is not free.
    const int streams = result.SubtitleStreamCount;
    std::int64_t streamBytes = 0;
    if (result.Outcome == TBudgetOutcome::Fitted && streams > 0) {
        const Ext kept = static_cast<Ext>(streams) * SubtitleStreamKbps * st.BitsPerKilobit / 8 *
                         st.VideoSeconds;
        streamBytes =
            std::clamp<std::int64_t>(Floor64(kept), 0, std::max<std::int64_t>(capacity - total, 0));
    }
    out.SubtitleStreams =
        BudgetLine("SubtitleStreams", "Subtitle streams", streamBytes,
                   "the rate of " + Plural(streams, "stream", "streams") + ", kept from the video");
    out.Free = BudgetLine("Free", "Free", capacity - total - streamBytes,
                          "capacity less the usage, the reserve and the streams");
    out.Capacity = BudgetLine("Capacity", "Capacity", capacity);
    return out;
}

// Hours are not wrapped into days or padded: 3725 gives 1:02:05 and 90000 gives 25:00:00. Expects
// a count of 0 or more.
std::string ClockText(std::int64_t seconds) {
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds / 60 % 60;
    const std::int64_t s = seconds % 60;
    std::string text = std::to_string(h) + ":";
    text += (m < 10 ? "0" : "") + std::to_string(m) + ":";
    text += (s < 10 ? "0" : "") + std::to_string(s);
    return text;
}

std::string BudgetTableText(const TBudgetItemisation& b, std::string_view decimal,
                            std::string_view group) {
    const auto fmt = [&](double v, std::string_view pattern) {
        return FormatNumber(v, pattern, decimal, group);
    };
    const auto row = [&](const TBudgetLine& line) {
        return std::vector<std::string>{line.Label,
                                        fmt(static_cast<double>(line.Bytes), "###,###,###,##0"),
                                        fmt(static_cast<double>(line.Sectors), "###,###,###,##0"),
                                        fmt(line.Megabytes, "###,###,##0.00"),
                                        fmt(line.Mebibytes, "###,###,##0.00"),
                                        line.Detail};
    };
    std::vector<std::vector<std::string>> cells = {
        {"Item", "Bytes", "Sectors (2048 bytes)", "MB (10^6 bytes)", "MiB (2^20 bytes)", ""}};
    for (std::size_t i = 0; i + 1 < b.Items.size(); ++i) {
        cells.push_back(row(b.Items[i]));
    }
    cells.push_back(row(b.Usage));
    cells.push_back(row(b.Items.back())); // the reserve
    cells.push_back(row(b.PredictedUsage));
    if (b.SubtitleStreams.Bytes > 0) {
        cells.push_back(row(b.SubtitleStreams));
    }
    cells.push_back(row(b.Free));
    cells.push_back(row(b.Capacity));
    std::string text = TextColumns(cells, {false, true, true, true, true, false});
    text += "Sectors are rounded up for each item; the bytes add up to the usage and reserve.\n";
    return text;
}

std::string ItemisedPlanText(const TProjectInputs& inputs, const TCalcSettings& settings,
                             const TCalcState& state, std::string_view decimal,
                             std::string_view group) {
    TCalcState copy = state;
    const TBudgetResult result = RecalculateBudget(inputs, settings, copy);
    std::string text = "Target   ";
    text += TargetText(inputs.DiscType);
    text += "\nOutcome  " + OutcomeText(result.Outcome);
    if (result.Outcome == TBudgetOutcome::Fitted) {
        text += " at " + std::to_string(Trunc64(copy.RecommendedBitrate)) + " kbit/s";
    }
    text += "\n\n";
    text += BudgetTableText(ItemiseBudget(inputs, settings, copy, result), decimal, group);
    if (const auto structure = CheckDvdStructure(inputs, settings, copy, result)) {
        text += "\n" + StructureTableText(*structure, decimal, group);
    }
    return text;
}

// Inputs, state and result come from the plan, so they belong together; the project supplies just
// the settings with the allowances.
TBudgetItemisation ItemisePlan(const TProject& project, const TProjectPlan& plan) {
    return ItemiseBudget(plan.Inputs, project.Settings, plan.State, plan.Calc.Result);
}

// Rounds up so that the discs together hold the whole time: 7201 seconds over 2 discs give 3601
// each, where rounding down would lose a second. Fewer than 1 disc throws before the division.
int SharedSeconds(int totalSeconds, int discs) {
    if (discs < 1) {
        throw std::invalid_argument("a project is shared over one disc or more");
    }
    return totalSeconds / discs + (totalSeconds % discs > 0 ? 1 : 0);
}

// Divides the video and audio times only; menus, title sets, slides, subtitles and DVD-ROM data
// stay in full on each disc. Times go through seconds and back: 2:30:01 is 9001 seconds, over 2
// discs 4501, or 1:15:01.
TProjectInputs DiscShare(const TProjectInputs& inputs, int discs) {
    TProjectInputs share = inputs;
    const int video = SharedSeconds(inputs.VideoTimeHours * 3600 + inputs.VideoTimeMinutes * 60 +
                                        inputs.VideoTimeSeconds,
                                    discs);
    const int audio = SharedSeconds(inputs.AudioTimeHours * 3600 + inputs.AudioTimeMinutes * 60 +
                                        inputs.AudioTimeSeconds,
                                    discs);
    share.VideoTimeHours = video / 3600;
    share.VideoTimeMinutes = video / 60 % 60;
    share.VideoTimeSeconds = video % 60;
    share.AudioTimeHours = audio / 3600;
    share.AudioTimeMinutes = audio / 60 % 60;
    share.AudioTimeSeconds = audio % 60;
    return share;
}

// Tries 1, 2, 3 discs and so on, so the first count that reaches the rate is the smallest. `out`
// keeps the last count tried and its plan whatever the outcome. With `maxDiscs` below 1 no plan is
// made and the result is GaveUp.
TSplitResult SplitDiscs(const TDiscCountPlanner& plan, double kbps, int maxDiscs) {
    TSplitResult out;
    for (int discs = 1; discs <= maxDiscs; ++discs) {
        out.Discs = discs;
        out.Disc = plan(discs);
        const TBudgetOutcome outcome = out.Disc.Result.Outcome;
        // Without a target or a usable time there is no rate to compare, so the search ends at
        // once. NoFit does not end it here, since shorter shares may still fit.
        if (outcome == TBudgetOutcome::NoTarget || outcome == TBudgetOutcome::TimeFault) {
            out.Outcome = TSplitOutcome::NoRate;
            return out;
        }
        if (outcome == TBudgetOutcome::Fitted && out.Disc.State.RecommendedBitrate >= kbps) {
            out.Outcome = TSplitOutcome::Reached;
            return out;
        }
        // The ceiling depends on the audio and the subtitle streams only, so
        // more discs cannot lift the rate past it.
        if (out.Disc.State.MaxVideoBitrate < kbps) {
            out.Outcome = TSplitOutcome::Ceiling;
            return out;
        }
    }
    // Reached when the limit ran out while the ceiling still allowed the rate.
    out.Outcome = TSplitOutcome::GaveUp;
    return out;
}

namespace {

int Seconds(const THms& t) {
    return t.Hours * 3600 + t.Minutes * 60 + t.Seconds;
}

// Inverse of Seconds for counts of 0 or more, with minutes and seconds brought below 60.
THms Hms(int seconds) {
    return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

} // namespace

// A project without a video time is planned with 0:00:00, while a missing audio time stays unset,
// leaving that case to PlanProject.
TSplitResult SplitProject(const TProject& project, double kbps, int maxDiscs) {
    const int video = project.VideoTime ? Seconds(*project.VideoTime) : 0;
    return SplitDiscs(
        [&](int discs) {
            // Copies the original project on each call, so three discs get a third of the full
            // time and not a third of an earlier share.
            TProject one = project;
            one.VideoTime = Hms(SharedSeconds(video, discs));
            if (project.AudioTime) {
                one.AudioTime = Hms(SharedSeconds(Seconds(*project.AudioTime), discs));
            }
            return PlannedDisc(PlanProject(one));
        },
        kbps, maxDiscs);
}

} // namespace vantrel
