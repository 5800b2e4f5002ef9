// --encoded with an authored disc: a VIDEO_TS folder made here with IFO files
// of known program chains (the end-to-end test authors real ones).

#include "planner/authored_disc.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/planner/run_planner.h"

namespace vantrel::plan {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(PlaybackSeconds, BcdTimeWithTheFrameRate) {
    const struct {
        // The top two bits of the last byte select the frame rate: 0x40 means 25 frames/s, 0xC0
        // means 30000/1001. The low six bits hold the frame in BCD, so 0xC0 | 0x15 is frame 15 and
        // adds 15 * 1001 / 30000 = 0.5005 s.
        unsigned char time[4];
        double seconds; // negative: not BCD
    } cases[] = {
        {{0x00, 0x00, 0x10, 0x40}, 10},                      // 25 frames/s
        {{0x01, 0x59, 0x59, 0x40 | 0x24}, 7199 + 24 / 25.0}, // frame 24 of 25
        {{0x00, 0x00, 0x05, 0xC0 | 0x15}, 5 + 15 * 1001 / 30000.0},
        {{0x00, 0x0A, 0x00, 0x40}, -1}, // minutes not BCD
        {{0x00, 0x00, 0x00, 0x40 | 0x3A}, -1},
    };
    for (const auto& c : cases) {
        const auto s = PlaybackSeconds(c.time);
        if (c.seconds < 0) {
            EXPECT_FALSE(s);
        } else {
            // ASSERT leaves the test here, so the empty optional is not dereferenced below.
            ASSERT_TRUE(s);
            EXPECT_DOUBLE_EQ(*s, c.seconds);
        }
    }
}

// A title set's IFO with program chains of the given BCD playback times.
std::string TitleSetIfo(const std::vector<std::vector<unsigned char>>& times) {
    // Three zeroed sectors of 2048 bytes; SizeOnTheDiscAndRunningTimeOfItsTitles counts this file
    // as 3 sectors.
    std::string ifo(3 * 2048, '\0');
    ifo.replace(0, 12, "DVDVIDEO-VTS");
    ifo[0xCF] = 1; // the program chain table in sector 1
    const std::size_t table = 2048;
    // Only the low byte of the big-endian count is written; the zeroed byte before it stays the
    // high one.
    ifo[table + 1] = static_cast<char>(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        // An 8-byte header and one 8-byte entry per chain come first, then 64 bytes for each
        // chain. Two chains therefore start at 8 + 16 = 24 and 24 + 64 = 88. Line up any change
        // here with the entry below, which stores just one byte of the offset: with four chains
        // the last starts at 232, with five it would be 304.
        const std::size_t offset = 8 + 8 * times.size() + 64 * i; // from the table
        ifo[table + 8 + 8 * i + 7] = static_cast<char>(offset);
        for (std::size_t k = 0; k < 4; ++k) {
            ifo[table + offset + 4 + k] = static_cast<char>(times[i][k]);
        }
    }
    return ifo;
}

class AuthoredFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        root_ = fs::temp_directory_path() / ("vantrel-authored-" + std::to_string(getpid()));
        fs::create_directories(root_ / "VIDEO_TS");
        Write("VIDEO_TS.IFO", std::string(6144, 'v'));
        Write("VIDEO_TS.BUP", std::string(6144, 'v'));
        Write("VTS_01_1.VOB", std::string(2048 * 10 + 1, 'x')); // 11 sectors on the disc
        // A title of 1:30 and one of 0:20.
        const std::string ifo = TitleSetIfo({{0x00, 0x01, 0x30, 0x40}, {0x00, 0x00, 0x20, 0x40}});
        Write("VTS_01_0.IFO", ifo);
        Write("VTS_01_0.BUP", ifo);
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const char* name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the planner starts.
        std::ofstream(root_ / "VIDEO_TS" / name, std::ios::binary) << bytes;
    }
    fs::path root_;
};

TEST_F(AuthoredFolder, SizeOnTheDiscAndRunningTimeOfItsTitles) {
    // The folder holding VIDEO_TS, or VIDEO_TS itself.
    for (const fs::path& given : {root_, root_ / "VIDEO_TS"}) {
        const testing::TPlannerRun r =
            testing::RunPlanner({"--capacity", "2000000", "--audio", "Dolby 1.0", "--encoded",
                                 given.string(), "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const json j = json::parse(r.out);
        const json& a = j["Encoded"]["Authored"];
        // In sectors: VIDEO_TS.IFO and its BUP, the VOB, VTS_01_0.IFO and its BUP. The VOB's
        // 20,481 bytes need an eleventh sector for the last byte. Together 23 * 2048 = 47,104
        // bytes.
        const std::int64_t folder = (3 + 3 + 11 + 3 + 3) * 2048;
        EXPECT_EQ(a["FolderBytes"], folder);
        EXPECT_EQ(a["FileSystemBytes"], 454 * 2048);
        EXPECT_EQ(a["Bytes"], folder + 454 * 2048);
        EXPECT_EQ(a["TitleSets"], 1);
        // 1:30 and 0:20 are 90 + 20 seconds, hence the 1 minute 50 below.
        EXPECT_EQ(a["Seconds"], 110);
        // The video time comes from the titles.
        EXPECT_EQ(j["Inputs"]["VideoTimeMinutes"], 1);
        EXPECT_EQ(j["Inputs"]["VideoTimeSeconds"], 50);
        EXPECT_EQ(j["Encoded"]["Usage"], folder + 454 * 2048);
        EXPECT_EQ(j["Encoded"]["Verdict"], "Fits");
    }

    const testing::TPlannerRun over =
        testing::RunPlanner({"--capacity", "900000", "--encoded", root_.string()}, {"LC_ALL=C"});
    // 47,104 for the folder and 929,792 for the file system make 976,896 bytes, 76,896 above the
    // capacity of 900,000.
    EXPECT_NE(over.out.find("\nVerdict              over the capacity by 76,896 bytes\n"),
              std::string::npos)
        << over.out;
    EXPECT_NE(over.out.find("  Running time       0:01:50.000 (1 title set)\n"), std::string::npos)
        << over.out;
}

TEST_F(AuthoredFolder, DamagedIfoOrOtherFilesAreRefused) {
    // The identifier is right but the file ends after 26 bytes, so a check of the identifier alone
    // would accept it.
    Write("VTS_02_0.IFO", "DVDVIDEO-VTS but cut short");
    testing::TPlannerRun r =
        testing::RunPlanner({"--target", "DVD-5", "--encoded", root_.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantrel-plan: --encoded: " + root_.string() +
                         ": VTS_02_0.IFO is not a title set's IFO file, or damaged\n");
    // The damaged file has to go first, or the next run could be refused for it instead of for the
    // second path.
    fs::remove(root_ / "VIDEO_TS" / "VTS_02_0.IFO");
    r = testing::RunPlanner(
        {"--target", "DVD-5", "--encoded", root_.string(), (root_ / "VIDEO_TS.IFO").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is an authored disc, checked alone"), std::string::npos) << r.err;
}

} // namespace
} // namespace vantrel::plan
