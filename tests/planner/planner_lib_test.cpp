// The planner's pieces in-process: reading option values, and the JSON of
// whole command lines run through RunCommand.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/catalogues.h"
#include "engine/version.h"
#include "planner/command.h"
#include "planner/options.h"
#include "planner/parse.h"
#include "settings/inputs_table.h"

namespace vantrel::plan {
namespace {

using nlohmann::json;

TEST(ParseTime, FormsAndCarries) {
    struct Case {
        const char* text;
        int h, m, s;
        bool notice;
    };
    // One field is seconds, two are minutes and seconds, three start with hours. Overflowing
    // fields carry upwards: in 0:90:90 the 90 seconds become 1:30, which makes 91 minutes and so
    // 1:31:30. Hours beyond 24 are cut with a notice, while 24:59:59 passes untouched.
    const Case cases[] = {
        {"2:00:00", 2, 0, 0, false},     {"95:30", 1, 35, 30, false},
        {"5700", 1, 35, 0, false},       {"0:90:90", 1, 31, 30, false},
        {"24:59:59", 24, 59, 59, false}, {"25:00:00", 24, 0, 0, true},
        {"0", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TNotices notices;
        const THms t = ParseTime("--video", c.text, notices);
        EXPECT_EQ(t.Hours, c.h);
        EXPECT_EQ(t.Minutes, c.m);
        EXPECT_EQ(t.Seconds, c.s);
        EXPECT_EQ(notices.size(), c.notice ? 1u : 0u);
    }
    // These throw instead of being brought into range: no text, a fourth field, letters, a sign, a
    // fraction, an empty field, and ten digits, which are refused outright and not limited to 24
    // hours.
    for (const char* bad : {"", "1:2:3:4", "2:xx:00", "-5", "1.5", ":30", "1234567890"}) {
        SCOPED_TRACE(bad);
        TNotices notices;
        EXPECT_THROW(ParseTime("--video", bad, notices), TUsageError);
    }
}

TEST(ParseTime, MinutesAndSeconds) {
    TNotices notices;
    // A single field is seconds here too, so 90 carries to 1:30.
    const THms t = ParseMinutesSeconds("--motion", "90", notices);
    EXPECT_EQ(t.Minutes, 1);
    EXPECT_EQ(t.Seconds, 30);
    // The limit cuts the minutes and keeps the seconds, so the result may lie above 60 minutes:
    // 75:10 becomes 60:10.
    const THms capped = ParseMinutesSeconds("--motion", "75:10", notices);
    EXPECT_EQ(capped.Minutes, 60);
    EXPECT_EQ(capped.Seconds, 10);
    // The list is shared with the call for "90" above, so one entry also shows that the carry
    // raised no notice.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "--motion 75:10 has more than 60 minutes; using 60:10");
    // Hours have no place in this form, so a third field is an error even though ParseTime accepts
    // the same text.
    EXPECT_THROW(ParseMinutesSeconds("--motion", "1:00:00", notices), TUsageError);
}

TEST(Limits, BroughtIntoRangeAndToTheShownDecimals) {
    struct Case {
        double value, low, high;
        int decimals;
        double used;
        const char* notice; // empty: none
    };
    // Halves go up and not to the even neighbour: 2.5 becomes 3. Each changed value raises a
    // notice worded for its reason: out of range, too many decimals, or not whole. With -1 for the
    // decimals the value is not rounded.
    const Case cases[] = {
        {150, 0, 99, 0, 99, "--x 150 is outside 0 to 99; using 99"},
        {-3, 0, 99, 0, 0, "--x -3 is outside 0 to 99; using 0"},
        {1.234, 0, 15, 2, 1.23, "--x 1.234 has more than 2 decimals; using 1.23"},
        {1.235, 0, 15, 2, 1.24, "--x 1.235 has more than 2 decimals; using 1.24"},
        {2.5, 0, 99, 0, 3, "--x 2.5 is not a whole number; using 3"},
        {12.25, 0, 15, 2, 12.25, ""},
        {1000.75, 0, 1536, -1, 1000.75, ""}, // kept as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TNotices notices;
        // The second argument is the text quoted in the notice and the third is the number worked
        // on; here the text is made from the number.
        EXPECT_EQ(Limit("--x", ShortNumber(c.value), c.value, c.low, c.high, c.decimals, notices),
                  c.used);
        EXPECT_EQ(notices.empty() ? std::string() : notices.front(), c.notice);
    }
    TNotices notices;
    // LimitBelow has a lower bound and no upper one: -5 is raised to 0 with a notice and 1e12
    // passes without, which leaves one notice in the list.
    EXPECT_EQ(LimitBelow("--dvdrom", "-5", -5, 0, notices), 0);
    EXPECT_EQ(LimitBelow("--dvdrom", "1e12", 1e12, 0, notices), 1e12);
    EXPECT_EQ(notices.size(), 1u);
}

TEST(PickEntry, TargetsAndPresetsByAPieceOfTheirText) {
    // The texts are copied in catalogue order, so the index PickEntry returns is also the
    // catalogue's index, as the comparison with UserDefinedTarget requires.
    std::vector<std::string_view> targets;
    for (const TTargetEntry& e : TargetCatalogue) {
        targets.push_back(e.Text);
    }
    std::vector<std::string_view> presets;
    for (const TAudioEntry& e : AudioCatalogue) {
        presets.push_back(e.Text);
    }
    struct Case {
        const std::vector<std::string_view>* entries;
        const char* piece;
        int index; // -1: a usage error
    };
    // A piece must lead to a single entry. One found in several is refused and not settled by
    // taking the first, unless it is the whole text of an entry. A piece of blanks alone is
    // refused as well.
    const Case cases[] = {
        {&targets, "DVD-5", 1},
        {&targets, "dvd-5 (4.700", 1}, // runs of blanks and letter case ignored
        {&targets, "cd-r (700", 14},
        {&targets, "User", UserDefinedTarget},
        {&targets, "1 VOB", 40}, // the whole text wins over "1 VOB" inside others
        {&targets, "DVD-R", -1}, // several
        {&targets, "Blu-ray", -1},
        {&targets, "  ", -1},
        {&presets, "Dolby 5.1", 10},
        {&presets, "pcm", 12},
        {&presets, "Stereo", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        if (c.index < 0) {
            EXPECT_THROW(PickEntry("--x", c.piece, *c.entries, "entry"), TUsageError);
        } else {
            EXPECT_EQ(PickEntry("--x", c.piece, *c.entries, "entry"), c.index);
        }
    }
}

TEST(ParseNumber, AcceptsOnlyWholeFiniteNumbers) {
    EXPECT_EQ(ParseNumber("--x", "4.7e9"), 4.7e9);
    EXPECT_EQ(ParseNumber("--x", "+192"), 192);
    EXPECT_EQ(ParseNumber("--x", ".5"), 0.5);
    for (const char* bad : {"", "many", "1e400", "nan", "inf", "12abc", "--5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseNumber("--x", bad), TUsageError);
    }
    EXPECT_THROW(ParseWhole("--x", "2.5"), TUsageError);

    // The output's decimal character reads as the point, beside the point.
    const struct {
        const char* text;
        const char* decimal;
        double value; // NaN: a usage error
    } decimals[] = {
        {"2,08", ",", 2.08}, {"1.5", ",", 1.5},      {"2,08", ".", NAN},
        {"1,5,0", ",", NAN}, {"1,5", "\u066b", NAN}, {"1\u066b5", "\u066b", 1.5},
    };
    for (const auto& c : decimals) {
        SCOPED_TRACE(std::string(c.text) + " with " + c.decimal);
        if (std::isnan(c.value)) {
            EXPECT_THROW(ParseNumber("--x", c.text, c.decimal), TUsageError);
        } else {
            EXPECT_EQ(ParseNumber("--x", c.text, c.decimal), c.value);
        }
    }
}

// The inputs table names the planner's options: the request looks them up
// by the table's names.
TEST(InputsTable, EveryOptionIsThePlanners) {
    TCommandLine cmd;
    for (const settings::TInput& input : settings::InputsTable) {
        SCOPED_TRACE(input.Name);
        if (!input.Option.empty()) {
            EXPECT_NE(cmd.App.get_option_no_throw(std::string(input.Option)), nullptr);
        }
    }
}

// Runs the whole planner in-process with the C separators and returns its JSON.
json PlanJson(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(Program));
    args.insert(args.end(), {"--separators", ".,", "--json"});
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    if (status != 0 && status != NoFitStatus) {
        ADD_FAILURE() << "status " << status << ": " << err.str();
        return json();
    }
    // A plan that fits nothing is printed all the same, under its own status.
    json plan = json::parse(out.str());
    EXPECT_EQ(status, plan["Outcome"] == "Fitted" ? 0 : NoFitStatus) << plan["Outcome"];
    return plan;
}

const std::vector<std::string> MainExample = {"--target", "DVD-5",   "--video",
                                              "2:00:00",  "--audio", "192"};

// The first list is a copy, so MainExample can serve as the base of many cases without being
// changed.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// One row: a command line, and JSON pointers with the values they must hold.
struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    // The pointer is a JSON pointer such as "/Storage/UsageBytes". A case lists the members it
    // cares about; the others are not checked.
    std::vector<std::pair<const char*, json>> expected;
};

void CheckJson(const std::vector<JsonCase>& cases) {
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const json j = PlanJson(c.args);
        for (const auto& [pointer, value] : c.expected) {
            SCOPED_TRACE(pointer);
            // A path that is missing gives the default text, which no case expects. Expecting
            // nullptr therefore demands a member that is there and null. The library compares
            // whole and floating numbers by value, so 4896 equals 4896.0.
            EXPECT_EQ(j.value(json::json_pointer(pointer), json("<missing>")), value);
        }
    }
}

// A name or separator that is not UTF-8 is printed with U+FFFD for the
// bytes that are not, in every JSON answer, rather than failing the plan.
TEST(PlannerJson, TextThatIsNotUtf8IsShownReplaced) {
    const std::string replaced = "\xef\xbf\xbd";
    const struct {
        std::vector<std::string> args;
        const char* pointer;
        std::string shown;
    } cases[] = {
        {{"--separators", ",\xff"}, "/Separators/Group", replaced},
        // A name keeps its other bytes readable, as the terminal shows it.
        {{"--encoder", "ffmpeg", "--input", "caf\xe9.mkv"}, "/Passes/0/3", "caf\\xe9.mkv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        std::vector<std::string> args =
            With({std::string(Program), "--target", "1", "--video", "1:00:00", "--json"}, c.args);
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunCommand(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
        EXPECT_EQ(json::parse(out.str()).at(json::json_pointer(c.pointer)), c.shown);
    }
}

TEST(PlannerJson, MainExampleHoldsEveryFigureAndText) {
    const std::string caption = "Vantrel - Version " + std::string(Version) +
                                ".            (1 Kilobit = 1000 bits)"
                                "            Bitrates are Byte-Aligned.";
    CheckJson(
        {{"main example",
          MainExample,
          {{"/Format", 2},
           {"/Outcome", "Fitted"},
           {"/Bitrate/RecommendedKbps", 4896},
           {"/Bitrate/WorkingKbps", 4897.604444444444},
           {"/Storage/ReserveFraction", 0.01},
           {"/Storage/MultiplexFraction", 0.015},
           {"/Storage/PredictedUsageBytes", 4695244000.0},
           // The usage box's figure: without the reserve.
           {"/Storage/UsageBytes", 4648244000.0},
           {"/Storage/UsagePercent", 98.8988085106383},
           {"/Storage/NonVideoBytes", 220156000.0},
           {"/Storage/VideoSpaceBytes", 4479844000.0},
           {"/Bitrate/CeilingKbps", 9608},
           {"/Storage/VideoBytes", 4406400000.0},
           {"/Bitrate/VbrRangeKbps", {{"Minimum", 2936}, {"Maximum", 8568}}},
           {"/SubtitleStreams/Raised", false},
           {"/Controls/Form1/Caption", caption},
           {"/Controls/SEdit1/Text", "4,700,000,000 bytes "},
           {"/Controls/SEdit1/Hint",
            "4,589,844 Kbytes \r\n4,482 Mbytes\r\n4.38 Gbytes\r\n(4.7 Gb)"},
           {"/Controls/SEdit3/Text", "172,800,000 bytes "},
           {"/Controls/StaticText1/Text", "47,000,000 bytes "},
           {"/Controls/PULabel/Text", "Predicted Usage (98.90%):"},
           {"/Controls/SEdit4/Text", "4,648,244,000 bytes "},
           {"/Controls/SEdit4/Colour", "Black"},
           {"/Controls/SEdit4/Hint",
            "4,539,301 Kbytes \r\n4,433 Mbytes\r\n4.33 Gbytes\r\n(4.64 Gb)\r\n"
            "\r\nIncludes an allowance of 65 Mbytes for Multiplexing Overhead."},
           {"/Controls/SEdit5/Text", "4,406,400,000 bytes "},
           {"/Controls/ConstantBitrate", {{"Value", 4896}, {"Enabled", true}, {"Colour", "Lime"}}},
           {"/Controls/MinimumBitrate/Value", 2936},
           {"/Controls/MaximumBitrate/Colour", nullptr},
           {"/Controls/Gauge1/Text", "49%"},
           {"/Controls/Gauge1/Colour", "MoneyGreen"},
           {"/Inputs/AudioText", "192 Kb/s - Dolby 1.0"},
           {"/Inputs/AudioPreset", 6}}}});
}

TEST(PlannerJson, EveryOutcome) {
    // Without video the usage is audio plus 356,000 bytes, with no multiplexing: 172,800,000 gives
    // 173,156,000, and PCM at 1536 kbit/s gives 1,382,756,000. The count that is too large shares
    // the outcome TimeFault with the zero video time; TooLargeToCount tells the two apart.
    CheckJson({
        {"no target",
         {"--video", "2:00:00"},
         {{"/Outcome", "NoTarget"},
          {"/Controls/PULabel/Text", nullptr},
          {"/Bitrate/VbrRangeKbps", nullptr},
          {"/Storage/UsageBytes", nullptr},
          {"/Storage/UsagePercent", nullptr}}},
        {"zero video time",
         {"--target", "DVD-5", "--audio", "192", "--audio-time", "2:00:00"},
         {{"/Outcome", "TimeFault"},
          {"/Controls/PULabel/Text", "Predicted Usage:"},
          {"/Controls/SEdit4/Text", "173,156,000 bytes "},
          // Counted, but the label shows no percentage.
          {"/Storage/UsageBytes", 173156000.0},
          {"/Storage/UsagePercent", nullptr},
          {"/Bitrate/VbrRangeKbps", nullptr}}},
        {"CD-R with PCM audio",
         {"--target", "CD-R (650", "--video", "2:00:00", "--audio", "PCM"},
         {{"/Outcome", "NoFit"},
          {"/Controls/PULabel/Text", "Predicted Usage (202.88%):"},
          {"/Controls/SEdit4/Text", "1,382,756,000 bytes "},
          {"/Controls/SEdit4/Colour", "Red"},
          {"/Controls/ConstantBitrate/Enabled", false},
          {"/Controls/TunerBtn/Enabled", false},
          {"/Bitrate/VbrRangeKbps", nullptr}}},
        {"DVD-ROM data too large to count",
         With(MainExample, {"--dvdrom", "10000000000000000"}),
         {{"/Outcome", "TimeFault"},
          {"/TooLargeToCount", true},
          {"/Storage/UsageBytes", nullptr},
          {"/Storage/UsagePercent", nullptr},
          {"/Controls/SEdit4/Colour", "Red"}}},
    });
}

TEST(PlannerJson, InputsGoThroughTheWindowsRules) {
    CheckJson({
        {"subtitles raise the stream count",
         With(MainExample, {"--subtitles", "10"}),
         {{"/SubtitleStreams/Raised", true},
          {"/Inputs/SubtitleStreams", 1},
          {"/Controls/SubtitleStreamCount/Value", 1},
          {"/Bitrate/CeilingKbps", 9544}}},
        {"slides without a duration take 1 s",
         With(MainExample, {"--slides", "10"}),
         {{"/Inputs/SlideSeconds", 1}, {"/Storage/SlideBytes", 1040960}}},
        {"the slide count comes first",
         With(MainExample, {"--slide-duration", "255", "--slides", "10"}),
         {{"/Storage/SlideBytes", 1028960}}},
        {"a preset sets the rate",
         {"--target", "DVD-5", "--audio", "dolby 5.1"},
         {{"/Inputs/AudioKbps", 448},
          {"/Inputs/AudioText", "448 Kb/s - Dolby 5.1"},
          {"/Inputs/AudioPreset", 10}}},
        // A typed rate that is a preset's rate is that preset; another
        // rate is typed over the text the target left, as in the window.
        {"a preset's rate is the preset",
         {"--target", "DVD-5", "--audio", "448"},
         {{"/Inputs/AudioKbps", 448},
          {"/Inputs/AudioText", "448 Kb/s - Dolby 5.1"},
          {"/Inputs/AudioPreset", 10}}},
        {"a rate no preset has",
         {"--target", "DVD-5", "--audio", "256"},
         {{"/Inputs/AudioKbps", 256},
          {"/Inputs/AudioText", "256 Kb/s - No audio"},
          {"/Inputs/AudioPreset", -1}}},
        {"AC-3 names the Dolby presets",
         {"--target", "DVD-5", "--audio", "AC-3 2.0"},
         {{"/Inputs/AudioText", "224 Kb/s - Dolby 2.0"}, {"/Inputs/AudioPreset", 7}}},
        {"ac3 likewise",
         {"--target", "DVD-5", "--audio", "ac3 5.1"},
         {{"/Inputs/AudioText", "448 Kb/s - Dolby 5.1"}}},
        {"the audio time given apart",
         {"--target", "DVD-5", "--video", "95:30", "--audio-time", "3600"},
         {{"/Time/VideoSeconds", 5730}, {"/Time/AudioSeconds", 3600}}},
        {"a user-defined capacity with a quality index",
         {"--capacity", "3150000000", "--video", "1:00:00", "--quality-index", "6800"},
         {{"/Target/Index", 44},
          {"/Inputs/TitleSets", 0},
          {"/Controls/Gauge1/MaxValue", 6800},
          {"/Controls/Gauge1/Text", "100%"},
          {"/Controls/DiskSizeCalculatorBtn/Enabled", true}}},
    });
}

// Two target texts were once misspelt; a script or batch line that names
// them so still picks them, by the whole text or a piece of it.
TEST(PlannerJson, FormerTargetSpellingsStillPick) {
    CheckJson({
        {"the whole former text",
         {"--target", "One Thousannd Five Hundred Million Bytes", "--video", "1:00:00"},
         {{"/Target/Index", 34}, {"/Target/Name", "One Thousand Five Hundred Million Bytes"}}},
        {"a piece of it",
         {"--target", "two thosand", "--video", "1:00:00"},
         {{"/Target/Index", 35}, {"/Target/Name", "Two Thousand Million Bytes"}}},
        {"the current text",
         {"--target", "Two Thousand Million", "--video", "1:00:00"},
         {{"/Target/Index", 35}}},
    });
}

TEST(PlannerJson, FineTuneFigures) {
    CheckJson({
        {"a rate",
         With(MainExample, {"--tune-rate", "4952"}),
         {{"/FineTune/RateKbps", 4952},
          {"/FineTune/VideoBytes", 4456800000.0},
          {"/FineTune/VideoKiB", 4352344},
          {"/FineTune/VideoMiB", 4250},
          // With its multiplexing, beyond the video space but inside the reserve.
          {"/FineTune/VideoColour", "Yellow"},
          {"/FineTune/Title",
           "Usage: (99.99%) = 4,699,400,000 bytes with 600,000 free. Using Reserve!"},
          {"/FineTune/UsageBytes", 4699400000.0}}},
        {"a size",
         With(MainExample, {"--tune-bytes", "4400000000"}),
         {{"/FineTune/RateBoxKbps", 4888}, {"/FineTune/VideoMiB", 4196}}},
        {"nothing fitted",
         {"--target", "12", "--video", "2:00:00", "--audio", "1536", "--tune-rate", "500"},
         {{"/FineTune", nullptr}}},
    });
}

TEST(PlannerJson, SettingsFileIsRestoredThroughTheControls) {
    const std::string path = ::testing::TempDir() + "vantrel_plan_lib_settings.dat";
    {
        // The inner block closes the stream, so the text is on disk before the planner opens the
        // file.
        std::ofstream file(path);
        // The value under [Other] must not count, and "TRUE" is read whatever its case. Values
        // meet the same limits as typed ones: 1.234 becomes 1.23 and 300 becomes 255. "lots" is no
        // number, so the default of 1.5 stays. The separate rate of 456 replaces the 448 inside
        // the preset's text and keeps its name.
        file << "[Other]\nWordAlign_Checked=False\n"
                "[Default]\r\nFormVersion=0\r\nWordAlign_Checked=TRUE\r\n"
                "KilobitSize_ItemIndex=1\r\nDefaultSafetyFactor_Value=1.234\r\n"
                "DefaultMenuCount_Value=300\r\nMultiplexOverhead_Value=lots\r\n"
                "AudioBitRate_Text=448 Kb/s - Dolby 5.1\r\nAudioKBR_Value=456\r\n";
    }
    CheckJson({
        {"read through the limits",
         {"--settings", path, "--target", "DVD-5", "--video", "2:00:00"},
         {{"/Settings/WordAlign", true},
          {"/Settings/KilobitSize", 1},
          {"/Settings/DefaultSafetyFactor", 1.23},
          {"/Settings/DefaultMenuCount", 255},
          {"/Settings/MultiplexOverhead", 1.5},
          {"/Settings/AudioBitRate", "456 Kb/s - Dolby 5.1"},
          {"/Inputs/AudioKbps", 456},
          {"/Bitrate/StepBits", 16}}},
        {"options override the file",
         {"--settings", path, "--kilobit", "1000", "--target", "DVD-5"},
         {{"/Bitrate/BitsPerKilobit", 1000}}},
    });
    {
        // Opening the file again empties it, so nothing of the first settings is left for the next
        // case.
        std::ofstream file(path);
        file << "[Default]\nFormVersion=-1\nWordAlign_Checked=True\n";
    }
    // The file asks for word alignment, so false here shows that its values were passed over, and
    // the run still succeeds.
    CheckJson({{"a negative form version restores nothing",
                {"--settings", path, "--target", "DVD-5"},
                {{"/Settings/WordAlign", false}}}});
    std::remove(path.c_str());
}

} // namespace
} // namespace vantrel::plan
