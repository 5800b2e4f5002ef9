// Runs the vantrel-plan program and checks its exit status and what it
// prints on stdout and stderr; the figures are checked in-process.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/version.h"
#include "tests/planner/run_planner.h"

namespace {

using nlohmann::json;

using RunResult = vantrel::plan::testing::TPlannerRun;
using vantrel::plan::testing::RunPlanner;

// Base command line for the tests: each extends a copy through With or runs it as it stands.
const std::vector<std::string> MainExample = {"--target", "DVD-5",   "--video",
                                              "2:00:00",  "--audio", "192"};

// Takes args by value, so the caller's list stays unchanged. The added options go last, and an
// option already in MainExample is then given twice: {"--target", "45"} yields "--target DVD-5 ...
// --target 45", and the tests expect the later value to decide.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(PlannerTest, MainExampleRecommends4896) {
    // Without the override the child would inherit the tester's locale, and the figures could be
    // grouped differently.
    const RunResult r = RunPlanner(MainExample, {"LC_ALL=C"});
    EXPECT_EQ(r.status, 0);
    // Input within the limits gives no notes, so stderr must stay empty even on success.
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Recommended bitrate  4896 kbit/s\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VBR min/avg/max      2936 / 4896 / 8568 kbit/s\n"), std::string::npos);
    // The C locale has no grouping character; "," keeps long counts readable.
    EXPECT_NE(r.out.find("Predicted usage      4,648,244,000 bytes (98.90%)\n"), std::string::npos);
    // The figures agree with each other: 1% of 4,700,000,000 bytes is 47,000,000, and
    // 4,648,244,000 of the same capacity is 98.90%.
    EXPECT_NE(r.out.find("Safety reserve       47,000,000 bytes"), std::string::npos);
}

TEST(PlannerTest, DoublesArePrintedInTheirShortestForm) {
    const RunResult r = RunPlanner(With(MainExample, {"--json"}));
    // The comma in the pattern marks the end of the number, so a longer form such as
    // 0.010000000000000000208 would not match.
    EXPECT_NE(r.out.find("\"ReserveFraction\": 0.01,"), std::string::npos);
    EXPECT_NE(r.out.find("\"WorkingKbps\": 4897.604444444444,"), std::string::npos);
}

TEST(PlannerTest, BadCommandLinesFailWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each entry follows MainExample, so exactly one thing is wrong per run. The messages are
    // parts of the expected line, which leaves the remaining wording free. "--safety" stands last
    // and so has no value, and /dev/zero has no end, so it must be refused without reading it
    // through.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--vts", "many"}, "--vts: \"many\" is not a number"},
        {{"--menus", "2.5"}, "--menus: \"2.5\" is not a whole number"},
        {{"--video", "2:xx:00"}, "--video: \"2:xx:00\""},
        {{"--video", "1:2:3:4"}, "--video: \"1:2:3:4\" is not a time"},
        {{"--target", "DVD-R"}, "--target: \"DVD-R\" matches several targets: 7 "},
        {{"--target", "Blu-ray"}, "--target: \"Blu-ray\" matches no target"},
        {{"--target", "45"}, "--target: 45 is not a target index"},
        {{"--target", "44"}, "--capacity"},
        {{"--target", "1", "--capacity", "5000"}, "--capacity: 5000"},
        {{"--audio", "Stereo"}, "--audio: \"Stereo\" matches several audio presets"},
        {{"--kilobit", "1000.5"}, "--kilobit"},
        {{"--kilobit", "2048"}, "--kilobit: \"2048\" is neither 1000 nor 1024"},
        {{"--separators", ";"}, "--separators: \";\""},
        {{"--tune-rate", "5000", "--tune-bytes", "1"}, "--tune-rate"},
        {{"--safety"}, "--safety"},
        {{"--settings", "/nonexistent/Kestrum.Dat"}, "--settings"},
        {{"--settings", "/dev/zero"}, "\"/dev/zero\" is not a settings file"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its first two arguments; front() needs every case to have at
        // least one.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const RunResult r = RunPlanner(With(MainExample, c.args));
        EXPECT_EQ(r.status, 2);
        // A refused command line must not leave part of a plan on stdout.
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(r.err.rfind("vantrel-plan: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The first line end must also be the last character, so there is exactly one line. An
        // empty err would pass here, as both sides become npos; the prefix check above rules that
        // out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(PlannerTest, ValuesBeyondTheLimitsAreBroughtIntoThemWithANote) {
    const RunResult r = RunPlanner(
        With(MainExample, {"--vts", "150", "--safety", "1.234", "--dvdrom", "-5", "--json"}));
    // Fatal, because parsing the output of a failed run would throw and hide the message.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("vantrel-plan: --vts 150 is outside 0 to 99; using 99\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--safety 1.234 has more than 2 decimals; using 1.23\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("--dvdrom -5 is below 0; using 0\n"), std::string::npos);
    // Parsing the whole of stdout also shows that the notes went to stderr alone.
    const json j = json::parse(r.out);
    EXPECT_EQ(j["Inputs"]["TitleSets"], 99);
    EXPECT_EQ(j["Inputs"]["SafetyPercent"].get<double>(), 1.23);
    // The reserve follows the rounded percentage: 1.234 becomes 1.23, and 1.23 / 100 is 0.0123. An
    // exact comparison works because the printed digits read back as the same double.
    EXPECT_EQ(j["Storage"]["ReserveFraction"].get<double>(), 0.0123);
    EXPECT_EQ(j["Inputs"]["DvdRomMiB"].get<double>(), 0);
}

TEST(PlannerTest, NoFittedRateToFineTuneIsANoteOnStderr) {
    const RunResult r = RunPlanner({"--target", "12", "--video", "2:00:00", "--audio", "1536",
                                    "--tune-rate", "500", "--json"});
    // A fine-tuning request that cannot be met does not fail the plan: the exit status stays 0 and
    // FineTune is null.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("--tune-rate: the plan has no fitted rate"), std::string::npos);
    EXPECT_EQ(json::parse(r.out)["FineTune"], nullptr);
}

TEST(PlannerTest, HelpDocumentsEveryOptionWithAnExample) {
    const RunResult r = RunPlanner({"--help"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> options = {
        "--target",    "--capacity",   "--video",          "--audio-time", "--audio",
        "--vts",       "--menus",      "--transitions",    "--motion",     "--subtitles",
        "--streams",   "--slides",     "--slide-duration", "--dvdrom",     "--safety",
        "--settings",  "--kilobit",    "--word-align",     "--multiplex",  "--quality-index",
        "--tune-rate", "--tune-bytes", "--json",           "--separators"};
    for (const std::string& option : options) {
        SCOPED_TRACE(option);
        // The space after the name keeps "--audio" from matching the entry of "--audio-time".
        const std::size_t at = r.out.find("\n  " + option + " ");
        ASSERT_NE(at, std::string::npos);
        // Starts one past the entry's own line end, or it would find the same entry again. For the
        // last option this gives npos, and substr then takes everything to the end.
        const std::size_t next = r.out.find("\n  --", at + 1);
        EXPECT_NE(r.out.substr(at, next - at).find("e.g. " + option), std::string::npos);
    }
}

TEST(PlannerTest, VersionLine) {
    const RunResult r = RunPlanner({"--version"});
    EXPECT_EQ(r.status, 0);
    // Compares the whole output with the engine's constant, so a new version number needs no
    // change here.
    EXPECT_EQ(r.out, "vantrel-plan " + std::string(vantrel::Version) + "\n");
}

} // namespace
