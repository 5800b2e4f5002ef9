// `vantrel-plan disc`: the project file read, refused where it is wrong, and
// the plan printed as the manual documents it.

#include "planner/disc_file.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "planner/command.h"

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

} // namespace
} // namespace vantrel::plan
