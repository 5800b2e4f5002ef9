// A disc of three titles in two title sets planned from its project file,
// handed off and authored with the real tools, then planned again on one
// title's real encode and its title set's menu: the measured title and
// menu keep their bytes, the others move to what is left, and only they
// are encoded again. Each round is read back
// with lsdvd and held to its plan.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_tool.h"
#include "tests/on_path.h"
#include "tests/planner/run_planner.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using plan::testing::RunPlanner;
using test_tools::Tool;
using test_tools::TToolRun;

// Runs `args` in `dir` with PATH set to `path`.
TToolRun RunInPath(std::vector<std::string> args, const fs::path& dir, const std::string& path) {
    return Tool(std::move(args), dir, {"PATH=" + path});
}

// The words of a command line that quotes nothing.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), {}};
}

// The first of PATH's programs of that name.
std::string Found(const std::string& program) {
    std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path file = fs::path(dir) / program;
        if (!dir.empty() && access(file.c_str(), X_OK) == 0) {
            return file.string();
        }
    }
    return program;
}

// The titles: title set, title, running time, chapters, the source and
// the seed of its noise (a picture made again is the same picture).
struct TTitle {
    int Set, Title;
    int Seconds;
    std::vector<int> Chapters;
    const char* Source;
    int Seed;
};
const TTitle Titles[] = {
    {1, 1, 15, {0, 6}, "one.nut", 1},
    {1, 2, 12, {0, 5}, "two.nut", 4},
    {2, 1, 14, {0, 4, 8}, "three.nut", 3},
};

class DiscReplan : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"ffmpeg", "dvdauthor", "spumux", "genisoimage", "lsdvd", "sh"}) {
            if (!test_tools::OnPath(tool)) {
                GTEST_SKIP() << tool << " is not installed (./run installs it)";
            }
        }
        dir_ = fs::temp_directory_path() / ("vantrel-e2e-" + std::to_string(getpid()) + "-replan");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        // The hand-off's ffmpeg, as printed, on two threads: the machine is
        // shared. Its output file is the last argument.
        const fs::path wrapper = dir_ / "bin" / "ffmpeg";
        std::ofstream(wrapper) << R"(#!/bin/sh
n=$#
i=0
for a in "$@"; do
    i=$((i+1))
    [ $i -eq 1 ] && set --
    [ $i -eq $n ] && set -- "$@" -threads 2
    set -- "$@" "$a"
done
exec )" << Found("ffmpeg") << " -nostdin -threads 2 \"$@\"\n";
        fs::permissions(wrapper, fs::perms::owner_all);
        path_ = (dir_ / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    }
    void TearDown() override {
        if (!dir_.empty() && !HasFailure()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }

    // A user's material: fine moving detail under noise, two tones.
    void MakeSource(const TTitle& t) {
        const std::string d = ":duration=" + std::to_string(t.Seconds);
        const std::string tone = "-f lavfi -i sine=sample_rate=48000" + d + ":frequency=";
        const TToolRun run =
            RunInPath(Words("ffmpeg -loglevel error -f lavfi -i testsrc2=size=720x576:rate=25" + d +
                            ",noise=alls=20:allf=t:all_seed=" + std::to_string(t.Seed) + " " +
                            tone + "440 " + tone +
                            "660 -map 0 -map 1 -map 2 -c:v mpeg4 -b:v 12M -c:a "
                            "pcm_s16le " +
                            t.Source),
                      dir_, path_);
        ASSERT_EQ(run.status, 0) << run.err;
    }

    json Project() const {
        json sets = json::array(
            {{{"titles", json::array()}, {"menus", {{{"kind", "still"}, {"seconds", 1}}}}},
             {{"titles", json::array()}}});
        for (const TTitle& t : Titles) {
            json title = {{"name", t.Source},
                          {"source", (dir_ / t.Source).string()},
                          {"seconds", t.Seconds},
                          {"chapters", t.Chapters},
                          {"audio",
                           {{{"codec", "ac3"}, {"rate", 448}, {"language", "en"}},
                            {{"codec", "mp2"}, {"rate", 224}, {"language", "de"}}}}};
            if (t.Set == 2) {
                title["subtitles"] = {
                    {{"language", "en"}, {"count", 2}, {"srt", (dir_ / "three.srt").string()}}};
            }
            sets[t.Set - 1]["titles"].push_back(title);
        }
        // A capacity that holds the titles' rates well below the DVD's limits.
        return {{"Format", 1}, {"capacity", 30'000'000}, {"titlesets", sets}};
    }

    json Plan(std::vector<std::string> args) {
        args.insert(args.begin(), "disc");
        args.push_back("--json");
        const plan::testing::TPlannerRun r = RunPlanner(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.status == 0 ? json::parse(r.out) : json();
    }

    // Runs the script, reads the disc back and holds it to `plan`.
    void AuthorAndCheck(const std::string& script, const json& plan) {
        fs::remove_all(dir_ / "DVD");
        fs::remove(dir_ / "disc.iso");
        std::ofstream(dir_ / "disc.sh") << script;
        const TToolRun run = RunInPath({"sh", "-e", "disc.sh"}, dir_, path_);
        ASSERT_EQ(run.status, 0) << run.err.substr(0, 3000);
        for (const char* complaint : {"WARN:", "ERR:", "underflow"}) {
            EXPECT_EQ(run.err.find(complaint), std::string::npos) << complaint << "\n"
                                                                  << run.err.substr(0, 3000);
        }
        ASSERT_TRUE(fs::exists(dir_ / "disc.iso"));

        const TToolRun lsdvd = RunInPath({"lsdvd", "-a", "-s", "disc.iso"}, dir_, path_);
        EXPECT_EQ(lsdvd.status, 0) << lsdvd.err;
        std::vector<std::string> lines = {"Audio: 1, Language: en - English, Format: ac3",
                                          "Audio: 2, Language: de - Deutsch, Format: mpeg1",
                                          "Subtitle: 01, Language: en - English"};
        int number = 0;
        for (const TTitle& t : Titles) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "Title: %02d, Length: 00:00:%02d.000 Chapters: %02zu, Cells: %02zu, "
                          "Audio streams: 02, Subpictures: %02d",
                          ++number, t.Seconds, t.Chapters.size(), t.Chapters.size(),
                          t.Set == 2 ? 1 : 0);
            lines.emplace_back(line);
        }
        for (const std::string& line : lines) {
            EXPECT_NE(lsdvd.out.find(line), std::string::npos) << line << "\n" << lsdvd.out;
        }
        EXPECT_EQ(lsdvd.out.find("Title: 04"), std::string::npos) << lsdvd.out;

        const double image = static_cast<double>(fs::file_size(dir_ / "disc.iso"));
        const double estimate = plan["DiscBytes"].get<double>();
        EXPECT_NEAR(image, estimate, estimate * 0.005)
            << "the image is " << (image / estimate - 1) * 100 << " % off the estimate";
        if (plan["Verdict"] != "Over") {
            EXPECT_LE(image, plan["CapacityBytes"].get<double>());
        }
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(DiscReplan, OneTitlesEncodeFedBackPlansTheRestAgain) {
    for (const TTitle& t : Titles) {
        ASSERT_NO_FATAL_FAILURE(MakeSource(t));
    }
    std::ofstream(dir_ / "three.srt") << "1\n00:00:01,000 --> 00:00:03,000\nThe third title\n\n"
                                         "2\n00:00:05,000 --> 00:00:07,000\nits second subtitle\n";
    const std::string project = (dir_ / "disc.json").string();
    std::ofstream(project) << Project().dump(2);

    // Round one: the plan as made.
    const json first = Plan({project});
    ASSERT_EQ(first["Verdict"], "Fits") << first.dump(2);
    for (const json& set : first["TitleSets"]) {
        for (const json& t : set["Titles"]) {
            ASSERT_EQ(t["HeldBy"], "Capacity") << first.dump(2);
        }
    }
    const plan::testing::TPlannerRun handoff = RunPlanner({"disc", project, "--encoder", "ffmpeg"});
    ASSERT_EQ(handoff.status, 0) << handoff.err;
    ASSERT_NO_FATAL_FAILURE(AuthorAndCheck(handoff.out, first));

    // Round two: the second title's encode fed back, the shortest, where
    // what the encoder's buffer holds at the ends weighs most: with this
    // picture it took about 1.5 steps' worth of bytes more than planned;
    // and the first title set's menu, with its buttons as spumux wrote it.
    const fs::path measured = dir_ / "title-1-2.mpg";
    const fs::path menu = dir_ / "menu-1-1.mpg";
    const auto measuredBytes = fs::file_size(measured);
    const auto menuBytes = fs::file_size(menu);
    const std::string replanned = (dir_ / "replanned.json").string();
    const json second =
        Plan({project, "--encoded", measured.string(), menu.string(), "--output", replanned});
    ASSERT_TRUE(second["Replanned"].get<bool>());
    const json& m = second["TitleSets"][0]["Titles"][1];
    EXPECT_EQ(m["HeldBy"], "Encoded");
    const json& measuredMenu = second["TitleSets"][0]["Menus"][0];
    EXPECT_TRUE(measuredMenu["Encoded"].get<bool>());
    EXPECT_EQ(measuredMenu["Bytes"].get<double>(),
              std::ceil(static_cast<double>(menuBytes) / 2048) * 2048);
    // What the encode and the menu took beyond their plan (or less) the
    // others give (or take); a move of one step (8 kbit/s) over their
    // running time is `step` bytes, and the rates are aligned down to the
    // step.
    const json& planned = first["TitleSets"][0]["Titles"][1];
    const double extra = m["VideoBytes"].get<double>() + m["AudioBytes"].get<double>() -
                         planned["VideoBytes"].get<double>() - planned["AudioBytes"].get<double>() +
                         measuredMenu["Bytes"].get<double>() -
                         first["TitleSets"][0]["Menus"][0]["Bytes"].get<double>();
    double others = 0;
    for (const TTitle& t : Titles) {
        others += t.Set == 1 && t.Title == 2 ? 0 : t.Seconds;
    }
    const double step = 8000.0 / 8 * others;
    std::vector<std::string> again;
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t t = 0; t < second["TitleSets"][s]["Titles"].size(); ++t) {
            if (s == 0 && t == 1) {
                continue;
            }
            const json& title = second["TitleSets"][s]["Titles"][t];
            SCOPED_TRACE(title.dump() + ", the encode's bytes beyond its plan " +
                         std::to_string(extra));
            EXPECT_EQ(title["HeldBy"], "Capacity");
            EXPECT_EQ(title["EarlierRateKbps"], first["TitleSets"][s]["Titles"][t]["RateKbps"]);
            const double moved =
                title["RateKbps"].get<double>() - title["EarlierRateKbps"].get<double>();
            // Aligned down before and after: within a step of the bytes' worth,
            // and the structure the format adds grows and shrinks with them.
            const double worth = -extra / step * 8;
            EXPECT_LE(std::fabs(moved - worth), 8 + 0.1 * std::fabs(worth));
            if (std::fabs(worth) > 8 * 1.1) {
                EXPECT_NE(moved, 0);
            }
            again.push_back("title-" + std::to_string(s + 1) + "-" + std::to_string(t + 1) +
                            ".mpg");
        }
    }
    // The hand-off of the project written with the measured size: the
    // measured title and menu are not made again, their files are asked for.
    const plan::testing::TPlannerRun rest = RunPlanner({"disc", replanned, "--encoder", "ffmpeg"});
    ASSERT_EQ(rest.status, 0) << rest.err;
    std::istringstream lines(rest.out);
    const std::string script = rest.out;
    int measuredSteps = 0;
    int menuSteps = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool command = line.rfind("ffmpeg ", 0) == 0 || line.rfind("spumux ", 0) == 0;
        menuSteps += command && line.find("menu-1-1.") != std::string::npos;
        measuredSteps += command && (line.find(" title-1-2.") != std::string::npos ||
                                     line.find(" title-1-2 ") != std::string::npos);
    }
    EXPECT_EQ(measuredSteps, 0) << rest.out;
    EXPECT_EQ(menuSteps, 0) << rest.out;
    for (const char* note :
         {"title-1-2.mpg: encoded and measured", "menu-1-1.mpg: the menu's own file"}) {
        EXPECT_NE(rest.out.find(note), std::string::npos) << note << "\n" << rest.out;
    }
    // Run again where the first round ran: what it made is made again over
    // its files, the measured encode and menu are kept.
    std::vector<std::uintmax_t> before;
    for (const std::string& name : again) {
        before.push_back(fs::file_size(dir_ / name));
    }
    const json third = Plan({replanned});
    EXPECT_EQ(third, second);
    ASSERT_NO_FATAL_FAILURE(AuthorAndCheck(script, third));
    EXPECT_EQ(fs::file_size(measured), measuredBytes);
    EXPECT_EQ(fs::file_size(menu), menuBytes);
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_NE(fs::file_size(dir_ / again[i]), before[i])
            << again[i] << " was not encoded again";
    }
}

} // namespace
} // namespace vantrel
