// `vantrel-plan disc --from`: a project made from media files, read back by
// `vantrel-plan disc` through the real process, and the files it refuses.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/planner/run_planner.h"

#ifdef VANTREL_TEST_MEDIA

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vantrel::plan::testing::RunPlanner;

const fs::path Media = VANTREL_TEST_MEDIA;

class DiscFrom : public ::testing::Test {
protected:
    fs::path Folder =
        fs::path(::testing::TempDir()) / ("vantrel_disc_from_" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(Folder); }
    void TearDown() override { fs::remove_all(Folder); }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The PAL file: 16:9, an AC-3 track of 384 kbit/s at 48 kHz (kept at its
// own rate), an AAC track at 44.1 kHz (planned as AC-3 at the project's
// 192), a subtitle stream; languages as two letters. Written with --output,
// then planned as it is.
TEST_F(DiscFrom, PalTitleIsWrittenToAFileAndPlans) {
    const fs::path project = Folder / "pal.json";
    const auto from = RunPlanner(
        {"disc", "--from", (Media / "pal_wide.mkv").string(), "--output", project.string()});
    ASSERT_EQ(from.status, 0) << from.err;
    EXPECT_EQ(from.out, "");
    // Its subtitles are text, which a DVD does not carry: the author is
    // told what to give instead.
    EXPECT_EQ(from.err, "vantrel-plan: --from: " + (Media / "pal_wide.mkv").string() +
                            ": subtitle stream 1 is not a DVD's: give it its \"srt\" file "
                            "(a text stream comes out as one with ffmpeg -i FILE -map 0:s:0 "
                            "sub.srt) or its \"pictures\"\n");
    const json p = json::parse(Read(project));
    EXPECT_EQ(p["Format"], 1);
    EXPECT_EQ(p["target"], "DVD-5");
    ASSERT_EQ(p["titlesets"].size(), 1u);
    const json& t = p["titlesets"][0]["titles"][0];
    EXPECT_EQ(t["name"], "pal_wide.mkv");
    EXPECT_EQ(t["source"], (Media / "pal_wide.mkv").string());
    EXPECT_NEAR(t["seconds"].get<double>(), 2, 0.1);
    EXPECT_EQ(t["frameRate"], "pal");
    EXPECT_EQ(t["aspect"], "16:9");
    EXPECT_EQ(t["audio"], json::parse(R"([
        {"codec": "ac3", "rate": 384, "channels": 2, "copy": true, "language": "en"},
        {"codec": "ac3", "rate": 192, "channels": 2, "language": "de"}])"));
    // Its one subtitle counted, from the stream's packets.
    EXPECT_EQ(t["subtitles"], json::parse(R"([{"language": "fr", "count": 1}])"));

    const auto plan = RunPlanner({"disc", project.string(), "--json"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    const json planned = json::parse(plan.out);
    EXPECT_EQ(planned["Verdict"], "Fits");
    ASSERT_EQ(planned["TitleSets"][0]["Titles"].size(), 1u);
    // Both tracks' 576 kbit/s over the title's running time.
    EXPECT_NEAR(planned["TitleSets"][0]["Titles"][0]["AudioBytes"].get<double>(),
                576000.0 / 8 * t["seconds"].get<double>(), 1);
}

// The NTSC file twice, each in a title set of its own, on stdout: 4:3, MP2
// planned at the project's rate and 24-bit PCM as LPCM of 24 bits.
TEST_F(DiscFrom, NtscTitlesInTitleSetsOfTheirOwnOnStdoutPlan) {
    const std::string file = (Media / "ntsc_standard.mkv").string();
    const auto from =
        RunPlanner({"disc", "--from", file, file, "--title-sets", "each", "--target", "DVD-9"});
    ASSERT_EQ(from.status, 0) << from.err;
    const json p = json::parse(from.out);
    EXPECT_EQ(p["target"], "DVD-9");
    ASSERT_EQ(p["titlesets"].size(), 2u);
    for (const json& set : p["titlesets"]) {
        ASSERT_EQ(set["titles"].size(), 1u);
        const json& t = set["titles"][0];
        EXPECT_EQ(t["frameRate"], "ntsc");
        EXPECT_EQ(t["aspect"], "4:3");
        EXPECT_EQ(t["audio"], json::parse(R"([
            {"codec": "mp2", "rate": 192, "channels": 2, "language": "es"},
            {"codec": "lpcm", "bits": 24, "channels": 2}])"));
        EXPECT_EQ(t["subtitles"], json::array());
    }
    const fs::path project = Folder / "ntsc.json";
    std::ofstream(project, std::ios::binary) << from.out;
    const auto plan = RunPlanner({"disc", project.string(), "--json"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(json::parse(plan.out)["TitleSets"].size(), 2u);
}

// A program stream's subtitle stream that starts late shows only to a read
// of the whole file; it is counted there (and copied, being DVD subtitles).
TEST_F(DiscFrom, ProgramStreamsLateSubtitleStreamIsFoundAndCounted) {
    if (!fs::exists(Media / "late_subtitle.mpg"))
        GTEST_SKIP() << "spumux is not installed";
    const auto from = RunPlanner({"disc", "--from", (Media / "late_subtitle.mpg").string()});
    ASSERT_EQ(from.status, 0) << from.err;
    EXPECT_EQ(json::parse(from.out)["titlesets"][0]["titles"][0]["subtitles"],
              json::parse(R"([{"copy": true, "count": 1}])"));
}

// A file that cannot be made a title, or a target a project of files cannot
// take: one line naming it, exit 2, nothing on
// stdout, and a file given to --output left as it was.
TEST_F(DiscFrom, FileThatMakesNoTitleIsNamedAndNothingIsWritten) {
    const std::string pal = (Media / "pal_wide.mkv").string();
    const std::string ntsc = (Media / "ntsc_standard.mkv").string();
    const std::string missing = (Folder / "missing.mkv").string();
    const std::string audio = (Media / "audio.ac3").string();
    const struct {
        std::vector<std::string> files;
        std::string named;
        std::string why;
        std::vector<std::string> more;
    } cases[] = {
        {{pal, missing}, missing, "no such file", {}},
        {{audio}, audio, "has no video", {}},
        {{pal, ntsc}, ntsc, "a disc is PAL or NTSC throughout", {}},
        {{pal}, "--target", "needs its capacity", {"--target", "44"}},
        {{pal}, "--target", "is no target", {"--target", "45"}},
    };
    for (const auto& c : cases) {
        const fs::path output = Folder / "kept.json";
        std::ofstream(output, std::ios::binary) << "earlier";
        std::vector<std::string> args = {"disc", "--from"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        args.insert(args.end(), {"--output", output.string()});
        args.insert(args.end(), c.more.begin(), c.more.end());
        const auto run = RunPlanner(args);
        SCOPED_TRACE(c.named);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.named + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_EQ(Read(output), "earlier");
    }
}

} // namespace

#endif
