// vantrel-plan --batch: projects read as JSON lines give the plans their
// single runs give, bad lines are answered without stopping the batch, and
// each plan is on one line as the library writes it.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "planner/batch.h"
#include "planner/command.h"
#include "planner/options.h"
#include "tests/planner/run_planner.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using vantrel::plan::NoFitStatus;
using vantrel::plan::Program;
using vantrel::plan::RunCommand;

struct TResult {
    // No run has set it yet; -1 differs from the statuses 0, 1 and 2 expected here.
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the planner in this process, with `input` as its standard input. The arguments come by
// value because the program name is put in front of them.
TResult Plan(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), std::string(Program));
    std::vector<const char*> argv;
    // The pointers refer to the strings in `args`, so they are collected after the insertion,
    // which may move the strings, and `args` stays unchanged until RunCommand returns.
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    TResult r;
    r.Status = RunCommand(static_cast<int>(argv.size()), argv.data(), in, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

using vantrel::plan::testing::Lines;

// A value nested `depth` lists deep.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// The project planned after every bad line, padded with blanks to `bytes`.
std::string GoodLine(std::size_t bytes = 0) {
    std::string line = R"({"target": 1, "video": "1:00:00"})";
    line.resize(std::max(bytes, line.size()), ' ');
    return line;
}

// The same project as a batch line and as a command line.
struct TProjectCase {
    std::string line;
    std::vector<std::string> args;
};

// Each pair must stay equivalent: a change to the JSON line needs the same change in the
// arguments, since the batch's answer is compared with the single run's. The lines hold no
// newline, so the project at index i is line i + 1 of the input.
std::vector<TProjectCase> Projects() {
    std::vector<TProjectCase> cases = {
        {R"({"target": "DVD-5", "video": "2:00:00", "audio": 192})",
         {"--target", "DVD-5", "--video", "2:00:00", "--audio", "192"}},
        // Numbers where the option takes text, a preset by a piece of its text.
        {R"({"target": 1, "video": 5700, "audio": "Dolby 5.1", "menus": 3, "subtitles": 400})",
         {"--target", "1", "--video", "5700", "--audio", "Dolby 5.1", "--menus", "3", "--subtitles",
          "400"}},
        {R"({"capacity": 700000000, "video": "1:00:00", "audio": "224", "kilobit": 1024,)"
         R"( "word-align": true, "safety": 2.5})",
         {"--capacity", "700000000", "--video", "1:00:00", "--audio", "224", "--kilobit", "1024",
          "--word-align", "--safety", "2.5"}},
        // Values beyond their limits are brought into them, as in a single run.
        {R"({"target": "DVD-9", "video": "30:00:00", "audio": 5000, "vts": 2, "motion": "1:30",)"
         R"( "slides": 40, "slide-duration": 5, "dvdrom": 500, "word-align": false})",
         {"--target", "DVD-9", "--video", "30:00:00", "--audio", "5000", "--vts", "2", "--motion",
          "1:30", "--slides", "40", "--slide-duration", "5", "--dvdrom", "500"}},
        {R"({"target": 1, "video": "95:00", "tune-rate": 5000, "separators": ",.",)"
         R"( "multiplex": 2, "quality-index": 6800})",
         {"--target", "1", "--video", "95:00", "--tune-rate", "5000", "--separators", ",.",
          "--multiplex", "2", "--quality-index", "6800"}},
        // A null is an option not given; "json" changes nothing.
        {R"({"target": 1, "video": "1:00:00", "audio": null, "json": true})",
         {"--target", "1", "--video", "1:00:00"}},
        // Options that answer more than one plan write their own objects.
        {R"({"target": 1, "video": "2:00:00", "compare": true})",
         {"--target", "1", "--video", "2:00:00", "--compare"}},
        {R"({"target": 1, "video": "4:00:00", "audio": 192, "split": 6000})",
         {"--target", "1", "--video", "4:00:00", "--audio", "192", "--split", "6000"}},
    };
#ifdef VANTREL_TEST_MEDIA
    // Joined in only when the build defines the folder of test media; the other projects need no
    // files.
    const std::string media = VANTREL_TEST_MEDIA;
    // A list of files, read through the probe module.
    cases.push_back({R"({"target": "DVD-5", "media": [")" + media + R"(/three.mkv", ")" + media +
                         R"(/long.mp4"]})",
                     {"--target", "DVD-5", "--media", media + "/three.mkv", media + "/long.mp4"}});
#endif
    return cases;
}

TEST(Batch, EveryProjectIsPlannedAsItsSingleRunPlansIt) {
    const std::vector<TProjectCase> cases = Projects();
    std::string input;
    for (const TProjectCase& c : cases) {
        input += c.line + "\n";
    }
    const TResult batch = Plan({"--batch"}, input);
    const std::vector<std::string> plans = Lines(batch.Out);
    ASSERT_EQ(plans.size(), cases.size());

    std::string notices;
    int status = 0; // a plan that fits nothing makes the run's status
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line);
        std::vector<std::string> args = cases[i].args;
        args.push_back("--json");
        const TResult single = Plan(args);
        ASSERT_TRUE(single.Status == 0 || single.Status == NoFitStatus) << single.Err;
        status = std::max(status, single.Status);
        // The same object, and on one line exactly as the library writes it.
        EXPECT_EQ(plans[i], ordered_json::parse(single.Out).dump());
        // Notices as the single run gives them, with the line number.
        for (const std::string& notice : Lines(single.Err)) {
            const std::string_view program(Program);
            notices.append(program).append(": line ").append(std::to_string(i + 1));
            notices.append(std::string_view(notice).substr(program.size())).append("\n");
        }
    }
    EXPECT_NE(notices, "");
    EXPECT_EQ(batch.Err, notices);
    EXPECT_EQ(batch.Status, status) << batch.Err;
}

TEST(Batch, ABadLineIsAnsweredWithItsLineAndFieldAndTheNextLinesArePlanned) {
    const std::string good = GoodLine();
    const std::size_t deep = 100000;
    const struct {
        std::string line;
        json field; // null when the line as a whole is at fault
        std::string why;
    } cases[] = {
        {"nonsense", nullptr, "not a JSON object: "},
        {"[1, 2]", nullptr, "not a JSON object but array"},
        {R"({"target": 1, "video": "abc"})", "video", "--video: \"abc\" is not a time"},
        {R"({"target": 1, "colour": "red"})", "colour", "\"colour\" is not a project option"},
        {R"({"batch": true})", "batch", "\"batch\" is not a project option"},
        {R"({"targt": 1})", "targt", "\"targt\" is not a project option; did you mean \"target\"?"},
        {R"({"target": 1, "word-align": "yes"})", "word-align", "neither true nor false"},
        {R"({"target": 1, "audio": {"rate": 192}})", "audio", "is not a text or a number"},
        {R"({"target": 1, "media": []})", "media", "the list is empty"},
        {R"({"target": "DVD-5", "capacity": 5})", "capacity", "--capacity: 5 needs"},
        {R"({"target": 1, "tune-rate": 5000, "tune-bytes": 1})", "tune-rate", "excludes"},
        // Nesting and length beyond what a project can be are refused, however
        // deep or long, before anything walks the value.
        {R"({"media": [[1]]})", "media", "--media: a value nested deeper than a list"},
        {R"({"target": 1, "video": )" + Nested(deep) + "}", "video", "nested deeper than a list"},
        {R"({"word-align": )" + Nested(deep) + "}", "word-align", "nested deeper than a list"},
        {R"({"colour": )" + Nested(deep) + "}", "colour", "\"colour\" is not a project option"},
        {Nested(deep), nullptr, "not a JSON object but lists in lists"},
        {GoodLine(vantrel::plan::BatchLineBytes + 1), nullptr, "the line is longer than 1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A blank line and a line ending in CR on the way: both count as lines.
        const TResult r = Plan({"--batch"}, good + "\n\n" + c.line + "\n" + good + "\r\n");
        EXPECT_EQ(r.Status, 1);
        const std::vector<std::string> out = Lines(r.Out);
        ASSERT_EQ(out.size(), 3u) << r.Out;
        EXPECT_TRUE(json::parse(out[0]).contains("Outcome"));
        EXPECT_EQ(out[2], out[0]);
        const json error = json::parse(out[1]);
        EXPECT_EQ(error["line"], 3);
        EXPECT_EQ(error["field"], c.field);
        EXPECT_NE(error["error"].get<std::string>().find(c.why), std::string::npos) << out[1];
    }
}

TEST(Batch, ExitStatusAndOtherOptions) {
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::size_t plans;
    } cases[] = {
        {{"--batch"}, "", 0, 0},
        {{"--batch"}, "\n  \n\t\n", 0, 0},
        {{"--batch"},
         R"({"target": 1, "video": "1:00:00"})"
         "\n"
         R"({"target": 2, "video": "1:00:00"})",
         0,
         2},
        // Planned, but without a video time nothing fits.
        {{"--batch"},
         R"({"target": 1, "video": "1:00:00"})"
         "\n"
         R"({"target": 2})",
         NoFitStatus,
         2},
        // A line that was not planned weighs more.
        {{"--batch"},
         R"({"target": 99})"
         "\n"
         R"({"target": 2})"
         "\n",
         1,
         2},
        // Everything of a project comes from its line.
        {{"--batch", "--target", "1"}, R"({"target": 1})", 2, 0},
        {{"--batch", "--json"}, R"({"target": 1})", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.input);
        const TResult r = Plan(c.args, c.input);
        EXPECT_EQ(r.Status, c.status) << r.Err;
        EXPECT_EQ(Lines(r.Out).size(), c.plans);
        if (c.status == 2) {
            EXPECT_NE(r.Err.find("--batch: "), std::string::npos) << r.Err;
        }
    }
}

TEST(Batch, ALineOfTheLongestLengthIsPlannedAndEachParseForgetsTheLineBefore) {
    vantrel::plan::TCommandLine cmd;
    std::istringstream in(GoodLine(vantrel::plan::BatchLineBytes) + "\n" +
                          R"({"target": 2, "video": "1:00:00", "audio": 192, "menus": 3})"
                          "\n" +
                          R"({"target": 1})");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(vantrel::plan::RunBatch(cmd, in, out, err), NoFitStatus) << out.str() << err.str();
    EXPECT_EQ(Lines(out.str()).size(), 3u);
    // --json and --target of the last line only: the parses of the lines
    // before are not kept.
    EXPECT_EQ(cmd.App.parse_order().size(), 2u);
}

// Through the executable: standard input read to its end, lines in order.
TEST(Batch, ReadsStandardInput) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vantrel-batch-" + std::to_string(getpid()) + ".jsonl");
    std::string input;
    // One-minute steps up to five hours make every answer differ from its neighbours in its
    // minutes, so a lost or swapped line shows. The times are given in seconds, from 60 to 18000.
    for (int minutes = 1; minutes <= 300; ++minutes) {
        input += R"({"target": 1, "video": )" + std::to_string(minutes * 60) + "}\n";
    }
    // An error at the very end shows that the input is read through to its last line.
    input += "{\"target\": \"no such disc\"}\n";
    // The stream is a temporary and closes here, so the file is complete before the executable
    // reads it.
    std::ofstream(file) << input;
    const auto r =
        vantrel::plan::testing::RunPlanner({"--batch"}, {"LC_ALL=C"}, std::nullopt, file.string());
    // Removed before the first check, so that a failing ASSERT does not leave it behind.
    std::filesystem::remove(file);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> out = Lines(r.out);
    // 300 plans and the one error.
    ASSERT_EQ(out.size(), 301u);
    for (int minutes = 1; minutes <= 300; ++minutes) {
        // The field holds the minutes beside the hours: project 75 is 4500 seconds or 1:15:00, so
        // 15 is expected.
        EXPECT_EQ(
            json::parse(out[static_cast<std::size_t>(minutes - 1)])["Inputs"]["VideoTimeMinutes"],
            minutes % 60)
            << minutes;
    }
    EXPECT_EQ(json::parse(out[300])["field"], "target");
}

// A deep line through the executable (and under the sanitizers): an error
// object, and the project after it planned.
TEST(Batch, ADeepLineEndsInAnErrorObjectInTheProcessToo) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vantrel-deep-" + std::to_string(getpid()) + ".jsonl");
    std::ofstream(file) << R"({"video": )" << Nested(100000) << "}\n" << GoodLine() << "\n";
    const auto r = vantrel::plan::testing::RunPlanner({"--batch"}, {}, std::nullopt, file.string());
    std::filesystem::remove(file);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 2u) << r.out;
    EXPECT_EQ(json::parse(out[0])["field"], "video");
    EXPECT_TRUE(json::parse(out[1]).contains("Outcome"));
}

} // namespace
