// The planner's disc options in-process: --compare, --budget, --split and
// --encoder, as text and JSON, and their command-line errors.

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "planner/command.h"

namespace vantrel::plan {
namespace {

using nlohmann::json;

struct TRunResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs the planner with the C separators.
TRunResult RunPlanner(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(Program));
    // A point for decimals and a comma for thousands, whatever the locale of the machine, so the
    // texts expected below can be compared exactly.
    args.insert(args.end(), {"--separators", ".,"});
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        // Taken only after both insertions, as these may move the strings the pointers refer to.
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    TRunResult r;
    r.Status = RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

// Takes the arguments without --json and adds it. A failing run is reported with its error text
// and gives a null value, so that no empty output reaches the parser.
json RunJson(std::vector<std::string> args) {
    args.push_back("--json");
    const TRunResult r = RunPlanner(args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    return r.Status == 0 ? json::parse(r.Out) : json();
}

// A DVD-5 with one Dolby 1.0 stream, which the cases below show as 192 kbit/s. At the default two
// hours the plan reaches 4896 kbit/s, the figure many expectations here rest on; changing these
// arguments changes them all.
std::vector<std::string> Base(std::vector<std::string> more, const char* video = "2:00:00") {
    std::vector<std::string> args = {"--target", "DVD-5", "--video", video, "--audio", "Dolby 1.0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(DiscOptions, JsonAnswers) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<const char*, json>> expected;
    } cases[] = {
        {"compare",
         Base({"--compare", "--at-least", "4000"}),
         {{"/Rows/0/Target", 1},
          {"/Rows/0/Outcome", "Fitted"},
          {"/Rows/0/RecommendedBitrate", 4896},
          {"/Rows/0/Usage", 4648244000.0},
          {"/Rows/0/Band", "Good Quality DVD"},
          {"/Rows/42/Target", 43},
          {"/AtLeast", 4000},
          {"/Smallest/Target", 10},
          {"/Smallest/RecommendedBitrate", 4088}}},
        {"compare above every ceiling",
         Base({"--compare", "--at-least", "9700"}),
         {{"/Smallest", nullptr}}},
        {"compare with the user-defined target",
         {"--capacity", "9000000000", "--video", "2:00:00", "--compare"},
         {{"/Rows/43/Target", 44}, {"/Rows/43/Capacity", 9e9}, {"/Rows/43/Outcome", "Fitted"}}},
        {"budget",
         Base({"--budget"}),
         {{"/Target", 1},
          {"/Budget/Items/0/Key", "TitleSets"},
          {"/Budget/Items/0/Bytes", 256000},
          {"/Budget/Items/0/Sectors", 125},
          {"/Budget/Items/8/Key", "Video"},
          {"/Budget/Items/8/Bytes", 4406400000},
          {"/Budget/Items/10/Key", "SafetyReserve"},
          {"/Budget/PredictedUsage/Bytes", 4695244000},
          {"/Budget/Free/Bytes", 4756000},
          {"/Budget/Capacity/MB", 4700.0}}},
        {"split",
         Base({"--split", "4000"}, "6:00:00"),
         {{"/Outcome", "Reached"},
          {"/Discs", 3},
          {"/VideoTimeEach", "2:00:00"},
          {"/RecommendedBitrate", 4896}}},
        {"split gives up",
         Base({"--split", "4000", "--dvdrom", "4400"}, "24:00:00"),
         {{"/Outcome", "GaveUp"}, {"/Discs", nullptr}, {"/DiscsTried", 99}}},
        {"encoder",
         Base({"--encoder", "ffmpeg"}),
         {{"/Mode", "CBR"},
          {"/Video/Average", 4896},
          {"/Video/Maximum", 4896},
          {"/Audio/Codec", "ac3"},
          {"/Audio/Kbps", 192},
          {"/Passes/1/0", "ffmpeg"},
          {"/Passes/1/5", "-aspect"},
          {"/Passes/1/6", "4:3"},
          {"/Passes/1/7", "-fps_mode"},
          {"/Passes/1/8", "cfr"},
          {"/Passes/1/9", "-b:v"},
          {"/Passes/1/10", "4896k"}}},
        {"encoder vbr ntsc",
         Base({"--encoder", "ffmpeg", "--vbr", "--tv", "ntsc", "--input", "a b.mkv", "--aspect",
               "16:9"}),
         {{"/Mode", "VBR"},
          {"/Video/Minimum", 2936},
          {"/Video/Maximum", 8568},
          {"/Passes/1/2", "a b.mkv"},
          {"/Passes/1/4", "ntsc-dvd"},
          {"/Passes/1/6", "16:9"}}},
        // A typed rate that is a preset's rate is that preset's codec.
        {"encoder typed 448",
         {"--target", "DVD-5", "--video", "2:00:00", "--audio", "448", "--encoder", "ffmpeg"},
         {{"/Audio/Codec", "ac3"}, {"/Audio/Kbps", 448}, {"/Audio/Channels", 6}}},
        {"encoder chosen codec",
         {"--target", "DVD-5", "--video", "2:00:00", "--audio", "256", "--audio-codec", "ac3",
          "--encoder", "ffmpeg"},
         {{"/Audio/Codec", "ac3"}, {"/Audio/Kbps", 256}, {"/Audio/Channels", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json j = RunJson(c.args);
        for (const auto& [pointer, value] : c.expected) {
            EXPECT_EQ(j.value(json::json_pointer(pointer), json()), value) << pointer;
        }
    }
}

TEST(DiscOptions, BudgetItemsAddUpToThePlansUsage) {
    // The second and third sets bring in fractional percentages, a short motion time and the 1024
    // kilobit, where shares of the disc need not come out in whole bytes.
    for (const auto& extra : std::vector<std::vector<std::string>>{
             {},
             {"--safety", "1.35", "--multiplex", "1.55", "--motion", "0:07"},
             {"--kilobit", "1024", "--subtitles", "800", "--slides", "40", "--dvdrom", "300"}}) {
        // The same arguments are run with and without --budget, so the items are held against the
        // ordinary plan too and not just against the budget's own total.
        const json plan = RunJson(Base(extra));
        std::vector<std::string> withBudget = extra;
        withBudget.push_back("--budget");
        const json budget = RunJson(Base(withBudget));
        std::int64_t sum = 0;
        for (const json& item : budget["Budget"]["Items"]) {
            sum += item["Bytes"].get<std::int64_t>();
        }
        EXPECT_EQ(sum, budget["Budget"]["PredictedUsage"]["Bytes"].get<std::int64_t>());
        // The plan prints its usage as a double, the budget in whole bytes. The items, each
        // already whole, must still add up to the plan's figure rounded once, without a byte lost
        // between them.
        EXPECT_EQ(sum, std::llround(plan["Storage"]["PredictedUsageBytes"].get<double>()));
    }
}

// "Predicted usage" names one figure wherever the planner prints it: the
// main window's usage box, without the reserve.
TEST(DiscOptions, PredictedUsageIsOneFigure) {
    const auto bytesAfter = [](const std::string& text, const std::string& label) {
        const std::size_t at = text.find("\n" + label + " ");
        EXPECT_NE(at, std::string::npos) << label << " in\n" << text;
        std::istringstream line(text.substr(at + label.size() + 1));
        std::string bytes;
        line >> bytes;
        return bytes;
    };
    for (const auto& extra : std::vector<std::vector<std::string>>{
             {}, {"--safety", "5", "--dvdrom", "300"}, {"--subtitles", "800", "--streams", "2"}}) {
        const std::string table = RunPlanner(Base(extra)).Out;
        std::vector<std::string> withBudget = extra;
        withBudget.push_back("--budget");
        const std::string budget = RunPlanner(Base(withBudget)).Out;
        const json plan = RunJson(Base(extra));
        const std::string usage = bytesAfter(table, "Predicted usage");
        EXPECT_EQ(bytesAfter(budget, "Predicted usage"), usage);
        std::string digits;
        for (const char c : usage) {
            if (c != ',') {
                digits += c;
            }
        }
        EXPECT_EQ(digits,
                  std::to_string(std::llround(plan["Storage"]["UsageBytes"].get<double>())));
    }
}

TEST(DiscOptions, TextAnswers) {
    TRunResult r = RunPlanner(Base({"--split", "4000"}, "6:00:00"));
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "Discs needed: 3 of DVD-5  (4.700 Gb) (SS/SL), 2:00:00 each, 4896 kbit/s\n");

    r = RunPlanner(Base({"--split", "9700"}, "6:00:00"));
    EXPECT_EQ(r.Out, "Discs needed: no number of discs reaches 9700 kbit/s: the video rate "
                     "stops at 9608 kbit/s beside this audio and these subtitle streams\n");

    r = RunPlanner(Base({"--split", "4000", "--dvdrom", "4400"}, "24:00:00"));
    EXPECT_EQ(r.Out, "Discs needed: more than 99 of DVD-5  (4.700 Gb) (SS/SL); 99 discs of "
                     "0:14:33 reach 152 kbit/s, not 4000 kbit/s\n");

    r = RunPlanner(Base({"--compare", "--at-least", "4000"}));
    EXPECT_NE(r.Out.find(" 1  DVD-5  (4.700 Gb) (SS/SL)  "), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("4896 kbit/s  4,648,244,000 bytes  98.90%  Good Quality DVD\n"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("\nSmallest target reaching 4000 kbit/s: 10 \"DVD-R  (3.950 Gb)\", "
                         "4088 kbit/s\n"),
              std::string::npos)
        << r.Out;

    r = RunPlanner(Base({"--budget"}));
    EXPECT_NE(r.Out.find("Video                   4,406,400,000             2,151,563  "),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("MiB (2^20 bytes)"), std::string::npos);

    r = RunPlanner(Base({"--encoder", "ffmpeg"}));
    EXPECT_NE(
        r.Out.find(
            "\nffmpeg -i INPUT -target pal-dvd -aspect 4:3 -fps_mode cfr -b:v 4896k -minrate:v "
            "4896k -maxrate:v 4896k -bufsize:v 1835k -non_linear_quant 1 -qmax 28 "
            "-c:a ac3 -b:a 192k -ar 48000 -ac 1 "
            "-muxrate 10080k -packetsize 2048 -pass 2 -passlogfile vantrel-pass "
            "OUTPUT.mpg\n"),
        std::string::npos)
        << r.Out;
}

// The DVD-Video structure estimated from the format, beside the plan: after
// the budget's items, in the plan's table and in its JSON when the allowance
// is smaller than the need.
TEST(DiscOptions, StructureAgainstTheAllowance) {
    TRunResult r = RunPlanner(Base({"--budget"}));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("\nDVD-Video structure           Bytes  Sectors (2048 bytes)"),
              std::string::npos)
        << r.Out;
    // 12,000 packs of 2048 bytes over 7200 seconds, one for each 0.6 s of video.
    EXPECT_NE(r.Out.find("\nNavigation packs         24,576,000                12,000  "),
              std::string::npos)
        << r.Out;
    const std::string warning = "At 4896 kbit/s the DVD-Video structure needs about ";
    const std::size_t at = r.Out.find("\n" + warning);
    // The next search starts at this position, so the test cannot go on without it.
    ASSERT_NE(at, std::string::npos) << r.Out;
    // 1.50 % of the video and audio together: (4,406,400,000 + 172,800,000) * 0.015 = 68,688,000
    // bytes.
    EXPECT_NE(r.Out.find("; the allowance is 68.69 MB (1.50 %): raise Multiplex Overhead to ", at),
              std::string::npos)
        << r.Out;
    // The warning must be the last thing printed after the budget.
    EXPECT_TRUE(r.Out.ends_with(" % or the safety margin\n")) << r.Out;

    // The same warning in the plan's table and its JSON, the figures unchanged.
    const json plan = RunJson(Base({}));
    const json& structure = plan["DvdStructure"];
    EXPECT_TRUE(structure["Short"].get<bool>());
    // The warning only informs: rate and allowance stay what they are without it.
    EXPECT_EQ(plan["Bitrate"]["RecommendedKbps"], 4896);
    EXPECT_EQ(plan["Storage"]["MultiplexAllowanceBytes"], 68688000);
    r = RunPlanner(Base({}));
    // Table and JSON must carry the same sentence, so the text is taken from the JSON instead of
    // being written out again.
    EXPECT_NE(
        r.Out.find("\nWarning              " + structure["Warning"].get<std::string>() + "\n"),
        std::string::npos)
        << r.Out;
    // Raised as it says, the warning goes.
    const std::string raise = std::to_string(structure["RaiseToPercent"].get<double>());
    // The advised percentage goes back in as the setting and the disc is planned anew, so it has
    // to be enough for the rate that then results, not just for the one in the warning.
    EXPECT_EQ(RunJson(Base({"--multiplex", raise}))["DvdStructure"]["Warning"], nullptr);
    r = RunPlanner(Base({"--multiplex", raise}));
    EXPECT_EQ(r.Out.find("Warning"), std::string::npos) << r.Out;
    // Enough allowance gives false, with the object still there; a target without the structure
    // gives null in place of the object.
    EXPECT_EQ(RunJson(Base({"--multiplex", raise, "--budget"}))["DvdStructure"]["Short"], false);

    // CD-R targets carry no DVD-Video structure.
    EXPECT_EQ(RunJson({"--target", "CD-R (700", "--video", "75:00"})["DvdStructure"], nullptr);
}

TEST(DiscOptions, MultiplexIsKeptByTheCapacityTarget) {
    const std::vector<std::string> capacity = {"--capacity", "4700000000", "--video",
                                               "2:00:00",    "--audio",    "Dolby 2.0"};
    // A fresh run keeps no fraction: said on stderr, shown in the warning.
    TRunResult r = RunPlanner(capacity);
    // The missing allowance is a notice, not an error: the plan is still printed and the status
    // stays 0.
    EXPECT_EQ(r.Status, 0);
    EXPECT_NE(r.Err.find("vantrel-plan: the plan carries no multiplexing allowance"),
              std::string::npos)
        << r.Err;
    EXPECT_NE(r.Out.find("the allowance is 0.00 MB (0.00 %)"), std::string::npos) << r.Out;
    json j = RunJson(capacity);
    EXPECT_EQ(j["Storage"]["MultiplexFraction"], 0);
    // Kept as the rate to beat: the run with an allowance must come out below it.
    const double fresh = j["Bitrate"]["RecommendedKbps"];

    std::vector<std::string> given = capacity;
    given.insert(given.end(), {"--multiplex", "2.2"});
    r = RunPlanner(given);
    // Giving --multiplex removes the notice as well as the warning.
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out.find("Warning"), std::string::npos) << r.Out;
    j = RunJson(given);
    // The fraction a disc target sets from the same setting.
    const json disc = RunJson(Base({"--multiplex", "2.2"}));
    // Compared exactly, since both kinds of target should derive the fraction from the setting in
    // the same way.
    EXPECT_EQ(j["Storage"]["MultiplexFraction"], disc["Storage"]["MultiplexFraction"]);
    // 2.2 % as a fraction; DOUBLE_EQ allows for the last bits of the conversion.
    EXPECT_DOUBLE_EQ(j["Storage"]["MultiplexFraction"].get<double>(), 0.022);
    EXPECT_GT(j["Storage"]["MultiplexAllowanceBytes"].get<double>(), 0);
    // The capacity is fixed, so the bytes set aside for multiplexing come out of the video rate.
    EXPECT_LT(j["Bitrate"]["RecommendedKbps"].get<double>(), fresh);
}

TEST(DiscOptions, Errors) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {Base({"--at-least", "4000"}), 2, "--at-least requires --compare"},
        {Base({"--compare", "--budget"}), 2, "excludes"},
        {Base({"--vbr"}), 2, "--vbr requires --encoder"},
        {Base({"--split", "4000", "--tune-rate", "5000"}), 2, "excludes"},
        {Base({"--encoder", "x264"}), 2, "--encoder: \"x264\" is not an encoder known here"},
        {Base({"--encoder", "ffmpeg", "--tv", "secam"}), 2, "--tv: \"secam\" is neither"},
        {Base({"--encoder", "ffmpeg", "--aspect", "2.35:1"}), 2, "--aspect: \"2.35:1\" is neither"},
        {Base({"--split", "-5"}), 2, "--split: \"-5\" is below 0"},
        {{"--video", "1:00:00", "--split", "4000"}, 2, "--split: give the target"},
        {{"--target", "DVD-5", "--encoder", "ffmpeg"}, 1, "no fitted rate to encode at"},
        {Base({"--audio-codec", "ac3"}), 2, "--audio-codec requires --encoder"},
        {Base({"--encoder", "ffmpeg", "--audio-codec", "dts"}), 2,
         "--audio-codec: \"dts\" is none of ac3, mp2 and lpcm"},
        // The planned audio rate is never lowered in the encode.
        {Base({"--encoder", "ffmpeg", "--audio", "Dolby 2.1"}), 2,
         "--encoder: AC-3 (ac3) has no rate of 288 kbit/s, the planned audio rate; the nearest "
         "are 256 and 320 kbit/s"},
        {Base({"--encoder", "ffmpeg", "--audio", "448", "--audio-codec", "mp2"}), 2,
         "MPEG audio (mp2) has no rate of 448 kbit/s, the planned audio rate; its highest rate "
         "is 384 kbit/s"},
        {Base({"--encoder", "ffmpeg", "--audio", "0", "--audio-codec", "lpcm"}), 2,
         "--audio-codec: the plan has no audio to encode"},
    };
    for (const auto& c : cases) {
        const TRunResult r = RunPlanner(c.args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.Status, c.status);
        EXPECT_TRUE(r.Out.empty()) << r.Out;
        EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    }
}

} // namespace
} // namespace vantrel::plan
