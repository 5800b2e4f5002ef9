#include "planner/disc_options.h"

#include <stdexcept>

#include "engine/catalogues.h"
#include "engine/disc_plans.h"
#include "engine/encoder_args.h"
#include "planner/disc_report.h"

namespace vantrel::plan {

namespace {

bool Given(const CLI::App& app, const char* name) {
    return app.get_option(name)->count() > 0;
}

// Rates as kbit/s: 0 and up, a whole or decimal number.
double RateOption(const char* option, const std::string& text) {
    const double rate = ParseNumber(option, text);
    if (rate < 0) {
        throw TUsageError(std::string(option) + ": \"" + text + "\" is below 0");
    }
    return rate;
}

TPlannedDisc Planned(const TPlan& plan) {
    return {plan.State, plan.Calc.Result};
}

THms Hms(int seconds) {
    return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

int Seconds(const THms& t) {
    return t.Hours * 3600 + t.Minutes * 60 + t.Seconds;
}

TSeparatorPair Separators(const TPlanRequest& req) {
    return {req.DecimalSeparator, req.GroupSeparator};
}

std::string Dump(const nlohmann::ordered_json& json) {
    return json.dump(2) + "\n";
}

std::string Compare(const CLI::App& app, const TDiscOptionTexts& o, const TPlanRequest& req,
                    bool json) {
    std::optional<double> atLeast;
    if (Given(app, "--at-least")) {
        atLeast = RateOption("--at-least", o.AtLeast);
    }
    // Every target with its own defaults; the user-defined one only with a
    // capacity to plan it on.
    const auto rows = CompareTargets(
        [&](int target) {
            TPlanRequest one = req;
            one.Target = target;
            TNotices ignored;
            return Planned(RunPlan(one, ignored));
        },
        req.Capacity.has_value());
    return json ? Dump(CompareJson(rows, atLeast)) : CompareText(rows, atLeast, Separators(req));
}

std::string Budget(const TPlanRequest& req, bool json, TNotices& notices) {
    const TPlan p = RunPlan(req, notices);
    const TBudgetItemisation budget = ItemiseBudget(p.Inputs, p.Settings, p.State, p.Calc.Result);
    if (json) {
        nlohmann::ordered_json out;
        out["Target"] = p.Inputs.DiscType;
        out["TargetText"] = std::string(
            TargetCatalogue[static_cast<std::size_t>(std::max(p.Inputs.DiscType, 0))].Text);
        out["Budget"] = BudgetJson(budget);
        return Dump(out);
    }
    std::string text =
        "Target  " +
        std::string(
            TargetCatalogue[static_cast<std::size_t>(std::max(p.Inputs.DiscType, 0))].Text) +
        "\n\n";
    return text + BudgetText(budget, Separators(req));
}

std::string Split(const TDiscOptionTexts& o, const TPlanRequest& req, bool json) {
    const double kbps = RateOption("--split", o.Split);
    if (!req.Target) {
        throw TUsageError("--split: give the target to split onto with --target or --capacity");
    }
    const int video = req.Video ? Seconds(*req.Video) : 0;
    const TSplitResult split = SplitDiscs(
        [&](int discs) {
            // Each disc carries its share of the running times; the audio
            // time follows the video time unless it was given.
            TPlanRequest one = req;
            one.Video = Hms(SharedSeconds(video, discs));
            if (req.AudioTime) {
                one.AudioTime = Hms(SharedSeconds(Seconds(*req.AudioTime), discs));
            }
            TNotices ignored;
            return Planned(RunPlan(one, ignored));
        },
        kbps);
    return json ? Dump(SplitJson(split, *req.Target, kbps)) : SplitText(split, *req.Target, kbps);
}

std::string Encoder(const CLI::App& app, const TDiscOptionTexts& o, const TPlanRequest& req,
                    bool json, TNotices& notices) {
    if (o.Encoder != "ffmpeg") {
        throw TUsageError("--encoder: \"" + o.Encoder + "\" is not an encoder known here (ffmpeg)");
    }
    TEncoderRequest enc;
    if (Given(app, "--tv")) {
        if (o.Tv != "pal" && o.Tv != "ntsc") {
            throw TUsageError("--tv: \"" + o.Tv + "\" is neither pal nor ntsc");
        }
        enc.System = o.Tv == "pal" ? TTvSystem::Pal : TTvSystem::Ntsc;
    }
    if (Given(app, "--input")) {
        enc.Input = {"-i", o.Input};
    }
    if (Given(app, "--output")) {
        enc.Output = o.Output;
    }

    const TPlan p = RunPlan(req, notices);
    if (p.Calc.Result.Outcome != TBudgetOutcome::Fitted) {
        throw std::runtime_error("the plan has no fitted rate to encode at");
    }
    enc.RecommendedBitrate = p.State.RecommendedBitrate;
    enc.Vbr = o.Vbr;
    enc.VbrMinimum = p.VbrMinimum.value_or(0);
    enc.VbrMaximum = p.VbrMaximum.value_or(0);
    enc.BitsPerKilobit = p.State.BitsPerKilobit;
    enc.AudioText = p.Inputs.AudioBitRateText;
    enc.AudioKbps = p.Inputs.AudioKBR;
    const TEncoderCommand cmd = FfmpegDvdCommand(enc);
    return json ? Dump(EncoderJson(cmd, o.Vbr)) : EncoderText(cmd);
}

} // namespace

void AddDiscOptions(CLI::App& app, TDiscOptionTexts& o) {
    auto* compare = app.add_flag("--compare", o.Compare,
                                 "Plan the project on every target (1 to 43, and 44 with "
                                 "--capacity), each with its own defaults, one row each, "
                                 "e.g. --compare");
    app.add_option("--at-least", o.AtLeast,
                   "With --compare: name the smallest target whose rate reaches this, "
                   "e.g. --at-least 4000")
        ->type_name("KBPS")
        ->needs(compare);
    auto* budget = app.add_flag("--budget", o.Budget,
                                "Itemise the predicted usage in bytes, sectors, MB and MiB, "
                                "e.g. --budget");
    auto* split = app.add_option("--split", o.Split,
                                 "The fewest discs of the target, each with an equal share of "
                                 "the running times, whose rate reaches this, e.g. --split 4000")
                      ->type_name("KBPS");
    auto* encoder = app.add_option("--encoder", o.Encoder,
                                   "Print the arguments of a two-pass DVD encode at the plan's "
                                   "rates, e.g. --encoder ffmpeg")
                        ->type_name("ffmpeg");
    app.add_flag("--vbr", o.Vbr,
                 "With --encoder: variable bitrate over the VBR range instead of a constant "
                 "rate, e.g. --vbr")
        ->needs(encoder);
    app.add_option("--tv", o.Tv, "With --encoder: pal (the default) or ntsc, e.g. --tv ntsc")
        ->type_name("pal|ntsc")
        ->needs(encoder);
    app.add_option("--input", o.Input,
                   "With --encoder: the file to encode, e.g. --input film.mkv (default INPUT)")
        ->type_name("FILE")
        ->needs(encoder);
    app.add_option("--output", o.Output,
                   "With --encoder: the program stream to write, e.g. --output film.mpg "
                   "(default OUTPUT.mpg)")
        ->type_name("FILE")
        ->needs(encoder);
    compare->excludes(budget)->excludes(split)->excludes(encoder);
    budget->excludes(split)->excludes(encoder);
    split->excludes(encoder);
    // The fine-tune figures belong to the one plan's table.
    for (const char* tune : {"--tune-rate", "--tune-bytes"}) {
        if (CLI::Option* option = app.get_option_no_throw(tune)) {
            for (CLI::Option* disc : {compare, budget, split, encoder}) {
                disc->excludes(option);
            }
        }
    }
}

std::optional<std::string> RunDiscOption(const CLI::App& app, const TDiscOptionTexts& o,
                                         const TPlanRequest& req, bool json, TNotices& notices) {
    if (o.Compare) {
        return Compare(app, o, req, json);
    }
    if (o.Budget) {
        return Budget(req, json, notices);
    }
    if (Given(app, "--split")) {
        return Split(o, req, json);
    }
    if (Given(app, "--encoder")) {
        return Encoder(app, o, req, json, notices);
    }
    return std::nullopt;
}

} // namespace vantrel::plan
