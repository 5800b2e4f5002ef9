#include "planner/disc_options.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_plans.h"
#include "engine/encoder_args.h"
#include "planner/disc_report.h"
#include "planner/report.h"

namespace vantrel::plan {

namespace {

// `name` must start with two dashes: they are cut off because CLI11 keeps long names without them,
// so "--tv" is compared as "tv".
bool Given(const CLI::App& app, const char* name) {
    // By its long name ("--tv"): CLI11's own look-up builds texts for every
    // option it passes, which a batch pays for six times a project.
    const std::string_view wanted = std::string_view(name).substr(2);
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& longName : option->get_lnames()) {
            if (longName == wanted) {
                return option->count() > 0;
            }
        }
    }
    // Reached only when no long name matched. get_option throws for an unknown option, so a
    // misspelt name shows up instead of passing for an option that was not given.
    return app.get_option(name)->count() > 0;
}

// Rates as kbit/s: 0 and up, a whole or decimal number.
double RateOption(const char* option, const std::string& text) {
    const double rate = ParseNumber(option, text);
    // A negative rate is refused, not raised to 0 with a notice as Limit would do; 0 itself is
    // accepted.
    if (rate < 0) {
        throw TUsageError(std::string(option) + ": \"" + text + "\" is below 0");
    }
    return rate;
}

TSeparatorPair Separators(const TPlanRequest& req) {
    return {req.DecimalSeparator, req.GroupSeparator};
}

TOutput Compare(const CLI::App& app, const TDiscOptionTexts& o, const TPlanRequest& req,
                bool json) {
    std::optional<double> atLeast;
    if (Given(app, "--at-least")) {
        atLeast = RateOption("--at-least", o.AtLeast);
    }
    // Every target with its own defaults; the user-defined one only with a
    // capacity to plan it on.
    const auto rows = CompareProject(req, req.Target == UserDefinedTarget);
    if (json) {
        return CompareJson(rows, atLeast);
    }
    return CompareText(rows, atLeast, Separators(req));
}

TOutput Budget(const TPlanRequest& req, bool json, TNotices& notices, bool* noFit) {
    const TPlan p = RunPlan(req, notices);
    if (noFit) {
        *noFit = p.Calc.Result.Outcome != TBudgetOutcome::Fitted;
    }
    if (!json) {
        return ItemisedPlanText(p.Inputs, req.Settings, p.State, req.DecimalSeparator,
                                req.GroupSeparator);
    }
    nlohmann::ordered_json out;
    out["Target"] = p.Inputs.DiscType;
    out["TargetText"] = vantrel::TargetText(p.Inputs.DiscType);
    out["Outcome"] = OutcomeText(p.Calc.Result.Outcome);
    out["Budget"] = BudgetJson(ItemisePlan(req, p));
    const auto structure = CheckDvdStructure(p.Inputs, req.Settings, p.State, p.Calc.Result);
    out["DvdStructure"] = structure ? StructureJson(*structure, req) : nlohmann::ordered_json();
    return out;
}

TOutput Split(const TDiscOptionTexts& o, const TPlanRequest& req, bool json) {
    const double kbps = RateOption("--split", o.Split);
    if (!req.Target) {
        throw TUsageError("--split: give the target to split onto with --target or --capacity");
    }
    const TSplitResult split = SplitProject(req, kbps);
    if (json) {
        return SplitJson(split, *req.Target, kbps);
    }
    return SplitText(split, *req.Target, kbps);
}

TOutput Encoder(const CLI::App& app, const TDiscOptionTexts& o, const TPlanRequest& req, bool json,
                TNotices& notices) {
    if (o.Encoder != "ffmpeg") {
        throw TUsageError("--encoder: \"" + o.Encoder + "\" is not an encoder known here (ffmpeg)");
    }
    const TEncoderRequest defaults;
    TTvSystem system = defaults.System;
    std::vector<std::string> input = defaults.Input;
    std::string output = defaults.Output;
    if (Given(app, "--tv")) {
        if (o.Tv != "pal" && o.Tv != "ntsc") {
            throw TUsageError("--tv: \"" + o.Tv + "\" is neither pal nor ntsc");
        }
        system = o.Tv == "pal" ? TTvSystem::Pal : TTvSystem::Ntsc;
    }
    TAspect aspect = defaults.Aspect;
    if (Given(app, "--aspect")) {
        if (o.Aspect != "4:3" && o.Aspect != "16:9") {
            throw TUsageError("--aspect: \"" + o.Aspect + "\" is neither 4:3 nor 16:9");
        }
        aspect = o.Aspect == "16:9" ? TAspect::Wide16x9 : TAspect::Standard4x3;
    }
    if (Given(app, "--input")) {
        input = {"-i", o.Input};
    }
    if (Given(app, "--output")) {
        output = o.Output;
    }
    std::optional<TAudioCodec> codec;
    if (Given(app, "--audio-codec")) {
        const std::pair<std::string_view, TAudioCodec> names[] = {
            {"ac3", TAudioCodec::Ac3}, {"mp2", TAudioCodec::MpegAudio}, {"lpcm", TAudioCodec::Pcm}};
        for (const auto& [name, value] : names) {
            if (o.AudioCodec == name) {
                codec = value;
            }
        }
        if (!codec) {
            throw TUsageError("--audio-codec: \"" + o.AudioCodec +
                              "\" is none of ac3, mp2 and lpcm");
        }
    }

    const TPlan p = RunPlan(req, notices);
    TEncoderRequest enc = EncoderRequestFor(p, o.Vbr);
    enc.System = system;
    enc.Aspect = aspect;
    enc.Input = input;
    enc.Output = output;
    enc.AudioCodec = codec;
    if (codec &&
        EncoderAudio(enc.AudioText, enc.AudioKbps, enc.BitsPerKilobit).Codec == TAudioCodec::None) {
        throw TUsageError("--audio-codec: the plan has no audio to encode; give its rate with "
                          "--audio");
    }
    try {
        const TEncoderCommand cmd = FfmpegDvdCommand(enc);
        if (json) {
            return EncoderJson(cmd, o.Vbr);
        }
        return EncoderText(cmd);
    } catch (const TEncoderAudioFault& e) {
        throw TUsageError(std::string("--encoder: ") + e.what() +
                          ": plan the audio at a rate the codec has (--audio), or choose the "
                          "codec with --audio-codec ac3, mp2 or lpcm");
    }
}

} // namespace

void AddDiscOptions(CLI::App& app, TDiscOptionTexts& o) {
    auto* compare = app.add_flag("--compare", o.Compare,
                                 "Plan the project on every target (1 to " +
                                     std::to_string(UserDefinedTarget - 1) + ", and " +
                                     std::to_string(UserDefinedTarget) +
                                     " with --capacity), each with its own defaults, one row "
                                     "each, e.g. --compare");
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
    app.add_option("--audio-codec", o.AudioCodec,
                   "With --encoder: the audio codec, instead of the one the audio preset (or "
                   "the preset of a typed rate) names, e.g. --audio-codec ac3")
        ->type_name("ac3|mp2|lpcm")
        ->needs(encoder);
    app.add_flag("--vbr", o.Vbr,
                 "With --encoder: variable bitrate over the VBR range instead of a constant "
                 "rate, e.g. --vbr")
        ->needs(encoder);
    app.add_option("--tv", o.Tv, "With --encoder: pal (the default) or ntsc, e.g. --tv ntsc")
        ->type_name("pal|ntsc")
        ->needs(encoder);
    app.add_option("--aspect", o.Aspect,
                   "With --encoder: the picture's display aspect, 4:3 (the default) or 16:9, "
                   "e.g. --aspect 16:9")
        ->type_name("4:3|16:9")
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

std::optional<TOutput> RunDiscOption(const CLI::App& app, const TDiscOptionTexts& o,
                                     const TPlanRequest& req, bool json, TNotices& notices,
                                     bool* noFit) {
    if (o.Compare) {
        return Compare(app, o, req, json);
    }
    if (o.Budget) {
        return Budget(req, json, notices, noFit);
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
