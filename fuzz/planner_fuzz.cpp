// The planner's command line: any arguments end in status 0, 1, 2 or 3, with
// nothing on stdout for a bad command line and no NaN or infinity in a plan
// (JSON cannot hold them: a null there is an absent value);
// the option and time readers either throw a usage error or give values in
// their limits.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "planner/command.h"
#include "planner/parse.h"
#include "settings/inputs_table.h"

using namespace vantrel::plan;

namespace {

// The main window's limits of an input.
int Most(std::string_view input) {
    return static_cast<int>(vantrel::settings::InputLimits(input).Maximum);
}

void Readers(const std::string& text) {
    TNotices notices;
    try {
        const vantrel::THms t = ParseTime("--video", text, notices);
        FUZZ_CHECK(t.Hours >= 0 && t.Hours <= Most("VideoTimeHours") && t.Minutes >= 0 &&
                       t.Minutes < 60 && t.Seconds >= 0 && t.Seconds < 60,
                   "\"%s\" read as %d:%d:%d", text.c_str(), t.Hours, t.Minutes, t.Seconds);
    } catch (const TUsageError&) {
    }
    try {
        const vantrel::THms t = ParseMinutesSeconds("--motion", text, notices);
        FUZZ_CHECK(t.Hours == 0 && t.Minutes >= 0 && t.Minutes <= Most("MotionMenuMinutes") &&
                       t.Seconds >= 0 && t.Seconds < 60,
                   "\"%s\" read as %d:%d", text.c_str(), t.Minutes, t.Seconds);
    } catch (const TUsageError&) {
    }
    try {
        const double v = ParseNumber("--safety", text);
        FUZZ_CHECK(std::isfinite(v), "\"%s\" read as %g", text.c_str(), v);
        const vantrel::settings::TSpinLimits& l = vantrel::settings::InputLimits("SafetyFactor");
        const double used = Limit("--safety", text, v, l.Minimum, l.Maximum, l.Decimals, notices);
        FUZZ_CHECK(used >= l.Minimum && used <= l.Maximum, "\"%s\" limited to %g", text.c_str(),
                   used);
        const double whole = ParseWhole("--vts", text);
        FUZZ_CHECK(whole == std::trunc(whole), "\"%s\" read as whole %g", text.c_str(), whole);
    } catch (const TUsageError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool()) {
        Readers(in.ConsumeRemainingBytesAsString());
        return 0;
    }
    // Arguments are separated by newlines; a settings file option is left
    // out so the run never depends on the machine's files.
    std::vector<std::string> args{"vantrel-plan"};
    std::string current;
    for (const char c : in.ConsumeRemainingBytesAsString()) {
        if (c == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        if (a.starts_with("--set") && !a.starts_with("--sep"))
            return 0;
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    const bool shown = status == 0 || status == NoFitStatus; // a plan, fitted or not
    FUZZ_CHECK(shown || status == 1 || status == 2, "status %d", status);
    if (!shown) {
        FUZZ_CHECK(out.str().empty(), "status %d with output", status);
        FUZZ_CHECK(!err.str().empty(), "status %d without a message", status);
    } else {
        const std::string text = out.str();
        for (const char* bad : {"NAN", "INF", "nan", "inf ", "-inf"}) {
            FUZZ_CHECK(text.find(bad) == std::string::npos, "the plan shows \"%s\":\n%s", bad,
                       text.c_str());
        }
    }
    return 0;
}
