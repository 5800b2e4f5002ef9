#pragma once
// The planner's options that answer more than one plan: --compare (with
// --at-least), --budget, --split and --encoder (with --audio-codec, --vbr,
// --tv, --input and --output).

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "planner/parse.h"
#include "planner/plan.h"
#include "planner/report.h"

namespace vantrel::plan {

struct TDiscOptionTexts {
    bool Compare = false;
    std::string AtLeast;
    bool Budget = false;
    std::string Split;
    std::string Encoder;
    std::string AudioCodec;
    bool Vbr = false;
    std::string Tv;
    std::string Aspect;
    std::string Input;
    std::string Output;
};

void AddDiscOptions(CLI::App& app, TDiscOptionTexts& options);

// The output of the disc option given, as text or JSON; empty when none was
// given. Throws TUsageError for a bad value, std::runtime_error when the plan
// gives no answer to show (no fitted rate for an encoder). `noFit`, when
// given, tells whether an answer of one plan (--budget) is of a plan that
// does not fit.
std::optional<TOutput> RunDiscOption(const CLI::App& app, const TDiscOptionTexts& options,
                                     const TPlanRequest& request, bool json, TNotices& notices,
                                     bool* noFit = nullptr);

} // namespace vantrel::plan
