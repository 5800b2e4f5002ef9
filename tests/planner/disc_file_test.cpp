// `vantrel-plan disc`: the project file read, refused where it is wrong, and
// the plan printed as the manual documents it.

#include "planner/disc_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/catalogues.h"
#include "planner/command.h"
#include "planner/disc_plan_text.h"

namespace vantrel::plan {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

class DiscCommand : public ::testing::Test {
protected:
    fs::path Folder =
        fs::path(::testing::TempDir()) / ("vantrel_disc_file_" + std::to_string(getpid()));

    void SetUp() override { fs::create_directories(Folder); }
    void TearDown() override { fs::remove_all(Folder); }

    std::string Write(const std::string& text, const std::string& name = "p.json") {
        std::ofstream(Folder / name, std::ios::binary) << text;
        return (Folder / name).string();
    }

    static TRun Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"vantrel-plan", "disc"});
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        TRun run;
        run.Status = RunCommand(static_cast<int>(argv.size()), argv.data(), out, err);
        run.Out = out.str();
        run.Err = err.str();
        return run;
    }
};

// A feature and extras: two title sets, menus of both kinds, DVD-ROM files.
json Project() {
    return json::parse(R"({
      "Format": 1, "target": "DVD-5",
      "titlesets": [
        {"titles": [{"name": "Feature", "seconds": 5400,
                     "audio": [{"codec": "ac3", "rate": 448, "channels": 6, "language": "en"},
                               {"codec": "mp2", "rate": 224, "language": "de"}],
                     "subtitles": [{"language": "en", "count": 900}],
                     "chapters": [0, 600]}],
         "menus": [{"kind": "motion", "seconds": 30}]},
        {"titles": [{"name": "Extras", "seconds": 900, "aspect": "4:3",
                     "audio": [{"codec": "lpcm", "channels": 2}]}]}
      ],
      "menus": [{"kind": "still"}],
      "dvdrom": [{"name": "booklet.pdf", "bytes": 12500000}]
    })");
}

TEST_F(DiscCommand, RefusesWhatIsWrongNamingFileAndKey) {
    const struct {
        const char* name;
        std::string text;
        std::string message; // after "vantrel-plan: FILE: "
    } cases[] = {
        {"not JSON", "{\"Format\": 1,", "not a JSON disc project"},
        {"no format", R"({"target": 1, "titlesets": []})", "Format: missing"},
        {"a newer format", R"({"Format": 2})", "Format: 2 is not a format this planner reads"},
        {"no target", R"({"Format": 1, "titlesets": []})", "target: missing"},
        {"an unknown target", R"({"Format": 1, "target": "DVD-77", "titlesets": []})", "target"},
        {"capacity beside a target",
         R"({"Format": 1, "target": 1, "capacity": 1e9, "titlesets": []})", "capacity: "},
        {"a misspelt key",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["audio"][1]["rat"] = 192;
             return j.dump();
         }(),
         "titlesets[0].titles[0].audio[1].rat: not a key here"},
        {"a text for a number",
         [] {
             json j = Project();
             j["titlesets"][1]["titles"][0]["seconds"] = "15:00";
             return j.dump();
         }(),
         "titlesets[1].titles[0].seconds: a number, not a text"},
        {"a codec the disc does not take",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["audio"][0]["codec"] = "dts";
             return j.dump();
         }(),
         "titlesets[0].titles[0].audio[0].codec: \"dts\" is not one of ac3, mp2, lpcm"},
        {"a rate beyond the codec",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["audio"][1]["rate"] = 640;
             return j.dump();
         }(),
         "titlesets[0].titles[0].audio[1].rate: 640 kbit/s is not above 0 and at most the 384"},
        {"a fixed rate beyond the multiplex",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["videoRate"] = 9800;
             return j.dump();
         }(),
         "titlesets[0].titles[0].videoRate: 9800 kbit/s is above the 9064 kbit/s"},
        {"a title without its time",
         [] {
             json j = Project();
             j["titlesets"][1]["titles"][0].erase("seconds");
             return j.dump();
         }(),
         "titlesets[1].titles[0]: a title needs its running time"},
        {"MPEG audio copied",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["audio"][1]["copy"] = true;
             return j.dump();
         }(),
         "titlesets[0].titles[0].audio[1].copy: only an AC-3 track is carried"},
        {"a picture without its end",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["subtitles"][0]["pictures"] = {
                 {{"file", "a.png"}, {"start", 1}}};
             return j.dump();
         }(),
         "titlesets[0].titles[0].subtitles[0].pictures[0]: a picture needs its \"end\""},
        {"a stream from pictures and the source",
         [] {
             json j = Project();
             j["titlesets"][0]["titles"][0]["subtitles"][0]["pictures"] = {
                 {{"file", "a.png"}, {"start", 1}, {"end", 2}}};
             j["titlesets"][0]["titles"][0]["subtitles"][0]["copy"] = true;
             return j.dump();
         }(),
         "titlesets[0].titles[0].subtitles[0]: a stream is made from one of"},
        {"nested too deep", std::string(200, '[') + std::string(200, ']'), "nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Write(c.text);
        const TRun run = Run({file});
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(run.Err.starts_with("vantrel-plan: " + file + ": " + c.message)) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
    const TRun missing = Run({(Folder / "none.json").string()});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("none.json: cannot be read"), std::string::npos);
}

// A stream of pictures holds as many subtitles as it has pictures, unless
// its count says otherwise; a copied track is planned at its own rate.
TEST_F(DiscCommand, PicturesAreTheStreamsSubtitles) {
    json j = Project();
    json& title = j["titlesets"][0]["titles"][0];
    title["audio"][0]["copy"] = true;
    title["subtitles"] = {
        {{"pictures",
          {{{"file", "a.png"}, {"start", 1}, {"end", 2}},
           {{"file", "b.png"}, {"start", 3}, {"end", 4.5}}}}},
        {{"pictures", {{{"file", "c.png"}, {"start", 1}, {"end", 2}}}}, {"count", 4}}};
    const TRun run = Run({Write(j.dump()), "--json"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const json plan = json::parse(run.Out);
    const json& planned = plan["TitleSets"][0]["Titles"][0];
    EXPECT_EQ(planned["SubtitleBytes"], (2 + 4) * 5000);
    EXPECT_EQ(planned["AudioBytes"], (448 + 224) * 1000 / 8 * 5400);
}

TEST_F(DiscCommand, BringsTheMarginIntoItsLimits) {
    json j = Project();
    j["safety"] = 20;
    const TRun run = Run({Write(j.dump()), "--json"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(json::parse(run.Out)["SafetyPercent"], 15);
    EXPECT_NE(run.Err.find("safety"), std::string::npos) << run.Err;
}

// Measured sizes are planned around, the earlier rates shown beside them,
// and a disc over its capacity ends with status 3.
TEST_F(DiscCommand, ReplansFromEncodedSizes) {
    json j = Project();
    const json before = json::parse(Run({Write(j.dump()), "--json"}).Out);
    const double planned = before["TitleSets"][0]["Titles"][0]["VideoBytes"];
    j["titlesets"][0]["titles"][0]["encodedVideoBytes"] = planned * 1.04;
    const TRun after = Run({Write(j.dump()), "--json"});
    ASSERT_EQ(after.Status, 0) << after.Err;
    const json plan = json::parse(after.Out);
    EXPECT_TRUE(plan["Replanned"]);
    const json& extras = plan["TitleSets"][1]["Titles"][0];
    EXPECT_EQ(extras["EarlierRateKbps"], before["TitleSets"][1]["Titles"][0]["RateKbps"]);
    EXPECT_LT(extras["RateKbps"], extras["EarlierRateKbps"]);
    EXPECT_EQ(plan["TitleSets"][0]["Titles"][0]["HeldBy"], "Encoded");

    const TRun table = Run({Write(j.dump())});
    EXPECT_NE(table.Out.find("encoded size"), std::string::npos) << table.Out;
    EXPECT_NE(table.Out.find("Verdict: fits"), std::string::npos) << table.Out;

    j["titlesets"][0]["titles"][0]["encodedVideoBytes"] = 5e9;
    const TRun over = Run({Write(j.dump())});
    EXPECT_EQ(over.Status, 3);
    EXPECT_NE(over.Out.find("Verdict: over the capacity by "), std::string::npos) << over.Out;
}

// The table's bytes add up: a title set's line is its titles, menus and
// structure, and the disc's lines are the estimated image. A set's menus
// were once listed under it but left out of its line.
// The hand-off runs the planner for LPCM's frame counts: where it is not on
// the PATH the script says so and stops before its first encode.
TEST_F(DiscCommand, ScriptStopsFirstWhereItsPlannerStepCannotRun) {
    const TRun run = Run({Write(Project().dump()), "--encoder", "ffmpeg"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    Write(run.Out, "disc.sh");
    const std::string shell = "cd '" + Folder.string() +
                              "' && env PATH=/nonexistent /bin/sh -e disc.sh >out.txt 2>err.txt";
    const int status = std::system(shell.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 127);
    std::ifstream err(Folder / "err.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), {});
    EXPECT_EQ(said, "vantrel-plan is not on the PATH; this script runs it to set the LPCM frame "
                    "counts: PATH=FOLDER_OF_vantrel-plan:$PATH sh disc.sh\n");
    EXPECT_EQ(fs::file_size(Folder / "out.txt"), 0u);

    // Without LPCM the script needs no planner.
    json pcmless = Project();
    pcmless["titlesets"].erase(1);
    const TRun other = Run({Write(pcmless.dump()), "--encoder", "ffmpeg"});
    ASSERT_EQ(other.Status, 0) << other.Err;
    EXPECT_EQ(other.Out.find("command -v"), std::string::npos) << other.Out;
}

TEST_F(DiscCommand, TableLinesAddUp) {
    const TRun run = Run({Write(Project().dump())});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const auto bytesOf = [](const std::string& line) {
        const std::string figure = line.substr(line.find_last_of(' ') + 1);
        std::string digits;
        for (char c : figure) {
            if (c != ',') {
                digits += c;
            }
        }
        return std::stoll(digits);
    };
    std::istringstream lines(run.Out);
    std::string line;
    std::getline(lines, line); // the target
    std::getline(lines, line); // the heads
    long long disc = 0, set = -1, parts = 0, image = -1;
    while (std::getline(lines, line) && !line.starts_with("Reserve")) {
        if (line.starts_with("Estimated image")) {
            image = bytesOf(line);
        } else if (line.starts_with("  ")) {
            parts += bytesOf(line);
        } else {
            if (set >= 0) {
                EXPECT_EQ(parts, set) << run.Out;
            }
            set = line.starts_with("Title set") ? bytesOf(line) : -1;
            parts = 0;
            disc += bytesOf(line);
        }
    }
    EXPECT_EQ(disc, image) << run.Out;
}

// Every key of a list's items under the list's own pointer.
void Keys(const json& v, const std::string& at, std::set<std::string>& keys) {
    if (v.is_object()) {
        for (const auto& [key, member] : v.items()) {
            Keys(member, at + "/" + key, keys);
        }
    } else if (v.is_array() && (v.empty() || v[0].is_object())) {
        for (const json& item : v) {
            Keys(item, at, keys);
        }
    } else {
        keys.insert(at);
    }
}

TEST_F(DiscCommand, ManualNamesEveryKeyOfThePlan) {
    std::set<std::string> documented;
    std::ifstream manual(fs::path(VANTREL_SOURCE_DIR) / "docs" / "disc-project.md");
    for (std::string line; std::getline(manual, line);) {
        if (line.starts_with("| `/")) {
            documented.insert(line.substr(3, line.find('`', 3) - 3));
        }
    }
    json j = Project();
    j["titlesets"][0]["menus"][0]["encodedBytes"] = 2e7;
    std::set<std::string> printed;
    Keys(json::parse(Run({Write(j.dump()), "--json"}).Out), "", printed);
    EXPECT_EQ(printed, documented);
}

// A project that sets every field the file holds to something other than
// its default, with numbers that only read back when written in full.
TDiscProject FullProject() {
    TCalcSettings settings;
    settings.KilobitSize = 1;
    settings.WordAlign = true;
    TDiscProject p = NewDiscProject(UserDefinedTarget, 8'500'000'123.0, settings);
    p.SafetyFactor = 2.35;
    TDiscTitle feature;
    feature.Name = "Feature \"cut\" \u00e9";
    feature.Source = "/media/feature one.mkv";
    feature.Seconds = 5400.1 + 1.0 / 3;
    feature.Frames = TFrameRate::Film23976;
    feature.Aspect = TAspect::Standard4x3;
    feature.Audio.resize(3);
    feature.Audio[0].Kbps = 448;
    feature.Audio[0].Channels = 6;
    feature.Audio[0].Language = "en";
    feature.Audio[0].Copy = true;
    feature.Audio[1].Codec = TAudioCodec::MpegAudio;
    feature.Audio[1].Kbps = 224;
    feature.Audio[1].Channels = 1;
    feature.Audio[1].Language = "de";
    feature.Audio[1].EncodedBytes = 151'234'567.5;
    feature.Audio[2].Codec = TAudioCodec::Pcm;
    feature.Audio[2].Kbps = 100;
    feature.Audio[2].BitsPerSample = 24;
    feature.Subtitles.resize(4);
    feature.Subtitles[0].Language = "fr";
    feature.Subtitles[0].Subtitles = 900;
    feature.Subtitles[0].EncodedBytes = 4'567'890;
    feature.Subtitles[1].Subtitles = 12;
    feature.Subtitles[1].Srt = "subs/en.srt";
    feature.Subtitles[2].Copy = true;
    feature.Subtitles[3].Subtitles = 3; // a count of its own beside its pictures
    feature.Subtitles[3].Pictures = {{"a.png", 0.04, 1.0 / 3}, {"b b.png", 61, 62.5}};
    feature.Chapters = {0, 600.25, 1200.0 / 7};
    std::swap(feature.Chapters[1], feature.Chapters[2]);
    feature.Share = 0.1;
    feature.EncodedVideoBytes = 3'000'000'001.0;
    TDiscTitle trailer;
    trailer.Seconds = 150;
    trailer.Frames = TFrameRate::Ntsc2997;
    trailer.FixedKbps = 4321.5;
    TDiscMenu motion;
    motion.Kind = TMenuKind::Motion;
    motion.Seconds = 45.5;
    motion.Buttons = false;
    motion.VideoKbps = 7000.125;
    motion.AudioKbps = 0;
    motion.EncodedBytes = 36'950'016;
    motion.Source = "menu.mkv";
    TDiscMenu still;
    still.Seconds = 0.04;
    p.TitleSets = {{{feature}, {motion}}, {{trailer, trailer}, {}}};
    p.TitleSets[1].Titles[1].Name = "Trailer 2";
    p.Menus = {TDiscMenu{}, still};
    p.Slides = 12;
    p.SlideDuration = 7;
    p.DvdRomFiles = {{"booklet.pdf", 12'500'000, "../print/booklet-final.pdf"}, {"", 1}};
    p.DvdRomBytes = 1e6 / 3;
    p.Vbr = true;
    return p;
}

TDiscProject ReadBack(const TDiscProject& p) {
    TNotices notices;
    TDiscProject read = DiscProjectFromText(DiscProjectToJson(p).dump(2), "written.json", notices);
    EXPECT_EQ(notices, TNotices{});
    return read;
}

TEST(DiscProjectWriter, ReadsBackAsTheSameProjectAndPlan) {
    TNotices notices;
    const TDiscProject full = FullProject();
    ASSERT_EQ(DiscProjectFaults(full).size(), 0u) << DiscProjectFaults(full).front().Where;
    const TDiscProject example = ReadDiscProject(
        (fs::path(VANTREL_SOURCE_DIR) / "docs" / "disc-example.json").string(), notices);
    TDiscProject plain = NewDiscProject(7, 0, TCalcSettings{});
    plain.TitleSets[0].Titles.resize(1);
    plain.TitleSets[0].Titles[0].Seconds = 60;
    for (const TDiscProject& p : {full, example, plain}) {
        const TDiscProject read = ReadBack(p);
        EXPECT_TRUE(read == p) << DiscProjectToJson(p).dump(2) << "\nread back as\n"
                               << DiscProjectToJson(read).dump(2);
        EXPECT_EQ(DiscPlanJson(read, PlanDisc(read)), DiscPlanJson(p, PlanDisc(p)));
    }
    // Each field counts: a changed one reads back changed.
    TDiscProject changed = full;
    changed.TitleSets[0].Titles[0].Audio[2].Kbps = 192;
    changed.TitleSets[0].Titles[0].Chapters[2] += 1e-9;
    EXPECT_TRUE(ReadBack(changed) == changed);
    EXPECT_FALSE(ReadBack(changed) == full);
}

// A key the manual lists for the file is one the writer writes, so that
// saving a project keeps everything the file can say.
TEST(DiscProjectWriter, WritesEveryKeyTheManualLists) {
    std::set<std::string> documented;
    std::ifstream manual(fs::path(VANTREL_SOURCE_DIR) / "docs" / "disc-project.md");
    bool inFile = false;
    for (std::string line; std::getline(manual, line);) {
        if (line.starts_with("## ")) {
            inFile = line == "## The project file";
        } else if (inFile && line.starts_with("| `")) {
            const std::string key = line.substr(3, line.find('`', 3) - 3);
            documented.insert(key.substr(key.rfind('.') + 1));
        }
    }
    ASSERT_GT(documented.size(), 20u);
    std::set<std::string> written;
    const std::function<void(const nlohmann::ordered_json&)> keys =
        [&](const nlohmann::ordered_json& j) {
            if (j.is_object()) {
                for (const auto& [key, value] : j.items()) {
                    written.insert(key);
                    keys(value);
                }
            } else if (j.is_array()) {
                for (const auto& item : j) {
                    keys(item);
                }
            }
        };
    // 48 kHz, a DVD's only rate, is the file's default and left out.
    TDiscProject full = FullProject();
    full.TitleSets[0].Titles[0].Audio[1].SampleRate = 44100;
    keys(DiscProjectToJson(full));
    for (const std::string& key : documented) {
        EXPECT_TRUE(written.contains(key)) << key;
    }
}

} // namespace
} // namespace vantrel::plan
