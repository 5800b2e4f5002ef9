// A title's encode measured stream by stream and put into the project: the
// program stream the hand-off writes and the elementary files it is made
// of, the titles and menus the hand-off's names say, menus' files by their
// bytes, and the encodes that do not match their title.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "planner/disc_measure.h"
#include "planner/parse.h"
#include "tests/planner/run_planner.h"

#ifdef VANTREL_TEST_MEDIA

namespace {

namespace fs = std::filesystem;
using namespace vantrel;
using namespace vantrel::plan;
using vantrel::plan::testing::RunPlanner;

double SizeOf(const char* file) {
    return static_cast<double>(fs::file_size(fs::path(VANTREL_TEST_MEDIA) / file));
}

std::string In(const char* file) {
    return (fs::path(VANTREL_TEST_MEDIA) / file).string();
}

TEST(DiscMeasure, ProgramStreamAndItsElementaryFilesMeasureTheSame) {
    // measure.mpg is measure.m2v, .ac3 and .mp2 multiplexed as a DVD's
    // program stream (with its navigation packs, which are no stream).
    const std::vector<std::vector<std::string>> forms = {
        {In("measure.mpg")}, {In("measure.m2v"), In("measure.ac3"), In("measure.mp2")}};
    for (const auto& files : forms) {
        SCOPED_TRACE(files.front());
        const TTitleMeasure m = MeasureTitleEncode(files);
        EXPECT_EQ(m.File, files.front());
        EXPECT_NEAR(m.Seconds, 2, 0.05);
        EXPECT_EQ(m.VideoBytes, SizeOf("measure.m2v"));
        EXPECT_EQ(m.AudioBytes, (std::vector{SizeOf("measure.ac3"), SizeOf("measure.mp2")}));
        EXPECT_EQ(m.AudioCodecs, (std::vector{TAudioCodec::Ac3, TAudioCodec::MpegAudio}));
        EXPECT_TRUE(m.SubtitleBytes.empty());
        EXPECT_FALSE(m.Picture);
    }
    // A still menu's one picture is no title's encode.
    EXPECT_TRUE(MeasureTitleEncode({In("still.mpg")}).Picture);
    if (fs::exists(In("subtitled.mpg"))) {
        const TTitleMeasure m = MeasureTitleEncode({In("subtitled.mpg")});
        ASSERT_EQ(m.SubtitleBytes.size(), 1u);
        EXPECT_GT(m.SubtitleBytes[0], 0);
    }
}

TEST(DiscMeasure, AnEncodeThatCannotBeMeasuredIsNamedWithWhy) {
    const struct {
        std::vector<std::string> files;
        std::string message; // its start
    } cases[] = {
        {{In("absent.mpg")}, In("absent.mpg") + ": no such file"},
        {{In("audio.ac3")}, In("audio.ac3") + ": no video stream"},
        {{In("measure.ac3"), In("audio.ac3")},
         In("measure.ac3") + " and the files with it: no video stream"},
        {{In("measure.mpg"), In("measure.m2v")}, In("measure.m2v") + ": a second video stream"},
        {{}, "no file of the title's encode given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            MeasureTitleEncode(c.files);
            ADD_FAILURE() << "measured";
        } catch (const TUsageError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TDiscProject TwoTitles() {
    TDiscProject p = NewDiscProject(1, 0, {});
    TDiscTitle t;
    t.Seconds = 2;
    // MPEG audio first: the streams' order in the encode is not the title's.
    TDiscAudio mp2;
    mp2.Codec = TAudioCodec::MpegAudio;
    mp2.Kbps = 224;
    t.Audio = {mp2, TDiscAudio{}};
    TDiscSubtitles sub;
    sub.Language = "en";
    sub.Subtitles = 2;
    t.Subtitles = {sub};
    p.TitleSets.assign(1, {});
    p.TitleSets[0].Titles = {t, t};
    return p;
}

TEST(DiscMeasure, EachTrackTakesTheStreamOfItsCodec) {
    TDiscProject p = TwoTitles();
    const TTitleMeasure m{.File = "title-1-2.mpg",
                          .Seconds = 2,
                          .VideoBytes = 1e6,
                          .AudioBytes = {48000, 56000},
                          .SubtitleBytes = {6000},
                          .AudioCodecs = {TAudioCodec::Ac3, TAudioCodec::MpegAudio}};
    ApplyTitleMeasure(p, 0, 1, m);
    const TDiscTitle& t = p.TitleSets[0].Titles[1];
    EXPECT_EQ(t.EncodedVideoBytes, 1e6);
    EXPECT_EQ(t.Audio[0].EncodedBytes, 56000);
    EXPECT_EQ(t.Audio[1].EncodedBytes, 48000);
    EXPECT_EQ(t.Subtitles[0].EncodedBytes, 6000);
    // The other title is left alone.
    EXPECT_FALSE(p.TitleSets[0].Titles[0].EncodedVideoBytes);

    // Without codecs the streams are the tracks in the title's order.
    TTitleMeasure plain = m;
    plain.AudioCodecs.clear();
    ApplyTitleMeasure(p, 0, 0, plain);
    EXPECT_EQ(p.TitleSets[0].Titles[0].Audio[0].EncodedBytes, 48000);
}

TEST(DiscMeasure, AnEncodeNotTheTitlesLeavesTheProjectAsItWas) {
    const TTitleMeasure good{.File = "enc.mpg",
                             .Seconds = 2,
                             .VideoBytes = 1e6,
                             .AudioBytes = {48000, 56000},
                             .SubtitleBytes = {6000},
                             .AudioCodecs = {TAudioCodec::Ac3, TAudioCodec::MpegAudio}};
    const struct {
        const char* what;
        int set, title;
        void (*change)(TTitleMeasure&);
        const char* message;
    } cases[] = {
        {"no such title", 0, 2, [](TTitleMeasure&) {},
         "enc.mpg: the project has no title 3 in title set 1"},
        {"no such title set", 1, 0, [](TTitleMeasure&) {},
         "enc.mpg: the project has no title 1 in title set 2"},
        {"a track missing", 0, 0,
         [](TTitleMeasure& m) {
             m.AudioBytes.pop_back();
             m.AudioCodecs.pop_back();
         },
         "enc.mpg: holds 1 audio stream; title 1 of title set 1 has 2 audio tracks"},
        {"no subpictures", 0, 0, [](TTitleMeasure& m) { m.SubtitleBytes.clear(); },
         "enc.mpg: holds 0 subpicture streams; title 1 of title set 1 has 1 subtitle streams"},
        {"two AC-3", 0, 1, [](TTitleMeasure& m) { m.AudioCodecs[1] = TAudioCodec::Ac3; },
         "enc.mpg: has no MPEG audio stream for audio track 1 of title 2 of title set 1"},
        {"another running time", 0, 1, [](TTitleMeasure& m) { m.Seconds = 2.625; },
         "enc.mpg: runs 2.63 s, but title 2 of title set 1 runs 2.00 s: give that title's own "
         "encode, or, if this is it, set the title's \"seconds\" to 2.63 in the project"},
        {"no running time", 0, 0, [](TTitleMeasure& m) { m.Seconds = 0; },
         "enc.mpg: its running time cannot be read, so it cannot be held to title 1 of title "
         "set 1, which runs 2.00 s: give the title's encode as the hand-off writes it"},
        {"a picture", 0, 0, [](TTitleMeasure& m) { m.Picture = true; },
         "enc.mpg: its video is one picture, not a title's encode: give the encode of title 1 "
         "of title set 1, which runs 2.00 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDiscProject p = TwoTitles();
        TTitleMeasure m = good;
        c.change(m);
        try {
            ApplyTitleMeasure(p, c.set, c.title, m);
            ADD_FAILURE() << "applied";
        } catch (const TUsageError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        for (const TDiscTitle& t : p.TitleSets[0].Titles) {
            EXPECT_FALSE(t.EncodedVideoBytes);
            EXPECT_FALSE(t.Audio[0].EncodedBytes);
        }
    }
}

TEST(DiscMeasure, ARunningTimeWithinHalfASecondIsTheTitles) {
    // The encoder's few pictures more at the start of a stream pass; a
    // file of another length does not.
    const std::pair<double, bool> cases[] = {{2, true},    {2.04, true},  {1.55, true},
                                             {2.45, true}, {1.45, false}, {2.55, false}};
    for (const auto& [seconds, taken] : cases) {
        TDiscProject p = TwoTitles();
        const TTitleMeasure m{.File = "enc.mpg",
                              .Seconds = seconds,
                              .VideoBytes = 1e6,
                              .AudioBytes = {48000, 56000},
                              .SubtitleBytes = {6000}};
        bool applied = true;
        try {
            ApplyTitleMeasure(p, 0, 0, m);
        } catch (const TUsageError&) {
            applied = false;
        }
        EXPECT_EQ(applied, taken) << seconds;
        EXPECT_EQ(p.TitleSets[0].Titles[0].EncodedVideoBytes.has_value(), taken) << seconds;
    }
}

TEST(DiscMeasure, TheHandOffsNamesSayTheTitleOrMenu) {
    using TPlace = std::optional<std::pair<int, int>>;
    const std::pair<const char*, TPlace> cases[] = {
        {"title-1-1.mpg", TPlace{{0, 0}}},
        {"title-2-3.mpg", TPlace{{1, 2}}},
        {"/tmp/disc/title-99-12.mpg", TPlace{{98, 11}}},
        {"title-1-1.0.mpg", {}}, // spumux's step before the last
        {"title-0-1.mpg", {}},
        {"title-01-1.mpg", {}},
        {"title-1--2.mpg", {}},
        {"title-1-100.mpg", {}},
        {"title-1.mpg", {}},
        {"menu-1-1.mpg", {}},
        {"title-1-1.m2v", {}},
        {"title-1-1.mpg/", {}},
    };
    for (const auto& [name, place] : cases) {
        EXPECT_EQ(TitleOfEncodeName(name), place) << name;
    }
    // Menus: S 0 for the disc's own, else the title set from 1.
    const std::pair<const char*, TPlace> menus[] = {
        {"menu-0-1.mpg", TPlace{{0, 0}}},
        {"menu-1-1.mpg", TPlace{{1, 0}}},
        {"/tmp/disc/menu-99-12.mpg", TPlace{{99, 11}}},
        {"menu-1-1.0.mpg", {}}, // before spumux adds its buttons
        {"menu-1-0.mpg", {}},
        {"menu-00-1.mpg", {}},
        {"menu-1-1.m2v", {}},
        {"title-1-1.mpg", {}},
        {"0-1.mpg", {}},
    };
    for (const auto& [name, place] : menus) {
        EXPECT_EQ(MenuOfEncodeName(name), place) << name;
        EXPECT_FALSE(TitleOfEncodeName(name) && place) << name;
    }
}

// `vantrel-plan disc PROJECT --encoded`: the measured title holds its
// encode's bytes, the other is planned again beside its earlier rate.
class DiscEncoded : public ::testing::Test {
protected:
    fs::path Folder =
        fs::path(::testing::TempDir()) / ("vantrel_disc_encoded_" + std::to_string(getpid()));
    std::string Project = (Folder / "disc.json").string();
    void SetUp() override {
        fs::create_directories(Folder);
        const auto title = [](const char* name) {
            return nlohmann::json{
                {"name", name},
                {"seconds", 2},
                {"audio", {{{"codec", "ac3"}, {"rate", 192}}, {{"codec", "mp2"}, {"rate", 224}}}}};
        };
        // Small enough that the capacity holds the rates; a still menu of
        // the disc's and one of the title set's.
        const nlohmann::json still = {{"kind", "still"}};
        Json = {{"Format", 1},
                {"capacity", 5'000'000},
                {"safety", 0},
                {"menus", {still}},
                {"titlesets", {{{"titles", {title("A"), title("B")}}, {"menus", {still}}}}}};
        std::ofstream(Project) << Json.dump();
        // The encode as the hand-off names it.
        fs::copy_file(In("measure.mpg"), Folder / "title-1-2.mpg");
    }
    void TearDown() override { fs::remove_all(Folder); }
    nlohmann::json Json;
};

TEST_F(DiscEncoded, MeasuredTitleHoldsItsBytesAndTheRestIsPlannedAgain) {
    const std::string named = (Folder / "title-1-2.mpg").string();
    const std::string given = "1-1=" + In("measure.mpg");
    for (const std::string& file : {named, given}) {
        SCOPED_TRACE(file);
        const auto run = RunPlanner({"disc", Project, "--json", "--encoded", file});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const nlohmann::json plan = nlohmann::json::parse(run.out);
        const nlohmann::json& titles = plan["TitleSets"][0]["Titles"];
        const std::size_t measured = file == named ? 1 : 0;
        const nlohmann::json& m = titles[measured];
        const nlohmann::json& other = titles[1 - measured];
        EXPECT_TRUE(plan["Replanned"].get<bool>());
        EXPECT_EQ(m["HeldBy"], "Encoded");
        EXPECT_EQ(m["VideoBytes"].get<double>(), SizeOf("measure.m2v"));
        EXPECT_EQ(m["AudioBytes"].get<double>(), SizeOf("measure.ac3") + SizeOf("measure.mp2"));
        // The encode took less than its plan: the other title has more.
        EXPECT_GT(other["RateKbps"].get<double>(), other["EarlierRateKbps"].get<double>());
    }
    // The table shows the other title's earlier rate beside its new one.
    const auto planned = RunPlanner({"disc", Project, "--encoded", named, "--json"});
    const nlohmann::json a = nlohmann::json::parse(planned.out)["TitleSets"][0]["Titles"][0];
    const auto grouped = [](const nlohmann::json& kbps) {
        const auto n = static_cast<long long>(kbps.get<double>());
        return n >= 1000
                   ? std::to_string(n / 1000) + "," + std::to_string(n % 1000 + 1000).substr(1)
                   : std::to_string(n);
    };
    const auto table = RunPlanner({"disc", Project, "--encoded", named});
    ASSERT_EQ(table.status, 0) << table.err;
    const std::size_t row = table.out.find("Title 1 A");
    ASSERT_NE(row, std::string::npos) << table.out;
    const std::string line = table.out.substr(row, table.out.find('\n', row) - row);
    EXPECT_NE(line.find(grouped(a["RateKbps"]) + "   " + grouped(a["EarlierRateKbps"])),
              std::string::npos)
        << line;
    EXPECT_NE(table.out.find("encoded size"), std::string::npos) << table.out;
}

TEST_F(DiscEncoded, OutputHoldsTheMeasuredSizesAndPlansTheSame) {
    const std::string named = (Folder / "title-1-2.mpg").string();
    const std::string output = (Folder / "measured.json").string();
    const auto measured = RunPlanner({"disc", Project, "--encoded", named, "--output", output});
    ASSERT_EQ(measured.status, 0) << measured.err;
    EXPECT_NE(measured.out.find("encoded size"), std::string::npos) << measured.out;
    const auto again = RunPlanner({"disc", output, "--json"});
    ASSERT_EQ(again.status, 0) << again.err;
    const auto direct = RunPlanner({"disc", Project, "--encoded", named, "--json"});
    EXPECT_EQ(again.out, direct.out);

    // Nothing to write without an encode or media files.
    const auto alone = RunPlanner({"disc", Project, "--output", output + ".2"});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.out, "");
    EXPECT_NE(alone.err.find("--output"), std::string::npos) << alone.err;
    EXPECT_FALSE(fs::exists(output + ".2"));
}

TEST_F(DiscEncoded, MenuFilesHoldTheirBytesAndTheRestIsPlannedAgain) {
    // The disc's menu named as the hand-off names it, the title set's given
    // by its place, beside a title's encode: both far below what a still
    // menu is planned at.
    fs::copy_file(In("still.mpg"), Folder / "menu-0-1.mpg");
    const std::string output = (Folder / "measured.json").string();
    const std::vector<std::string> args = {"disc",
                                           Project,
                                           "--encoded",
                                           (Folder / "menu-0-1.mpg").string(),
                                           "menu-1-1=" + In("still.mpg"),
                                           (Folder / "title-1-2.mpg").string(),
                                           "--json"};
    const auto run = RunPlanner(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json plan = nlohmann::json::parse(run.out);
    const double sectors = std::ceil(SizeOf("still.mpg") / 2048) * 2048;
    for (const nlohmann::json* menus : {&plan["Menus"], &plan["TitleSets"][0]["Menus"]}) {
        ASSERT_EQ(menus->size(), 1u) << plan.dump(2);
        EXPECT_TRUE((*menus)[0]["Encoded"].get<bool>());
        EXPECT_EQ((*menus)[0]["Bytes"].get<double>(), sectors);
    }
    const nlohmann::json& a = plan["TitleSets"][0]["Titles"][0];
    EXPECT_EQ(plan["TitleSets"][0]["Titles"][1]["HeldBy"], "Encoded");
    // The title encoded and both menus took less than planned: the title
    // left has more, and more than the title's encode alone gives it.
    const auto titleOnly =
        RunPlanner({"disc", Project, "--encoded", (Folder / "title-1-2.mpg").string(), "--json"});
    ASSERT_EQ(titleOnly.status, 0) << titleOnly.err;
    EXPECT_GT(a["RateKbps"].get<double>(),
              nlohmann::json::parse(titleOnly.out)["TitleSets"][0]["Titles"][0]["RateKbps"]
                  .get<double>());

    // Written with the files' own bytes, it plans the same on its own.
    std::vector<std::string> written = args;
    written.back() = "--output";
    written.push_back(output);
    ASSERT_EQ(RunPlanner(written).status, 0);
    const nlohmann::json project = nlohmann::json::parse(std::ifstream(output));
    EXPECT_EQ(project["menus"][0]["encodedBytes"].get<double>(), SizeOf("still.mpg"));
    EXPECT_EQ(project["titlesets"][0]["menus"][0]["encodedBytes"].get<double>(),
              SizeOf("still.mpg"));
    const auto again = RunPlanner({"disc", output, "--json"});
    EXPECT_EQ(again.out, run.out);
}

TEST_F(DiscEncoded, AnEncodeOfAnotherRunningTimeIsRefusedWithBothTimes) {
    // measure.mpg runs about 2 s, as its file says.
    char runs[16];
    std::snprintf(runs, sizeof runs, "%.2f", MeasureTitleEncode({In("measure.mpg")}).Seconds);
    const struct {
        double seconds;
        std::string file;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {2.4, In("measure.mpg"), 0, {}},
        {1.6, In("measure.mpg"), 0, {}},
        {3,
         In("measure.mpg"),
         2,
         {In("measure.mpg") + ": runs " + runs + " s, but title 1 of title set 1 runs 3.00 s: ",
          "give that title's own encode", std::string("set the title's \"seconds\" to ") + runs}},
        {2,
         In("still.mpg"),
         2,
         {In("still.mpg") + ": its video is one picture, not a title's encode: give the encode "
                            "of title 1 of title set 1, which runs 2.00 s"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " for " + std::to_string(c.seconds) + " s");
        nlohmann::json project = Json;
        project["titlesets"][0]["titles"][0]["seconds"] = c.seconds;
        std::ofstream(Project) << project.dump();
        const auto run = RunPlanner({"disc", Project, "--encoded", "1-1=" + c.file});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
            continue;
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("vantrel-plan: --encoded: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        for (const std::string& part : c.said) {
            EXPECT_NE(run.err.find(part), std::string::npos) << part << "\n" << run.err;
        }
    }
}

TEST_F(DiscEncoded, AnEncodeThatDoesNotFitItsTitleIsOneLineAndExit2) {
    const std::string unnamed = In("measure.mpg");
    const std::string still = In("still.mpg");
    const struct {
        std::vector<std::string> files;
        std::string message;
    } cases[] = {
        {{unnamed}, unnamed + ": its name does not say which title or menu it is encoded for"},
        {{"9-1=" + unnamed}, unnamed + ": the project has no title 1 in title set 9"},
        // One audio stream for two tracks.
        {{"1-1=" + In("program.mpg")}, In("program.mpg") + ": holds 1 audio stream; title 1"},
        {{"1-1=" + In("measure.m2v"), "1-1=" + In("measure.ac3")},
         In("measure.m2v") + ": holds 1 audio stream"},
        {{"1-1=" + In("absent.mpg")}, In("absent.mpg") + ": no such file"},
        // Menus: the project has one of the disc's and one in title set 1.
        {{"menu-0-2=" + still}, still + ": the project has no menu 2 of the disc"},
        {{"menu-2-1=" + still}, still + ": the project has no menu 1 in title set 2"},
        {{"menu-1-1=" + In("audio.ac3")}, In("audio.ac3") + ": no video stream"},
        {{"menu-0-1=" + In("absent.mpg")}, In("absent.mpg") + ": no such file"},
        {{"menu-1-1=" + still, "menu-1-1=" + unnamed},
         unnamed + ": a second file for menu 1 of title set 1: a menu is one file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"disc", Project, "--encoded"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const auto run = RunPlanner(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("vantrel-plan: --encoded: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

} // namespace

#endif
