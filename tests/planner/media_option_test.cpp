// vantrel-plan with media files: --media for the video time, --encoded for
// the check of encoded files, and the files it refuses.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/disc_plans.h"
#include "planner/command.h"
#include "planner/media.h"
#include "tests/planner/run_planner.h"
#include "tests/probe/hostile_media.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using TRun = vantrel::plan::testing::TPlannerRun;

// Runs the planner in the C locale.
TRun Plan(const std::vector<std::string>& args) {
    // Pinning the locale keeps the expected texts, such as "110,592 bytes" or the loader's
    // messages, independent of the settings of whoever runs the tests.
    return vantrel::plan::testing::RunPlanner(args, {"LC_ALL=C"});
}

TEST(MediaOption, VideoTimeBeyondTheHoursFieldIsLimitedWithANotice) {
    using vantrel::probe::TMediaInfo;
    TMediaInfo first;
    first.DurationMicros = 20LL * 3600 * 1000000;
    TMediaInfo second;
    second.DurationMicros = (5LL * 3600 + 60) * 1000000 + 1; // a microsecond past 5:01:00
    vantrel::plan::TNotices notices;
    const vantrel::THms t = vantrel::plan::MediaVideoTime("--media", {first, second}, notices);
    EXPECT_EQ(t.Hours, 24);
    EXPECT_EQ(t.Minutes, 1);
    EXPECT_EQ(t.Seconds, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "--media 25:01:01 has more than 24 hours; using 24:01:01");
}

// Sizes that together pass what a plan counts exactly (sparse files can
// claim exbibytes) are refused rather than overflowing the check.
TEST(EncodedOption, FilesBeyondWhatAPlanCountsAreRefused) {
    using vantrel::probe::TMediaInfo;
    const std::int64_t half = vantrel::MaxEncodedBytes / 2;
    const std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::vector<std::int64_t> sizes;
        bool refused;
    } cases[] = {
        {{half, half}, false},
        {{half, half, 1}, true},
        {{most}, true},
        {{most, most}, true},
        {{1, vantrel::MaxEncodedBytes}, true},
    };
    for (const auto& c : cases) {
        std::vector<TMediaInfo> files;
        for (const std::int64_t size : c.sizes) {
            TMediaInfo f;
            f.Size = size;
            files.push_back(f);
        }
        if (!c.refused) {
            EXPECT_EQ(vantrel::plan::EncodedFiles(files).size(), c.sizes.size());
            continue;
        }
        try {
            vantrel::plan::EncodedFiles(files);
            ADD_FAILURE() << c.sizes.size() << " files not refused";
        } catch (const vantrel::plan::TUsageError& e) {
            EXPECT_STREQ(e.what(), "--encoded: the files hold more than 9007199254740992 bytes "
                                   "together, more than a plan counts");
        }
    }
}

#ifdef VANTREL_TEST_MEDIA

const fs::path Media = VANTREL_TEST_MEDIA;

std::string M(const char* name) {
    return (Media / name).string();
}

TEST(MediaOption, SumOfRunningTimesIsTheVideoTimeRoundedUp) {
    const TRun r = Plan({"--target", "DVD-5", "--media", M("three.mkv"), M("long.mp4"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const json j = json::parse(r.out);
    // 3.0 s and 61.5 s make 64.5 s: the disc must hold 0:01:05.
    EXPECT_EQ(j["Inputs"]["VideoTimeMinutes"], 1);
    EXPECT_EQ(j["Inputs"]["VideoTimeSeconds"], 5);
    // No --audio-time is given, so the audio time follows the rounded video time.
    EXPECT_EQ(j["Inputs"]["AudioTimeSeconds"], 5);
    EXPECT_EQ(j["Time"]["VideoSeconds"], 65);
    ASSERT_EQ(j["Media"].size(), 2u);
    // The list of files keeps the running times as they were read, with their fractions; the
    // rounding shows in the planned time.
    EXPECT_EQ(j["Media"][0]["Duration"], 3.0);
    EXPECT_EQ(j["Media"][1]["Duration"], 61.5);
    EXPECT_EQ(j["Media"][1]["Streams"][0]["Kind"], "video");
    EXPECT_EQ(j["Media"][1]["Size"], fs::file_size(Media / "long.mp4"));
}

TEST(MediaOption, HumanOutputListsTheFilesBeforeTheTable) {
    const TRun r = Plan({"--target", "DVD-5", "--media", M("program.mpg"), M("audio.ac3")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expectedStart = "Media file           " + M("program.mpg") +
                                      "\n"
                                      "  Running time       0:00:02.016, 110,592 bytes\n"
                                      "  Streams            video mpeg2video, audio mp2 1 ch "
                                      "384 kbit/s\n";
    // Comparing just the start of the output pins the file's block to the top and leaves the rest
    // of the text free to change.
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
    // program.mpg runs 2.016 s and audio.ac3 the other 4 s, so a file with sound alone counts
    // towards the video time too. The 6.016 s are shown as they are, with the 7 s planned beside
    // them.
    EXPECT_NE(r.out.find("Media running time   0:00:06.016 (video time 0:00:07)\n"
                         "Target               DVD-5"),
              std::string::npos)
        << r.out;
}

TEST(MediaOption, AudioTimeStillOverridesTheCopiedTime) {
    const TRun r = Plan({"--media", M("long.mp4"), "--audio-time", "0:30", "--json"});
    // No target: planned, but nothing fits.
    ASSERT_EQ(r.status, vantrel::plan::NoFitStatus) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["Inputs"]["VideoTimeSeconds"], 2);
    EXPECT_EQ(j["Inputs"]["AudioTimeSeconds"], 30);
}

class BadMediaFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vantrel-plan-media-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ifstream in(Media / "long.mp4", std::ios::binary);
        std::vector<char> head(3000);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(dir_ / "cut.mp4", std::ios::binary).write(head.data(), in.gcount());
        std::mt19937 random(7);
        std::ofstream noise(dir_ / "noise.mpg", std::ios::binary);
        for (int i = 0; i < 32768; ++i)
            noise.put(static_cast<char>(random() & 0xFF));
        std::ofstream(dir_ / "readme.txt") << "Burn at 4x.\n";
        // Real files whose container states a running time they cannot have.
        using namespace vantrel::test_media;
        MatroskaWithDuration(Media / "three.mkv", dir_ / "huge.mkv", 9.2e15);
        MatroskaWithDuration(Media / "three.mkv", dir_ / "twenty.mkv", 20 * 3600e3);
        const auto bytes = static_cast<double>(fs::file_size(Media / "three.mkv"));
        MatroskaWithDuration(Media / "three.mkv", dir_ / "below-a-byte.mkv", (bytes + 1) * 1e3);
        MatroskaWithDuration(Media / "three.mkv", dir_ / "a-byte.mkv", bytes * 1e3);
        Mp4WithDuration(Media / "long.mp4", dir_ / "max.mp4", 1, 0xFFFFFFFF);
        Mp4WithDuration(Media / "long.mp4", dir_ / "day.mp4", 1, 25 * 3600);
        // A project folder as deep as users keep them: the message names the
        // file whole, however long its path.
        fs::create_directories(Deep());
        std::ofstream(Deep() / "notes.txt") << "Menus: 2.\n";
    }
    static fs::path Deep() {
        return dir_ / "Projects-2026" / "Wedding-of-Anna-and-Tom.church-and-reception" /
               "Final-renders-for-the-DVD.second-pass";
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static inline fs::path dir_;
};

TEST_F(BadMediaFiles, AnUnreadableFileStopsThePlanWithItsNameAndReason) {
    const struct {
        std::string option;
        fs::path file;
        std::string why;
    } cases[] = {
        {"--media", dir_ / "cut.mp4", "not a media file, or damaged"},
        {"--media", dir_ / "noise.mpg", "not a media file, or damaged"},
        {"--media", dir_ / "readme.txt", "not a media file, or damaged"},
        {"--media", Deep() / "notes.txt", "not a media file, or damaged"},
        {"--media", dir_ / "gone.mkv", "no such file"},
        {"--media", dir_, "a folder, not a file"},
        // A bare video stream tells no running time to plan with.
        {"--media", Media / "nothing.m4v", "its running time is not known"},
        {"--encoded", dir_ / "noise.mpg", "not a media file, or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const TRun r = Plan({"--target", "DVD-5", c.option, M("three.mkv"), c.file.string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "vantrel-plan: " + c.option + ": " + c.file.string() + ": " + c.why + "\n");
    }
}

// A running time the container states but the file cannot have: beyond what
// a plan's video time holds, or more seconds than the file has bytes. Alone
// or beside good files, for the video time or for the check, it stops the
// run with the file's name; nothing is planned or judged on it.
TEST_F(BadMediaFiles, ARunningTimeThatCannotBeRightIsNamedAndNothingIsPlanned) {
    const std::string beyond = "cannot be right: more than the 24 hours a plan's video time holds";
    const auto bytes = static_cast<std::int64_t>(fs::file_size(Media / "three.mkv"));
    const std::string size =
        "cannot be right: more than its " + std::to_string(bytes) + " bytes can hold";
    const struct {
        const char* file;
        std::string why;
    } cases[] = {
        {"huge.mkv", "its running time of 2555555555:33:20 " + beyond},
        {"max.mp4", "its running time of 1193046:28:15 " + beyond},
        {"day.mp4", "its running time of 25:00:00 " + beyond},
        {"twenty.mkv", "its running time of 20:00:00 " + size},
        {"below-a-byte.mkv", "its running time of " + vantrel::ClockText(bytes + 1) + " " + size},
    };
    for (const auto& c : cases) {
        const std::string file = (dir_ / c.file).string();
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--media", file},
                                                   {"--media", M("three.mkv"), file, file},
                                                   {"--encoded", file},
                                                   {"--encoded", M("audio.ac3"), file, "--json"},
                                                   {"--video", "1:00:00", "--encoded", file}}) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            std::vector<std::string> all = {"--target", "DVD-5"};
            all.insert(all.end(), args.begin(), args.end());
            const TRun r = Plan(all);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "vantrel-plan: " + args[args[0] == "--video" ? 2 : 0] + ": " + file +
                                 ": " + c.why + "\n");
        }
    }
    // At one byte a second the time is believed.
    const TRun r = Plan({"--target", "DVD-5", "--media", (dir_ / "a-byte.mkv").string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["Time"]["VideoSeconds"], bytes);
}

TEST(MediaOption, VideoTimeComesFromOneOptionOnly) {
    // three.mkv can be read, as other tests show, so the refusal here is due to the two options
    // meeting and not to the file.
    const TRun r = Plan({"--video", "1:00:00", "--media", M("three.mkv")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "vantrel-plan: --media: the video time comes from --video or --media, not both\n");
}

// The reader is a module loaded on demand: a plain plan must not bring the
// demuxing libraries in, and a module that is missing or not a module stops
// --media and --encoded with its path and the loader's reason.
TEST(MediaModule, LoadedOnlyWhenFilesAreReadAndSaysWhyItCannotBe) {
    // With LD_TRACE_LOADED_OBJECTS set, the glibc loader prints the libraries the program would
    // load at its start and ends without running it. Libraries needed by other libraries are
    // listed too, so an indirect link to the demuxers would also show.
    const TRun linked = vantrel::plan::testing::RunPlanner(
        {"--target", "1"}, {"LC_ALL=C", "LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_EQ(linked.status, 0) << linked.err;
    // Finding the C library proves that a list was printed; without this check an empty output
    // would pass the next line.
    EXPECT_NE(linked.out.find("libc.so"), std::string::npos) << linked.out;
    EXPECT_EQ(linked.out.find("libav"), std::string::npos) << linked.out;

    const fs::path dir = fs::temp_directory_path() / ("vantrel-module-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "text.so") << "not a module\n";
    // The reasons are the loader's own words. The first path lies in a folder that was not
    // created; the second file exists but its 13 bytes are fewer than an ELF header needs.
    const struct {
        fs::path module;
        std::string reason;
    } cases[] = {
        {dir / "gone" / "vantrel-probe.so", "No such file or directory"},
        {dir / "text.so", "file too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module.string());
        for (const std::string option : {"--media", "--encoded"}) {
            const TRun r = vantrel::plan::testing::RunPlanner(
                {"--target", "1", option, M("three.mkv")},
                {"LC_ALL=C", "VANTREL_PROBE_MODULE=" + c.module.string()});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            // rfind with position 0 can match at the very start alone, so this tests for a prefix.
            // The rest of the line is the loader's wording, of which just the reason is checked
            // below.
            EXPECT_EQ(r.err.rfind("vantrel-plan: " + option +
                                      ": reading media files is not available (" +
                                      c.module.string(),
                                  0),
                      0u)
                << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
    }
    // A plan without files never looks for the module.
    const TRun plain = vantrel::plan::testing::RunPlanner(
        {"--target", "1", "--video", "1:00:00"},
        {"LC_ALL=C", "VANTREL_PROBE_MODULE=" + cases[0].module.string()});
    // The module path used here is the one that failed above, so success shows that it was not
    // needed.
    EXPECT_EQ(plain.status, 0) << plain.err;
    fs::remove_all(dir);
}

TEST(EncodedOption, ProgramStreamIsCheckedWithoutMultiplexingAllowance) {
    const TRun r =
        Plan({"--target", "DVD-5", "--audio", "192", "--encoded", M("program.mpg"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    // With no time given, the encoded video's running time (2.016 s) is planned.
    EXPECT_EQ(j["Time"]["VideoSeconds"], 3);
    const json& e = j["Encoded"];
    const double size = static_cast<double>(fs::file_size(Media / "program.mpg"));
    EXPECT_EQ(e["ProgramBytes"], size);
    EXPECT_EQ(e["ElementaryBytes"], 0);
    // No multiplexing on a program stream; only the IFO and BUP files (18
    // sectors) and the file system (454) beyond the title-set allowance.
    EXPECT_EQ(e["StructureEstimated"], true);
    // In numbers, 472 sectors of 2048 bytes are 966,656 bytes. The title-set allowance already
    // covers 256,000 of them, which leaves 710,656.
    EXPECT_EQ(e["MultiplexAllowance"], (18 + 454) * 2048 - 256000);
    // DVD-5 defaults: one title set and one fixed menu, 356,000 bytes.
    EXPECT_EQ(e["OtherBytes"], 356000);
    EXPECT_EQ(e["Usage"], size + 356000 + (18 + 454) * 2048 - 256000);
    // The estimate of the finished disc counts the stream and the structure but not the 356,000
    // bytes of allowances. For the 110,592 bytes of program.mpg it gives 1,077,248, against a
    // usage of 1,177,248.
    EXPECT_EQ(e["EstimatedDiscBytes"], size + (18 + 454) * 2048);
    EXPECT_EQ(e["Fits"], true);
    EXPECT_EQ(e["Verdict"], "Fits");
    EXPECT_EQ(e["Files"][0]["Elementary"], false);
    // 110,592 bytes over 2.016 s make about 438.86 kbit/s. The real running time is the divisor,
    // not the 3 s planned, and the small tolerance allows for the order of floating-point steps.
    EXPECT_NEAR(e["Files"][0]["DeliveredKbps"].get<double>(), size * 8 / 1000 / 2.016, 1e-9);
}

TEST(EncodedOption, BareStreamsCarryTheMultiplexingAndUnknownTimesCountBySize) {
    const TRun r = Plan({"--target", "DVD-5", "--audio", "192", "--video", "0:04", "--encoded",
                         M("video.m2v"), M("audio.ac3")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expected = "Encoded file         " + M("video.m2v") +
                                 "\n"
                                 "  Size               " +
                                 "10,705 bytes, bare stream\n"
                                 "  Running time       0:00:02.000\n"
                                 "  Delivered rate     43 kbit/s (plan 9608 kbit/s, -99.55%)\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    const TRun unknown =
        Plan({"--target", "DVD-5", "--video", "0:04", "--encoded", M("nothing.m4v")});
    EXPECT_NE(unknown.out.find("  Running time       unknown (counted by its size)\n"
                               "  Delivered rate     - (plan "),
              std::string::npos)
        << unknown.out;
    EXPECT_NE(r.out.find("  Delivered rate     192 kbit/s (plan 192 kbit/s, +0.00%)\n"),
              std::string::npos)
        << r.out;
    // Estimated from the format rather than 1.5 % of the streams.
    EXPECT_NE(r.out.find("\nDVD-Video structure  "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nMultiplexing "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nVerdict              fits with "), std::string::npos) << r.out;

    // Off DVD-Video targets the flat allowance stays: (10,705 + 96,000) x 1.5 %.
    const TRun cd = Plan({"--target", "CD-R (700", "--audio", "192", "--video", "0:04", "--encoded",
                          M("video.m2v"), M("audio.ac3")});
    EXPECT_NE(cd.out.find("Multiplexing         1,601 bytes"), std::string::npos) << cd.out;
}

// Bare video runs as long as its pictures, at the rate its size gives, VBR
// and NTSC alike; PCM is a bare audio stream, in WAV, W64, AIFF or raw.
TEST(EncodedOption, BareStreamsGetTheirTimeAndRate) {
    const double wav = static_cast<double>(fs::file_size(Media / "tone.wav"));
    const double pcm = static_cast<double>(fs::file_size(Media / "tone.pcm"));
    const struct {
        std::string file;
        std::vector<std::string> options;
        double seconds;
        double kbps;
    } cases[] = {
        {"vbr.m2v", {}, 2.0, 10705 * 8 / 1000.0 / 2},
        {"ntsc.m2v", {}, 3.003, 17625 * 8 / 1000.0 / 3.003},
        {"tone.wav", {}, 2.0, wav * 8 / 1000 / 2},
        {"tone.w64", {}, 2.0, -1},
        {"tone.aiff", {}, 2.0, -1},
        {"tone.pcm", {}, 3.0, 1536},
        // The same samples told to be 24-bit 5.1: a third of the time.
        {"tone.pcm", {"--pcm", "48000:24:6"}, pcm / (48000 * 3 * 6), 48 * 24 * 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"--target",  "DVD-5",           "--audio",
                                         "PCM",       "--video",         "0:04",
                                         "--encoded", M(c.file.c_str()), "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const TRun r = Plan(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const json f = json::parse(r.out)["Encoded"]["Files"][0];
        EXPECT_EQ(f["Elementary"], true);
        EXPECT_EQ(f["DurationEstimated"], false);
        EXPECT_NEAR(f["Duration"].get<double>(), c.seconds, 1e-3);
        if (c.kbps > 0) {
            EXPECT_NEAR(f["DeliveredKbps"].get<double>(), c.kbps, c.kbps * 1e-3);
        }
    }
    for (const char* bad :
         {"44100:16:2", "48000:8:2", "48000:16:9", "48000x16x2", "48000:16:2:1"}) {
        const TRun r = Plan({"--target", "DVD-5", "--encoded", M("tone.pcm"), "--pcm", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("--pcm: \"" + std::string(bad) + "\""), std::string::npos) << r.err;
    }
}

// Menu files count against the menus' allowance, never as title video.
TEST(EncodedOption, MenuFilesReplaceTheMenusAllowance) {
    const double menu = static_cast<double>(fs::file_size(Media / "program.mpg"));
    const std::vector<std::string> plan = {"--target", "DVD-5",    "--audio", "192",   "--video",
                                           "0:04",     "--motion", "0:45",    "--json"};
    const auto check = [&](std::vector<std::string> files) {
        files.insert(files.begin(), plan.begin(), plan.end());
        const TRun r = Plan(files);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? json::parse(r.out)["Encoded"] : json();
    };
    const json without = check({"--encoded", M("video.m2v"), M("audio.ac3")});
    const json with =
        check({"--encoded", M("video.m2v"), M("audio.ac3"), "--encoded-menu", M("program.mpg")});
    ASSERT_TRUE(with.is_object() && without.is_object());
    // One still menu (DVD-5's default) and 45 s of motion menu planned.
    EXPECT_EQ(with["PlannedMenuBytes"], 100000 + 30000000);
    EXPECT_EQ(with["MenuBytes"], menu);
    EXPECT_EQ(with["OtherBytes"].get<double>(),
              without["OtherBytes"].get<double>() - 30100000 + menu);
    EXPECT_EQ(with["Usage"].get<double>(), without["Usage"].get<double>() - 30100000 + menu);
    EXPECT_EQ(with["ElementaryBytes"], without["ElementaryBytes"]);
    EXPECT_EQ(with["ProgramBytes"], 0);
    EXPECT_EQ(with["Files"][2]["Menu"], true);
    EXPECT_EQ(with["Files"][2]["PlannedKbps"], nullptr);

    // A menu alone leaves the titles' video and audio planned.
    const json alone = check({"--encoded-menu", M("program.mpg")});
    EXPECT_GT(alone["KeptVideoBytes"].get<double>(), 0);
    EXPECT_GT(alone["KeptAudioBytes"].get<double>(), 0);

    const TRun text = Plan({"--target", "DVD-5", "--video", "0:04", "--encoded", M("video.m2v"),
                            "--encoded-menu", M("program.mpg")});
    EXPECT_NE(text.out.find("\nMenu file            " + M("program.mpg") + "\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nMenus                110,592 bytes (plan 100,000 bytes)\n"),
              std::string::npos)
        << text.out;
}

// The subpictures of a program stream are its subtitles: their allowance
// is not counted again.
TEST(EncodedOption, SubtitlesInAProgramStreamCountOnce) {
    if (!fs::exists(Media / "subtitled.mpg")) {
        GTEST_SKIP() << "spumux is not installed (./run installs dvdauthor)";
    }
    const auto check = [](const char* file) {
        const TRun r = Plan({"--target", "DVD-5", "--audio", "192", "--subtitles", "10",
                             "--encoded", M(file), "--json"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? json::parse(r.out)["Encoded"] : json();
    };
    const json plain = check("program.mpg");
    const json subtitled = check("subtitled.mpg");
    ASSERT_TRUE(plain.is_object() && subtitled.is_object());
    EXPECT_EQ(plain["SubtitlesCarried"], false);
    EXPECT_EQ(subtitled["SubtitlesCarried"], true);
    // 10 subtitles of 5,000 bytes, counted in the plain file's allowance only.
    EXPECT_EQ(plain["OtherBytes"].get<double>() - subtitled["OtherBytes"].get<double>(), 50000);
    const double grown = static_cast<double>(fs::file_size(Media / "subtitled.mpg") -
                                             fs::file_size(Media / "program.mpg"));
    EXPECT_EQ(subtitled["Usage"].get<double>(), plain["Usage"].get<double>() - 50000 + grown);
}

// The verdict names what is left: room beside the reserve, the reserve
// used, or the bytes beyond the capacity.
TEST(EncodedOption, VerdictSaysWhatItMeans) {
    // The cast makes the option's text a plain whole number; std::to_string on the double itself
    // would append six decimals.
    const auto run = [](double capacity) {
        return Plan({"--capacity", std::to_string(static_cast<long long>(capacity)), "--safety",
                     "10", "--encoded", M("program.mpg")});
    };
    // A first run with plenty of room measures the usage, and the capacities below are placed
    // around that figure. This works as long as the usage itself does not depend on the capacity.
    const TRun probe = Plan(
        {"--capacity", "100000000", "--safety", "10", "--encoded", M("program.mpg"), "--json"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const double usage = json::parse(probe.out)["Encoded"]["Usage"];
    // With a reserve of 10 %, the first capacity leaves about 9,000 bytes beside the reserve. The
    // second puts the usage at 95 %, halfway into the reserve: a usage of 950,000 gives a capacity
    // of 1,000,000, of which 900,000 lie outside the reserve. The third is 1,000 bytes too small.
    const struct {
        double capacity;
        std::string verdict;
    } cases[] = {
        {std::ceil((usage + 9000) / 0.9), "fits with "},
        {std::ceil(usage / 0.95), "fits, but uses "},
        {usage - 1000, "over the capacity by 1,000 bytes"},
    };
    for (const auto& c : cases) {
        const TRun r = run(c.capacity);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::size_t at = r.out.find("\nVerdict              " + c.verdict);
        EXPECT_NE(at, std::string::npos) << r.out;
        // Both endings are checked in each case, so a verdict must show its own ending and not the
        // other one; the third case must show neither. If the verdict was not found, at is npos
        // and the search simply finds nothing.
        EXPECT_EQ(r.out.find("to spare beside the safety reserve\n", at) != std::string::npos,
                  c.verdict == "fits with ")
            << r.out;
        EXPECT_EQ(r.out.find(" of the safety reserve\n", at) != std::string::npos,
                  c.verdict == "fits, but uses ")
            << r.out;
    }
}

#else

// Built when VANTREL_TEST_MEDIA is not defined. No test here creates film.mkv, yet the message
// must speak of the missing reader and not of a missing file.
TEST(MediaOption, SaysReadingIsNotAvailable) {
    const TRun r = Plan({"--media", "film.mkv"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("not available"), std::string::npos);
}

#endif

} // namespace
