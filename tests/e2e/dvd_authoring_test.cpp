// From a plan to a disc with the real tools: the planner plans a capacity
// that a few seconds of a noisy moving picture fill, ffmpeg encodes both
// passes with the planner's arguments, dvdauthor authors the VIDEO_TS
// folder, genisoimage makes the image and lsdvd reads it back. The disc must
// come out as the plan and the estimate of the DVD-Video structure said.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/dvd_structure.h"
#include "tests/e2e/run_tool.h"
#include "tests/on_path.h"
#include "tests/planner/run_planner.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using plan::testing::RunPlanner;

constexpr int ClipSeconds = 5;

using vantrel::test_tools::OnPath;
using vantrel::test_tools::ReadAll;
using vantrel::test_tools::Tool;
using vantrel::test_tools::TToolRun;

// The maximum rate of every MPEG-2 sequence header, in 400 bit/s units.
std::vector<std::uint32_t> SequenceRates(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    std::vector<std::uint32_t> rates;
    for (std::size_t i = 0; i + 12 <= bytes.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
        if (b(0) == 0 && b(1) == 0 && b(2) == 1 && b(3) == 0xB3) {
            rates.push_back((std::uint32_t{b(8)} << 10) | (std::uint32_t{b(9)} << 2) |
                            (b(10) >> 6));
        }
    }
    return rates;
}

// The samples of a program stream's LPCM packets, pack by pack (ffmpeg's
// demuxer gave 3440 bytes more of 2,304,000).
std::int64_t LpcmSampleBytes(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    std::int64_t samples = 0;
    for (std::size_t pack = 0; pack + 2048 <= bytes.size(); pack += 2048) {
        for (std::size_t at = pack + 14 + (b(pack + 13) & 7u); at + 9 < pack + 2048;) {
            const std::size_t end = at + 6 + (std::size_t{b(at + 4)} << 8 | b(at + 5));
            const std::size_t sub = at + 9 + b(at + 8);
            if (b(at + 3) == 0xBD && sub + 7 <= end && (b(sub) & 0xF8) == 0xA0) {
                samples += static_cast<std::int64_t>(end - (sub + 7));
            }
            at = end;
        }
    }
    return samples;
}

struct DiscCase {
    const char* name;
    bool vbr;
    bool pal;
    const char* audio; // a piece of the planner's preset
    double audioKbps;
    const char* suffix; // the bare audio stream's file type; empty: check the program stream
    double kbps;        // the video rate the capacity is chosen for
};

void PrintTo(const DiscCase& c, std::ostream* os) {
    *os << c.name;
}

class DvdAuthoring : public ::testing::TestWithParam<DiscCase> {
protected:
    void SetUp() override {
        for (const char* tool : {"ffmpeg", "dvdauthor", "genisoimage", "lsdvd"}) {
            if (!OnPath(tool)) {
                GTEST_SKIP() << tool << " is not installed (./run installs it)";
            }
        }
        dir_ = fs::temp_directory_path() /
               ("vantrel-e2e-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A title-set allowance that holds the IFO files and the file
        // system, so that the structure left to multiplexing stays in the
        // range of Multiplex Overhead even on a clip of seconds.
        std::ofstream(dir_ / "settings.dat") << "[Default]\nFirstVTSAllowance_Value=1000\n";
    }
    void TearDown() override {
        if (!dir_.empty() && !HasFailure()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }

    json PlanJson(std::vector<std::string> args) {
        args.push_back("--json");
        const plan::testing::TPlannerRun r = RunPlanner(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? json::parse(r.out) : json();
    }

    fs::path dir_;
};

TEST_P(DvdAuthoring, DiscComesOutAsPlanned) {
    const DiscCase& c = GetParam();
    const std::string p = dir_.string() + "/";

    // A capacity these streams fill at about the chosen rate.
    const double streams = (c.kbps + c.audioKbps) * 1000 / 8 * ClipSeconds;
    const double capacity = std::floor((streams * 1.05 + 1024000) / 0.99);
    std::vector<std::string> base = {"--settings", p + "settings.dat",
                                     "--capacity", std::to_string(static_cast<long long>(capacity)),
                                     "--video",    "0:0" + std::to_string(ClipSeconds),
                                     "--audio",    c.audio,
                                     "--vts",      "1",
                                     "--safety",   "1"};
    // The Multiplex Overhead the structure needs, as the planner names it.
    json planned = PlanJson(base);
    const std::vector<std::string> unraised = base;
    for (int i = 0; i < 3 && planned["DvdStructure"].value("Short", false); ++i) {
        const double raise = planned["DvdStructure"]["RaiseToPercent"].get<double>();
        ASSERT_LE(raise, 15) << planned["DvdStructure"].dump();
        base = unraised;
        base.insert(base.end(), {"--multiplex", std::to_string(raise)});
        planned = PlanJson(base);
    }
    ASSERT_EQ(planned["Outcome"], "Fitted");
    ASSERT_FALSE(planned["DvdStructure"]["Short"].get<bool>()) << planned["DvdStructure"].dump();

    // Both passes with the planner's arguments, on a generated source.
    std::vector<std::string> encoderArgs = base;
    encoderArgs.insert(encoderArgs.end(), {"--encoder", "ffmpeg", "--tv", c.pal ? "pal" : "ntsc",
                                           "--output", p + "out.mpg"});
    if (c.vbr) {
        encoderArgs.push_back("--vbr");
    }
    const json encoder = PlanJson(encoderArgs);
    ASSERT_TRUE(encoder.contains("Passes"));
    const std::string seconds = std::to_string(ClipSeconds);
    const std::vector<std::string> source = {
        "-f",
        "lavfi",
        "-i",
        std::string("testsrc2=size=") + (c.pal ? "720x576:rate=25" : "720x480:rate=30000/1001") +
            ":duration=" + seconds + ",noise=alls=20:allf=t",
        "-f",
        "lavfi",
        "-i",
        "sine=frequency=440:sample_rate=48000:duration=" + seconds};
    for (const json& passJson : encoder["Passes"]) {
        std::vector<std::string> pass = passJson.get<std::vector<std::string>>();
        const auto input = std::find(pass.begin(), pass.end(), "-i");
        ASSERT_NE(input, pass.end());
        pass.insert(pass.erase(input, input + 2), source.begin(), source.end());
        pass.insert(pass.begin() + 1, {"-nostdin", "-loglevel", "error"});
        const TToolRun run = Tool(pass, dir_);
        EXPECT_TOOL_OK(run, "ffmpeg");
        // The muxer's complaint when video and audio exceed the DVD's rate.
        EXPECT_EQ(run.err.find("buffer underflow"), std::string::npos) << run.err.substr(0, 2000);
    }
    ASSERT_TRUE(fs::exists(p + "out.mpg"));

    // The sequence headers carry the planned maximum.
    const std::int64_t maximum = encoder["Video"]["Maximum"].get<std::int64_t>();
    const std::vector<std::uint32_t> rates = SequenceRates(p + "out.mpg");
    ASSERT_FALSE(rates.empty());
    for (const std::uint32_t units : rates) {
        EXPECT_EQ(units, static_cast<std::uint32_t>((maximum * 1000 + 399) / 400));
    }

    // The streams as the encoder delivered them, checked against the plan.
    std::vector<std::string> encoded = base;
    encoded.push_back("--encoded");
    if (*c.suffix != '\0') {
        const std::string audio = p + "audio." + c.suffix;
        EXPECT_TOOL_OK(Tool({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", p + "out.mpg",
                             "-map", "0:v", "-c", "copy", "-f", "mpeg2video", p + "video.m2v"},
                            dir_),
                       "ffmpeg video");
        EXPECT_TOOL_OK(Tool({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", p + "out.mpg",
                             "-map", "0:a", "-c", "copy", audio},
                            dir_),
                       "ffmpeg audio");
        encoded.insert(encoded.end(), {p + "video.m2v", audio});
    } else {
        encoded.push_back(p + "out.mpg");
    }
    const json check = PlanJson(encoded)["Encoded"];
    ASSERT_TRUE(check.is_object());
    ASSERT_TRUE(check["StructureEstimated"].get<bool>());
    // Material that needs its bits: the encoder reached the planned rate.
    const double videoBytes =
        static_cast<double>(fs::file_size(*c.suffix != '\0' ? p + "video.m2v" : p + "out.mpg"));
    const double planKbps = planned["Bitrate"]["RecommendedKbps"].get<double>();
    if (*c.suffix != '\0') {
        EXPECT_GT(videoBytes * 8 / 1000 / ClipSeconds, planKbps * 0.98);
    }

    // Author, make the image, read it back.
    const std::string format = std::string("VIDEO_FORMAT=") + (c.pal ? "PAL" : "NTSC");
    EXPECT_TOOL_OK(Tool({"dvdauthor", "-o", p + "dvd", "-t", p + "out.mpg"}, dir_, {format}),
                   "dvdauthor -t");
    EXPECT_TOOL_OK(Tool({"dvdauthor", "-o", p + "dvd", "-T"}, dir_, {format}), "dvdauthor -T");
    EXPECT_TOOL_OK(
        Tool({"genisoimage", "-quiet", "-dvd-video", "-o", p + "disc.iso", p + "dvd"}, dir_),
        "genisoimage");
    const TToolRun lsdvd = Tool({"lsdvd", p + "disc.iso"}, dir_);
    EXPECT_TOOL_OK(lsdvd, "lsdvd");
    EXPECT_NE(lsdvd.out.find("Title: 01, Length: 00:00:0" + seconds), std::string::npos)
        << lsdvd.out;
    EXPECT_NE(lsdvd.out.find("Audio streams: 01"), std::string::npos) << lsdvd.out;

    // The estimate of the authored disc, and the verdict, against the image.
    const double image = static_cast<double>(fs::file_size(p + "disc.iso"));
    const double estimate = check["EstimatedDiscBytes"].get<double>();
    EXPECT_NEAR(estimate, image, image * EstimateAccuracyPercent / 100)
        << "estimate " << estimate << ", image " << image;
    const std::string verdict = check["Verdict"];
    if (verdict == "Fits" || verdict == "UsesReserve") {
        EXPECT_LE(image, capacity) << check["VerdictText"];
    }
    // The plan allowed for the structure, so the disc it planned fits.
    EXPECT_LE(image, capacity) << "plan " << planned["DvdStructure"].dump();

    // The authored disc itself: the image's size, the folder with its file
    // system, and the running time of its title.
    for (const std::string& disc : {p + "disc.iso", p + "dvd"}) {
        std::vector<std::string> authored = base;
        authored.insert(authored.end(), {"--encoded", disc});
        const json a = PlanJson(authored)["Encoded"];
        ASSERT_TRUE(a.contains("Authored")) << disc;
        EXPECT_NEAR(a["Authored"]["Bytes"].get<double>(), image,
                    image * EstimateAccuracyPercent / 100)
            << disc;
        EXPECT_NEAR(a["Authored"]["Seconds"].get<double>(), ClipSeconds, 0.1) << disc;
        EXPECT_EQ(a["Verdict"], "Fits") << disc;
    }
    // Cut inside its VOB, the image gives no verdict but says it is damaged.
    const std::string whole = ReadAll(p + "disc.iso");
    std::ofstream(p + "cut.iso", std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::vector<std::string> cut = base;
    cut.insert(cut.end(), {"--encoded", p + "cut.iso"});
    const plan::testing::TPlannerRun r = RunPlanner(cut);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("(cut short or damaged)"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    RealTools, DvdAuthoring,
    ::testing::Values(DiscCase{"cbr_pal_ac3", false, true, "Dolby 2.0", 224, "ac3", 6000},
                      DiscCase{"vbr_pal_mpeg_audio", true, true, "Stereo CD", 128, "mp2", 3000},
                      DiscCase{"cbr_ntsc_pcm", false, false, "PCM", 1536, "", 5000},
                      DiscCase{"vbr_ntsc_ac3", true, false, "Dolby 5.1", 448, "ac3", 8000}),
    [](const ::testing::TestParamInfo<DiscCase>& param) { return std::string(param.param.name); });

// The aspect of every MPEG-2 sequence header: 2 for 4:3, 3 for 16:9.
std::vector<int> SequenceAspects(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    std::vector<int> aspects;
    for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (bytes.compare(i, 4, std::string("\0\0\1\xB3", 4)) == 0) {
            aspects.push_back(static_cast<unsigned char>(bytes[i + 7]) >> 4);
        }
    }
    return aspects;
}

// Fine moving detail at a low rate, from a square-pixel source: the
// planner's passes encode it near the planned size, name a DVD's aspect,
// and dvdauthor takes the result without a warning. With the linear
// quantiser ffmpeg's pass 2 aborted here ("bitrate too low for this video").
TEST(HardMaterial, PassesEncodeNearThePlannedSize) {
    for (const char* tool : {"ffmpeg", "dvdauthor"}) {
        if (!OnPath(tool)) {
            GTEST_SKIP() << tool << " is not installed (./run installs it)";
        }
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vantrel-e2e-hard-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string p = dir.string() + "/";
    const plan::testing::TPlannerRun plan =
        RunPlanner({"--target", "DVD-5", "--video", "5:00:00", "--audio", "Dolby 1.0", "--encoder",
                    "ffmpeg", "--output", p + "out.mpg", "--json"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    const json encoder = json::parse(plan.out);
    const double kbps = encoder["Video"]["Average"].get<double>();
    ASSERT_LT(kbps, 2000);
    const std::vector<std::string> source = {
        "-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=5,noise=alls=75:allf=t+u",
        "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=5"};
    for (const json& passJson : encoder["Passes"]) {
        std::vector<std::string> pass = passJson.get<std::vector<std::string>>();
        const auto input = std::find(pass.begin(), pass.end(), "-i");
        ASSERT_NE(input, pass.end());
        pass.insert(pass.erase(input, input + 2), source.begin(), source.end());
        pass.insert(pass.begin() + 1, {"-nostdin", "-loglevel", "warning"});
        // The encoder's slices follow its threads, one per core unless told:
        // on these five seconds the size moved from -1.2 % (one core) to
        // +5.1 % (four). One thread gives the same bytes on every machine.
        pass.insert(pass.end() - 1, {"-threads", "1"});
        const TToolRun run = Tool(pass, dir);
        EXPECT_TOOL_OK(run, "ffmpeg");
        EXPECT_EQ(run.err.find("bitrate too low"), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_EQ(run.err.find("aspect"), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_EQ(run.err.find("buffer underflow st="), std::string::npos)
            << run.err.substr(0, 2000);
    }
    const std::vector<int> aspects = SequenceAspects(dir / "out.mpg");
    ASSERT_FALSE(aspects.empty());
    EXPECT_EQ(aspects, std::vector<int>(aspects.size(), 2));
    EXPECT_TOOL_OK(Tool({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", p + "out.mpg", "-map",
                         "0:v", "-c", "copy", "-f", "mpeg2video", p + "video.m2v"},
                        dir),
                   "ffmpeg video");
    // Measured -1.2 % on these five seconds with one thread; +0.2 % to
    // +1.2 % on thirty, whatever the threads.
    const double planned = kbps * 1000 / 8 * 5;
    EXPECT_NEAR(static_cast<double>(fs::file_size(dir / "video.m2v")), planned, planned * 0.03);
    const TToolRun author =
        Tool({"dvdauthor", "-o", p + "dvd", "-t", p + "out.mpg"}, dir, {"VIDEO_FORMAT=PAL"});
    EXPECT_TOOL_OK(author, "dvdauthor");
    EXPECT_EQ(author.err.find("WARN"), std::string::npos) << author.err.substr(0, 2000);
    if (!HasFailure()) {
        fs::remove_all(dir);
    }
}

// A disc's DVD-ROM part, the files beside VIDEO_TS, is on the disc: the
// check of the folder holding VIDEO_TS and of its image counts it, and a
// disc without it keeps the plan's DVD-ROM allowance.
TEST(AuthoredDiscCheck, FilesBesideVideoTsAreTheDvdRomPart) {
    for (const char* tool : {"ffmpeg", "dvdauthor", "genisoimage"}) {
        if (!OnPath(tool)) {
            GTEST_SKIP() << tool << " is not installed (./run installs it)";
        }
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vantrel-e2e-dvdrom-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string p = dir.string() + "/";
    EXPECT_TOOL_OK(Tool({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc2=size=720x576:rate=25:duration=1", "-f", "lavfi", "-i",
                         "sine=sample_rate=48000:duration=1", "-target", "pal-dvd", p + "t.mpg"},
                        dir),
                   "ffmpeg");
    EXPECT_TOOL_OK(
        Tool({"dvdauthor", "-o", p + "disc", "-t", p + "t.mpg"}, dir, {"VIDEO_FORMAT=PAL"}),
        "dvdauthor -t");
    EXPECT_TOOL_OK(Tool({"dvdauthor", "-o", p + "disc", "-T"}, dir, {"VIDEO_FORMAT=PAL"}),
                   "dvdauthor -T");
    EXPECT_TOOL_OK(
        Tool({"genisoimage", "-quiet", "-dvd-video", "-o", p + "bare.iso", p + "disc"}, dir),
        "genisoimage");
    // Two files in a folder beside VIDEO_TS: 1 MiB and a byte, 2 sectors.
    constexpr std::int64_t Beside = (512 + 1 + 2) * 2048;
    fs::create_directories(dir / "disc" / "extras");
    std::ofstream(dir / "disc" / "extras" / "notes.bin", std::ios::binary)
        << std::string(1024 * 1024 + 1, 'x');
    std::ofstream(dir / "disc" / "extras" / "readme.txt") << std::string(3000, 'y');
    EXPECT_TOOL_OK(
        Tool({"genisoimage", "-quiet", "-dvd-video", "-o", p + "full.iso", p + "disc"}, dir),
        "genisoimage");
    const double full = static_cast<double>(fs::file_size(dir / "full.iso"));

    const auto check = [&](const std::string& disc) {
        const plan::testing::TPlannerRun r =
            RunPlanner({"--capacity", "100000000", "--dvdrom", "2", "--encoded", disc, "--json"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? json::parse(r.out)["Encoded"] : json();
    };
    const struct {
        std::string disc;
        int files;
        double kept; // the plan's 2 MiB, when the disc has no DVD-ROM part
    } cases[] = {
        {p + "disc", 2, 0},
        {p + "full.iso", 2, 0},
        {p + "disc/VIDEO_TS", 0, 2 * 1048576.0},
        {p + "bare.iso", 0, 2 * 1048576.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disc);
        const json e = check(c.disc);
        ASSERT_TRUE(e.is_object());
        EXPECT_EQ(e["Authored"]["DvdRomFiles"], c.files);
        EXPECT_EQ(e["Authored"]["DvdRomBytes"], c.files > 0 ? Beside : 0);
        EXPECT_EQ(e["KeptDvdRomBytes"], c.kept);
        EXPECT_EQ(e["Usage"].get<double>(), e["Authored"]["Bytes"].get<double>() + c.kept);
        if (c.files > 0) {
            // The real image holds them; the folder's file system grows with
            // them as genisoimage's does.
            EXPECT_EQ(e["Usage"].get<double>(), full);
        }
    }

    // The file system of a folder follows genisoimage's: smaller with a
    // VIDEO_TS.VOB (a menu of the disc), larger with each title set's files.
    for (const int titleSets : {1, 3}) {
        SCOPED_TRACE(titleSets);
        std::string xml = "<dvdauthor dest=\"" + p + "menu\"><vmgm><menus><pgc><vob file=\"" + p +
                          "t.mpg\"/></pgc></menus></vmgm>";
        for (int i = 0; i < titleSets; ++i) {
            xml +=
                "<titleset><titles><pgc><vob file=\"" + p + "t.mpg\"/></pgc></titles></titleset>";
        }
        std::ofstream(dir / "menu.xml") << xml << "</dvdauthor>\n";
        fs::remove_all(dir / "menu");
        EXPECT_TOOL_OK(Tool({"dvdauthor", "-x", p + "menu.xml"}, dir, {"VIDEO_FORMAT=PAL"}),
                       "dvdauthor -x");
        EXPECT_TOOL_OK(
            Tool({"genisoimage", "-quiet", "-dvd-video", "-o", p + "menu.iso", p + "menu"}, dir),
            "genisoimage");
        const json e = check(p + "menu");
        ASSERT_TRUE(e.is_object());
        EXPECT_EQ(e["Authored"]["Bytes"].get<double>(),
                  static_cast<double>(fs::file_size(dir / "menu.iso")));
    }
    if (!HasFailure()) {
        fs::remove_all(dir);
    }
}

// A disc of two title sets, each title with an AC-3 track and chapters,
// the first title's AC-3 copied from its source and an MP2 track beside it,
// the second's with an LPCM track; a still menu and
// a motion menu of the disc, both with buttons; the first title's subtitles
// from an SRT file, the second's from pictures; planned from its project
// file and handed off: every command the planner prints runs as it is
// printed, and the image is what the plan said.
TEST(DiscHandoff, ProjectComesOutAsPlanned) {
    for (const char* tool : {"ffmpeg", "ffprobe", "dvdauthor", "genisoimage", "lsdvd", "sh"}) {
        if (!OnPath(tool)) {
            GTEST_SKIP() << tool << " is not installed (./run installs it)";
        }
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vantrel-e2e-" + std::to_string(getpid()) + "-handoff");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string p = dir.string() + "/";
    // Long enough that the encoder's overshoot at the start of a stream
    // (about two frames) stays well inside the estimate's error.
    constexpr int Seconds = 12;
    const std::string duration = ":duration=" + std::to_string(Seconds);
    for (const char* name : {"one.nut", "two.nut"}) {
        // Two audio streams in a container of exact time stamps: Matroska's
        // millisecond ones made dvdauthor see audio discontinuities. The
        // first title's first stream is AC-3 at 384 kbit/s, which a DVD
        // carries as it is.
        const bool ac3 = std::string(name) == "one.nut";
        EXPECT_TOOL_OK(
            Tool({"ffmpeg",    "-nostdin",
                  "-loglevel", "error",
                  "-f",        "lavfi",
                  "-i",        "testsrc2=size=720x576:rate=25" + duration + ",noise=alls=20:allf=t",
                  "-f",        "lavfi",
                  "-i",        "sine=frequency=440:sample_rate=48000" + duration,
                  "-f",        "lavfi",
                  "-i",        "sine=frequency=660:sample_rate=48000" + duration,
                  "-map",      "0",
                  "-map",      "1",
                  "-map",      "2",
                  "-c:v",      "ffv1",
                  "-c:a",      "pcm_s16le",
                  "-c:a:0",    ac3 ? "ac3" : "pcm_s16le",
                  "-b:a:0",    "384k",
                  "-ac:a:0",   "2",
                  p + name},
                 dir),
            "ffmpeg source");
    }
    // Two subtitles of the second title as pictures of two colours, a bar
    // each, and four of the first title's as text drawn by spumux, each one a
    // subpicture packet of the title's encode.
    for (const char* picture : {"a.png", "b.png"}) {
        EXPECT_TOOL_OK(Tool({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                             "color=c=black@0:s=720x576,format=rgba,drawbox=x=160:y=" +
                                 std::string(picture[0] == 'a' ? "480" : "440") +
                                 ":w=400:h=40:color=white:t=fill",
                             "-frames:v", "1", "-update", "1", p + picture},
                            dir),
                       "ffmpeg picture");
    }
    std::ofstream(dir / "one.srt") << "1\n00:00:01,000 --> 00:00:03,000\nThe first title\n\n"
                                      "2\n00:00:04,000 --> 00:00:05,500\nits second subtitle\n\n"
                                      "3\n00:00:07,000 --> 00:00:08,000\nthe third\n\n"
                                      "4\n00:00:09,000 --> 00:00:11,000\nand the last\n";
    const auto title = [&](const char* source, double share, json chapters) {
        return json{{"source", p + source},
                    {"seconds", Seconds},
                    {"share", share},
                    {"chapters", chapters},
                    {"audio",
                     {{{"codec", "ac3"}, {"rate", 448}, {"language", "en"}},
                      {{"codec", "mp2"}, {"rate", 224}, {"language", "de"}}}}};
    };
    const json project = {{"Format", 1},
                          {"capacity", 25000000},
                          {"titlesets",
                           {{{"titles", {title("one.nut", 1, {0, 6})}},
                             {"menus", {{{"kind", "still"}, {"seconds", 1}}}}},
                            {{"titles", {title("two.nut", 1.5, {0, 4, 8})}}}}},
                          {"menus", {{{"kind", "motion"}, {"seconds", 2}}}}};
    json disc = project;
    disc["titlesets"][0]["titles"][0]["audio"][0] = {
        {"codec", "ac3"}, {"rate", 384}, {"language", "en"}, {"copy", true}};
    disc["titlesets"][0]["titles"][0]["subtitles"] = {
        {{"language", "en"}, {"count", 4}, {"srt", p + "one.srt"}}};
    // A DVD-ROM file beside VIDEO_TS, of bytes that do not compress.
    {
        std::ofstream extra(dir / "notes.bin", std::ios::binary);
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < 300000; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            extra.put(static_cast<char>(x));
        }
    }
    disc["dvdrom"] = {
        {{"name", "extras/notes.bin"}, {"bytes", 300000}, {"source", p + "notes.bin"}}};
    disc["titlesets"][1]["titles"][0]["audio"][1] = {
        {"codec", "lpcm"}, {"channels", 2}, {"language", "de"}};
    disc["titlesets"][1]["titles"][0]["subtitles"] = {
        {{"language", "fr"},
         {"pictures",
          {{{"file", p + "a.png"}, {"start", 1}, {"end", 3}},
           {{"file", p + "b.png"}, {"start", 5.5}, {"end", 8}}}}}};
    std::ofstream(dir / "disc.json") << disc.dump();

    const plan::testing::TPlannerRun planned = RunPlanner({"disc", p + "disc.json", "--json"});
    ASSERT_EQ(planned.status, 0) << planned.err;
    const json plan = json::parse(planned.out);
    ASSERT_EQ(plan["Verdict"], "Fits") << planned.out;
    const plan::testing::TPlannerRun handoff =
        RunPlanner({"disc", p + "disc.json", "--encoder", "ffmpeg"});
    ASSERT_EQ(handoff.status, 0) << handoff.err;
    for (const char* piece :
         {"-map 0:a:0 -c:a:0 copy -map 0:a:1", "-map 0:a:0 -c:a:0 ac3 -b:a:0 448k",
          "-map 0:a:1 -c:a:1 mp2 -b:a:1 224k", "-aspect 16:9", "lang=\"de\"",
          "chapters=\"0,0:00:04.000,0:00:08.000\"", "spumux -s 0 title-2-1.sub1.xml",
          "spumux menu-1-1.buttons.xml", "jump titleset 1 menu;", "jump title 2;",
          "-map 0:a:1 -c:a:1 pcm_s16be -filter:a:1 asetnsamples=n=80",
          "vantrel-plan disc --lpcm-frames title-2-1.mpg"}) {
        EXPECT_NE(handoff.out.find(piece), std::string::npos) << piece << "\n" << handoff.out;
    }
    std::ofstream(dir / "disc.sh") << handoff.out;
    // The script runs the planner by its name, as an installed one is found.
    const TToolRun run = Tool(
        {"sh", "-e", p + "disc.sh"}, dir,
        {"PATH=" + fs::path(VANTREL_PLAN_EXE).parent_path().string() + ":" + std::getenv("PATH")});
    EXPECT_TOOL_OK(run, "the hand-off");
    for (const char* complaint : {"WARN", "underflow", "ERR"}) {
        EXPECT_EQ(run.err.find(complaint), std::string::npos) << run.err.substr(0, 3000);
    }
    ASSERT_TRUE(fs::exists(dir / "disc.iso"));
    const TToolRun subpictures =
        Tool({"ffprobe", "-v", "error", "-select_streams", "s", "-count_packets", "-show_entries",
              "stream=nb_read_packets", "-of", "csv=p=0", p + "title-1-1.mpg"},
             dir);
    EXPECT_TOOL_OK(subpictures, "ffprobe");
    EXPECT_EQ(subpictures.out, "4\n") << "every subtitle of the SRT file drawn";
    // The menus, the disc's and the first title set's, where dvdauthor put them.
    for (const char* menu : {"VIDEO_TS.VOB", "VTS_01_0.VOB"}) {
        EXPECT_TRUE(fs::exists(dir / "DVD" / "VIDEO_TS" / menu)) << menu;
    }
    EXPECT_TRUE(fs::exists(dir / "DVD" / "extras" / "notes.bin"));

    // Both titles with their tracks, languages and chapters read back.
    const TToolRun lsdvd = Tool({"lsdvd", "-a", "-s", p + "disc.iso"}, dir);
    EXPECT_TOOL_OK(lsdvd, "lsdvd");
    for (const char* line :
         {"Title: 01, Length: 00:00:12.000 Chapters: 02, Cells: 02, Audio streams: 02, "
          "Subpictures: 01",
          "Subtitle: 01, Language: en - English",
          "Title: 02, Length: 00:00:12.000 Chapters: 03, Cells: 03, Audio streams: 02, "
          "Subpictures: 01",
          "Subtitle: 01, Language: fr - Francais", "Audio: 1, Language: en - English, Format: ac3",
          "Audio: 2, Language: de - Deutsch, Format: mpeg1",
          "Audio: 2, Language: de - Deutsch, Format: lpcm"}) {
        EXPECT_NE(lsdvd.out.find(line), std::string::npos) << line << "\n" << lsdvd.out;
    }
    EXPECT_EQ(lsdvd.out.find("Title: 03"), std::string::npos) << lsdvd.out;

    // The copied track is the source's, byte for byte the size the plan
    // counted for it: 384 kbit/s over the title.
    EXPECT_TOOL_OK(Tool({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", p + "title-1-1.mpg",
                         "-map", "0:a:0", "-c", "copy", p + "copied.ac3"},
                        dir),
                   "ffmpeg copied track");
    EXPECT_EQ(static_cast<double>(fs::file_size(dir / "copied.ac3")), 384000.0 / 8 * Seconds);
    EXPECT_EQ(plan["TitleSets"][0]["Titles"][0]["AudioBytes"], (384000 + 224000) / 8 * Seconds);
    // dvdauthor read the LPCM track's times without a warning (above); its
    // samples are the plan's, 1536 kbit/s.
    EXPECT_EQ(LpcmSampleBytes(dir / "title-2-1.mpg"), 1536000 / 8 * Seconds);
    // What spumux adds, within the subpictures the plan counted (5000
    // bytes each): the second title's two pictures and each menu's
    // buttons (drawn over the whole picture, two buttons took 6144); and
    // each menu's file within what the plan gave it.
    const auto added = [&](const std::string& made) {
        return static_cast<double>(fs::file_size(dir / (made + ".mpg"))) -
               static_cast<double>(fs::file_size(dir / (made + ".0.mpg")));
    };
    for (const auto& [made, most] : std::vector<std::pair<std::string, int>>{
             {"title-2-1", 2}, {"menu-0-1", 1}, {"menu-1-1", 1}}) {
        EXPECT_GT(added(made), 0) << made;
        EXPECT_LE(added(made), most * 5000) << made;
    }
    for (const auto& [made, vob, menu] : std::vector<std::tuple<std::string, std::string, json>>{
             {"menu-0-1", "VIDEO_TS.VOB", plan["Menus"][0]},
             {"menu-1-1", "VTS_01_0.VOB", plan["TitleSets"][0]["Menus"][0]}}) {
        SCOPED_TRACE(made);
        EXPECT_LE(static_cast<double>(fs::file_size(dir / "DVD" / "VIDEO_TS" / vob)),
                  menu["Bytes"].get<double>());
    }

    // The image as estimated (measured +0.1 %), and within the capacity the
    // plan said it fits.
    const double image = static_cast<double>(fs::file_size(dir / "disc.iso"));
    const double estimate = plan["DiscBytes"].get<double>();
    EXPECT_NEAR(image, estimate, estimate * 0.005);
    EXPECT_LE(image, plan["CapacityBytes"].get<double>());
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(dir);
    }
}

} // namespace
} // namespace vantrel
