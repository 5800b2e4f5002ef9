// Runs the vantrel-plan program and checks what it prints and returns.

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/budget.h"

extern char** environ;

namespace {

using nlohmann::json;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the planner with the given arguments; extraEnv entries ("NAME=value")
// replace or add to the test's environment.
RunResult RunPlanner(const std::vector<std::string>& args,
                     const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> argStore{VANTREL_PLAN_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& extra : extraEnv) {
            replaced |= entry.substr(0, entry.find('=')) == extra.substr(0, extra.find('='));
        }
        if (!replaced) {
            envStore.push_back(entry);
        }
    }
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);

    RunResult result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            std::array<char, 4096> buf;
            const ssize_t n = read(fds[i].fd, buf.data(), buf.size());
            if (n > 0) {
                sinks[i]->append(buf.data(), static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

json RunJson(std::vector<std::string> args) {
    args.push_back("--json");
    const RunResult r = RunPlanner(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

const std::vector<std::string> MainExample = {"--target", "DVD-5",   "--video",
                                              "2:00:00",  "--audio", "192"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(PlannerTest, MainExampleRecommends4896) {
    const RunResult r = RunPlanner(MainExample, {"LC_ALL=C"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Recommended bitrate  4896 kbit/s\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VBR min/avg/max      2936 / 4896 / 8568 kbit/s\n"), std::string::npos);
    // The C locale has no grouping character; "," keeps long counts readable.
    EXPECT_NE(r.out.find("Predicted usage      4,648,244,000 bytes (98.90%)\n"), std::string::npos);
    EXPECT_NE(r.out.find("Safety reserve       47,000,000 bytes"), std::string::npos);
}

TEST(PlannerTest, JsonHoldsTheExactFiguresAndTexts) {
    const json j = RunJson(With(MainExample, {"--separators", ".,"}));

    // The same project computed here: every double must read back unchanged.
    vantrel::TProjectInputs in;
    vantrel::TCalcSettings set;
    vantrel::TCalcState st;
    st.Capacity = 4700000000.0;
    st.MultiplexFraction = 0.015;
    in.VTSCount = 1;
    in.MenuCount = 1;
    in.AudioKBR = 192;
    in.VideoTimeHours = in.AudioTimeHours = 2;
    in.SafetyFactor = 1;
    vantrel::ApplySafetyFactor(in, st);
    const vantrel::TBudgetResult expected = vantrel::RecalculateBudget(in, set, st);

    EXPECT_EQ(j["Outcome"], "Fitted");
    const json& s = j["State"];
    EXPECT_EQ(s["VideoBitrate"].get<double>(), st.VideoBitrate);
    EXPECT_EQ(s["SafetyFraction"].get<double>(), st.SafetyFraction);
    EXPECT_EQ(s["MultiplexFraction"].get<double>(), st.MultiplexFraction);
    EXPECT_EQ(s["RecommendedBitrate"].get<double>(), 4896);
    EXPECT_EQ(s["PredictedUsage"].get<double>(), 4695244000.0);
    EXPECT_EQ(s["NonVideoStorage"].get<double>(), 220156000.0);
    EXPECT_EQ(s["VideoSpace"].get<double>(), 4479844000.0);
    EXPECT_EQ(s["MaxVideoBitrate"].get<double>(), 9608);
    EXPECT_EQ(s.size(), 23u);
    EXPECT_EQ(j["MultiplexAllowance"].get<double>(), expected.MultiplexAllowance);
    EXPECT_EQ(j["RecommendedVideoBytes"].get<double>(), 4406400000.0);
    EXPECT_EQ(j["VbrRange"]["Minimum"].get<double>(), 2936);
    EXPECT_EQ(j["VbrRange"]["Maximum"].get<double>(), 8568);
    EXPECT_EQ(j["SubtitleStreamCountRaised"], false);

    const json& t = j["Texts"];
    EXPECT_EQ(t["Caption"], "Vantrel - Version 1.1.0.            (1 Kilobit = 1000 bits)"
                            "            Bitrates are Byte-Aligned.");
    EXPECT_EQ(t["SEdit1Text"], "4,700,000,000 bytes ");
    EXPECT_EQ(t["SEdit1Hint"], "4,589,844 Kbytes \r\n4,482 Mbytes\r\n4.38 Gbytes\r\n(4.7 Gb)");
    EXPECT_EQ(t["SEdit3Text"], "172,800,000 bytes ");
    EXPECT_EQ(t["StaticText1Text"], "47,000,000 bytes ");
    EXPECT_EQ(t["PULabel"], "Predicted Usage (98.90%):");
    EXPECT_EQ(t["SEdit4Text"], "4,648,244,000 bytes ");
    EXPECT_EQ(t["SEdit4Colour"], "Black");
    EXPECT_EQ(t["SEdit4Hint"], "4,539,301 Kbytes \r\n4,433 Mbytes\r\n4.33 Gbytes\r\n(4.64 Gb)\r\n"
                               "\r\nIncludes an allowance of 65 Mbytes for Multiplexing Overhead.");
    EXPECT_EQ(t["SEdit5Text"], "4,406,400,000 bytes ");
    EXPECT_EQ(t["ConstantBitrate"], (json{{"Value", 4896}, {"Enabled", true}, {"Colour", "Lime"}}));
    EXPECT_EQ(t["MinimumBitrate"]["Value"], 2936);
    EXPECT_EQ(t["MaximumBitrate"]["Colour"], nullptr);
    EXPECT_EQ(t["GaugeText"], "49%");
    EXPECT_EQ(t["GaugeColour"], "MoneyGreen");
    EXPECT_EQ(j["Inputs"]["AudioBitRateText"], "192 Kb/s - No audio");
}

TEST(PlannerTest, DoublesArePrintedInTheirShortestForm) {
    const RunResult r = RunPlanner(With(MainExample, {"--json"}));
    EXPECT_NE(r.out.find("\"SafetyFraction\": 0.01,"), std::string::npos);
    EXPECT_NE(r.out.find("\"VideoBitrate\": 4897.604444444444,"), std::string::npos);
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

TEST(PlannerTest, EveryOutcome) {
    struct Case {
        std::vector<std::string> args;
        std::string outcome;
        json puLabel;
        json usageText;
    };
    const std::vector<Case> cases = {
        {{"--video", "2:00:00"}, "NoTarget", nullptr, nullptr},
        {{"--target", "DVD-5", "--audio", "192", "--audio-time", "2:00:00"},
         "TimeFault",
         "Predicted Usage:",
         "173,156,000 bytes "},
        {{"--target", "CD-R (650", "--video", "2:00:00", "--audio", "PCM"},
         "NoFit",
         "Predicted Usage (202.88%):",
         "1,382,756,000 bytes "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const json j = RunJson(With(c.args, {"--separators", ".,"}));
        EXPECT_EQ(j["Outcome"], c.outcome);
        EXPECT_EQ(j["Texts"]["PULabel"], c.puLabel);
        EXPECT_EQ(j["Texts"]["SEdit4Text"], c.usageText);
        EXPECT_EQ(j["VbrRange"], nullptr);
    }
    const json noFit = RunJson({"--target", "CD-R (650", "--video", "2:00:00", "--audio", "PCM"});
    EXPECT_EQ(noFit["Texts"]["SEdit4Colour"], "Red");
    EXPECT_EQ(noFit["Texts"]["ConstantBitrate"]["Enabled"], false);
    EXPECT_EQ(noFit["Texts"]["TunerBtnEnabled"], false);
}

TEST(PlannerTest, ValuesBeyondTheLimitsAreBroughtIntoThemWithANote) {
    const RunResult r = RunPlanner(
        With(MainExample, {"--vts", "150", "--safety", "1.234", "--dvdrom", "-5", "--json"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("vantrel-plan: --vts 150 is outside 0 to 99; using 99\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("--safety 1.234 has more than 2 decimals; using 1.23\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("--dvdrom -5 is below 0; using 0\n"), std::string::npos);
    const json j = json::parse(r.out);
    EXPECT_EQ(j["Inputs"]["VTSCount"], 99);
    EXPECT_EQ(j["Inputs"]["SafetyFactor"].get<double>(), 1.23);
    EXPECT_EQ(j["State"]["SafetyFraction"].get<double>(), 0.0123);
    EXPECT_EQ(j["Inputs"]["DVDRomData"].get<double>(), 0);
}

TEST(PlannerTest, InputsGoThroughTheWindowsRules) {
    // Subtitles without a stream raise the count, and the plan is redone with it.
    json j = RunJson(With(MainExample, {"--subtitles", "10"}));
    EXPECT_EQ(j["SubtitleStreamCountRaised"], true);
    EXPECT_EQ(j["Inputs"]["SubtitleStreamCount"], 1);
    EXPECT_EQ(j["Texts"]["SubtitleStreamCount"], 1);
    EXPECT_EQ(j["State"]["MaxVideoBitrate"].get<double>(), 9544);

    // The slide count comes first; a count without a duration takes 1 s.
    j = RunJson(With(MainExample, {"--slides", "10"}));
    EXPECT_EQ(j["Inputs"]["SlideDuration"], 1);
    EXPECT_EQ(j["State"]["SlideStorage"].get<double>(), 1040960);
    j = RunJson(With(MainExample, {"--slide-duration", "255", "--slides", "10"}));
    EXPECT_EQ(j["State"]["SlideStorage"].get<double>(), 1028960);
    j = RunJson(With(MainExample, {"--slide-duration", "7"}));
    EXPECT_EQ(j["Inputs"]["SlideDuration"], 7);
    EXPECT_EQ(j["State"]["SlideStorage"].get<double>(), 0);

    // A preset sets the rate; a typed rate rewrites the preset's number.
    j = RunJson({"--target", "DVD-5", "--audio", "dolby 5.1"});
    EXPECT_EQ(j["Inputs"]["AudioKBR"].get<double>(), 448);
    EXPECT_EQ(j["Inputs"]["AudioBitRateText"], "448 Kb/s - Dolby 5.1");
    EXPECT_EQ(j["Inputs"]["AudioBitRate"], 10);

    // The audio time follows the video time unless given.
    j = RunJson({"--target", "DVD-5", "--video", "95:30", "--audio-time", "3600"});
    EXPECT_EQ(j["State"]["VideoSeconds"].get<double>(), 5730);
    EXPECT_EQ(j["State"]["AudioSeconds"].get<double>(), 3600);

    // A group O target carries no disc defaults and the user-defined capacity.
    j = RunJson({"--capacity", "3150000000", "--video", "1:00:00", "--quality-index", "6800"});
    EXPECT_EQ(j["Inputs"]["DiscType"], 44);
    EXPECT_EQ(j["Inputs"]["VTSCount"], 0);
    EXPECT_EQ(j["Texts"]["GaugeMaxValue"], 6800);
    EXPECT_EQ(j["Texts"]["GaugeText"], "100%");
    EXPECT_EQ(j["Texts"]["DiskSizeCalculatorBtnEnabled"], true);
}

TEST(PlannerTest, FineTuneFigures) {
    json j = RunJson(With(MainExample, {"--tune-rate", "5000", "--separators", ".,"}));
    const json& f = j["FineTune"];
    EXPECT_EQ(f["ConstantRate"], 5000);
    EXPECT_EQ(f["VideoBytes"].get<double>(), 4500000000.0);
    EXPECT_EQ(f["VideoKBytes"].get<double>(), 4394531);
    EXPECT_EQ(f["VideoMBytes"].get<double>(), 4292);
    // Beyond the video space but inside the reserve.
    EXPECT_EQ(f["StorageColour"], "Yellow");
    EXPECT_EQ(f["Title"],
              "Usage: (100.92%) = 4,743,248,000 bytes with -43,248,000 free. Using Reserve!");
    EXPECT_EQ(j["State"]["TunerUsage"].get<double>(), 4743248000.0);

    j = RunJson(With(MainExample, {"--tune-bytes", "4400000000"}));
    EXPECT_EQ(j["FineTune"]["RateBox"].get<double>(), 4888);
    EXPECT_EQ(j["FineTune"]["VideoMBytes"].get<double>(), 4196);

    // No fitted rate: nothing to fine-tune, said on stderr.
    const RunResult r = RunPlanner({"--target", "12", "--video", "2:00:00", "--audio", "1536",
                                    "--tune-rate", "500", "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("--tune-rate: the plan has no fitted rate"), std::string::npos);
    EXPECT_EQ(json::parse(r.out)["FineTune"], nullptr);
}

TEST(PlannerTest, SettingsFileIsRestoredThroughTheControls) {
    const std::string path = ::testing::TempDir() + "vantrel_plan_settings.dat";
    {
        std::ofstream file(path);
        file << "[Other]\nWordAlign_Checked=False\n"
                "[Default]\r\nFormVersion=0\r\nWordAlign_Checked=TRUE\r\n"
                "KilobitSize_ItemIndex=1\r\nDefaultSafetyFactor_Value=1.234\r\n"
                "DefaultMenuCount_Value=300\r\nMultiplexOverhead_Value=lots\r\n"
                "AudioBitRate_Text=448 Kb/s - Dolby 5.1\r\nAudioKBR_Value=456\r\n";
    }
    json j = RunJson({"--settings", path, "--target", "DVD-5", "--video", "2:00:00"});
    EXPECT_EQ(j["Settings"]["WordAlign"], true);
    EXPECT_EQ(j["Settings"]["KilobitSize"], 1);
    EXPECT_EQ(j["Settings"]["DefaultSafetyFactor"].get<double>(), 1.23);
    EXPECT_EQ(j["Settings"]["DefaultMenuCount"], 255);
    EXPECT_EQ(j["Settings"]["MultiplexOverhead"].get<double>(), 1.5);
    EXPECT_EQ(j["Settings"]["AudioBitRate"], "456 Kb/s - Dolby 5.1");
    EXPECT_EQ(j["Inputs"]["AudioKBR"].get<double>(), 456);
    EXPECT_EQ(j["State"]["BitrateStep"].get<double>(), 16);

    // Options override the file.
    j = RunJson({"--settings", path, "--kilobit", "1000", "--target", "DVD-5"});
    EXPECT_EQ(j["State"]["BitsPerKilobit"].get<double>(), 1000);

    {
        std::ofstream file(path);
        file << "[Default]\nFormVersion=-1\nWordAlign_Checked=True\n";
    }
    j = RunJson({"--settings", path, "--target", "DVD-5"});
    EXPECT_EQ(j["Settings"]["WordAlign"], false);
    std::remove(path.c_str());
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
        const std::size_t at = r.out.find("\n  " + option + " ");
        ASSERT_NE(at, std::string::npos);
        const std::size_t next = r.out.find("\n  --", at + 1);
        EXPECT_NE(r.out.substr(at, next - at).find("e.g. " + option), std::string::npos);
    }
}

TEST(PlannerTest, VersionLine) {
    const RunResult r = RunPlanner({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vantrel-plan 1.1.0\n");
}

} // namespace
