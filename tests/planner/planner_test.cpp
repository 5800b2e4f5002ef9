// Runs the vantrel-plan program and checks its exit status and what it
// prints on stdout and stderr; the figures are checked in-process.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/version.h"
#include "planner/command.h"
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
        // The nearest name, where a slip is likely.
        {{"--target", "dvd5"},
         "--target: \"dvd5\" matches no target; did you mean 1 \"DVD-5  (4.700 Gb) (SS/SL)\"?"},
        {{"--target", "cd-r 790"},
         "\"cd-r 790\" matches no target; did you mean 16 \"CD-R (790 Mb) - 90 Mins\"?"},
        {{"--audio", "dolbi 5.1"}, "did you mean 10 \"448 Kb/s - Dolby 5.1\"?"},
        {{"--audio", "ac3"}, "--audio: \"ac3\" matches several audio presets: 6 "},
        {{"--targt", "DVD-5"}, "did you mean --target for --targt?"},
        {{"--multiplx=2"}, "did you mean --multiplex for --multiplx?"},
        // A decimal comma where the output's decimal character is ".".
        {{"--multiplex", "2,08"},
         "--multiplex: \"2,08\" is not a number; decimals are written with \".\", as in 2.08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const RunResult r = RunPlanner(With(MainExample, c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("vantrel-plan: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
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

// A plan that fits nothing is printed with its own exit status, so that a
// script can tell; an answer about many plans, or a bad command line, has its
// own.
TEST(PlannerTest, ExitStatusOfEachOutcome) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {MainExample, 0},
        {With(MainExample, {"--json"}), 0},
        {{"--video", "2:00:00"}, vantrel::plan::NoFitStatus},                  // NoTarget
        {{"--target", "DVD-5", "--audio", "192"}, vantrel::plan::NoFitStatus}, // TimeFault
        {{"--target", "12", "--video", "2:00:00", "--audio", "1536"}, vantrel::plan::NoFitStatus},
        {{"--target", "12", "--video", "2:00:00", "--audio", "1536", "--json"},
         vantrel::plan::NoFitStatus},
        {{"--target", "12", "--video", "2:00:00", "--audio", "1536", "--budget"},
         vantrel::plan::NoFitStatus},
        {{"--target", "12", "--video", "2:00:00", "--audio", "1536", "--compare"}, 0},
        {{"--target", "12", "--video", "2:00:00", "--audio", "1536", "--encoder", "ffmpeg"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult r = RunPlanner(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out.empty(), c.status == 1 || c.status == 2) << r.out;
    }
}

TEST(PlannerTest, NotesSayWhatIsSo) {
    const struct {
        std::vector<std::string> args;
        const char* note; // empty: no notice at all
    } cases[] = {
        {{"--target", "DVD-5", "--video", "2:00"},
         "vantrel-plan: --video 2:00 is read as minutes and seconds (0:02:00); two hours are "
         "--video 2:00:00\n"},
        {{"--target", "DVD-5", "--video", "9:59"}, "--video 9:59 is read as minutes and seconds"},
        {{"--target", "DVD-5", "--video", "10:00"}, ""},
        {{"--target", "DVD-5", "--video", "2:00:00"}, ""},
        {{"--target", "DVD-5", "--video", "120"}, ""},
        {{"--target", "CD-R (700", "--video", "2:00"}, ""},
        {{"--target", "DVD-5", "--video", "2:00:00", "--multiplex", "0"},
         "vantrel-plan: --multiplex 0 leaves the plan no multiplexing allowance; a DVD-Video disc "
         "needs about 2.03 %: give --multiplex\n"},
        {{"--target", "4 VOBs", "--video", "2:00:00"},
         "the plan carries no multiplexing allowance (this target keeps the Multiplex Overhead of "
         "a disc target picked before, and there was none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult r = RunPlanner(c.args, {"LC_ALL=C"});
        EXPECT_EQ(r.status, 0);
        if (*c.note == '\0') {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        }
    }
}

// The decimal character the output uses is read back in numbers.
TEST(PlannerTest, NumbersInTheOutputsDecimalCharacter) {
    const RunResult r = RunPlanner(With(
        MainExample, {"--separators", ",.", "--multiplex", "2,08", "--safety", "1,5", "--json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["Settings"]["MultiplexOverhead"].get<double>(), 2.08);
    EXPECT_EQ(j["Inputs"]["SafetyPercent"].get<double>(), 1.5);
    EXPECT_NE(r.out.find("\"Text\": \"Predicted Usage (98,"), std::string::npos);
}

TEST(PlannerTest, NoFittedRateToFineTuneIsANoteOnStderr) {
    const RunResult r = RunPlanner({"--target", "12", "--video", "2:00:00", "--audio", "1536",
                                    "--tune-rate", "500", "--json"});
    EXPECT_EQ(r.status, vantrel::plan::NoFitStatus);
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
