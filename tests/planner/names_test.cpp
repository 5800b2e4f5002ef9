// Hostile file names through the real vantrel-plan process: what reaches the
// terminal (stdout and stderr, byte for byte) holds no control character and
// no byte that is not UTF-8, one name stays on one line, JSON is printed, and
// a printed command, pasted into bash, passes the very same names.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/planner/run_planner.h"

// Named, as the suite is built as one unit with the other planner tests.
namespace hostile_names {

namespace fs = std::filesystem;
using nlohmann::json;
using TRun = vantrel::plan::testing::TPlannerRun;

TRun Plan(const std::vector<std::string>& args) {
    return vantrel::plan::testing::RunPlanner(args, {"LC_ALL=C"});
}

// Printable ASCII and line ends only: the names below are ASCII but for the
// bytes under test, so any other byte is one of them let through.
::testing::AssertionResult Printable(const std::string& text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b != '\n' && (b < 0x20 || b > 0x7E)) {
            return ::testing::AssertionFailure() << "byte " << int(b) << " in:\n" << text;
        }
    }
    return ::testing::AssertionSuccess();
}

std::size_t LinesStarting(const std::string& text, const std::string& start) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        n += text.compare(at, start.size(), start) == 0;
        if (text.find('\n', at) == std::string::npos)
            break;
    }
    return n;
}

struct TName {
    std::string name;  // the bytes of the file's name
    std::string shown; // as the terminal shows it
    std::string json;  // as JSON holds it
};

const TName Names[] = {
    {"a\nVerdict              fits.mkv", "a\\x0aVerdict              fits.mkv",
     "a\nVerdict              fits.mkv"},
    {"t\x1b]0;owned\x07.mkv", "t\\x1b]0;owned\\x07.mkv", "t\x1b]0;owned\x07.mkv"},
    {"x\b\b\bsafe.mkv", "x\\x08\\x08\\x08safe.mkv", "x\b\b\bsafe.mkv"},
    {"\xc2\x9b"
     "2J.mkv",
     "\\xc2\\x9b2J.mkv",
     "\xc2\x9b"
     "2J.mkv"},
    {"caf\xe9.mkv", "caf\\xe9.mkv", "caf\\xe9.mkv"},
    {"disc\xff.mkv", "disc\\xff.mkv", "disc\\xff.mkv"},
};

class HostileNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vantrel-plan-names-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
#ifdef VANTREL_TEST_MEDIA
        for (const TName& n : Names)
            fs::copy_file(fs::path(VANTREL_TEST_MEDIA) / "three.mkv", dir_ / n.name);
#endif
    }
    static void TearDownTestSuite() {
        fs::remove_all(dir_);
    }
    static inline fs::path dir_;
};

#ifdef VANTREL_TEST_MEDIA

TEST_F(HostileNames, MediaAndEncodedFilesAreShownEscapedOnOneLine) {
    for (const TName& n : Names) {
        SCOPED_TRACE(n.shown);
        const std::string path = (dir_ / n.name).string();
        const std::string shown = dir_.string() + "/" + n.shown;
        const TRun r = Plan({"--target", "DVD-5", "--media", path, "--encoded", path});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Printable(r.out));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("Media file           " + shown + "\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("\nEncoded file         " + shown + "\n"), std::string::npos);
        EXPECT_EQ(LinesStarting(r.out, "Verdict"), 1u) << r.out;

        const TRun j = Plan({"--target", "DVD-5", "--media", path, "--encoded", path, "--json"});
        ASSERT_EQ(j.status, 0) << j.err;
        const json out = json::parse(j.out);
        EXPECT_EQ(out["Media"][0]["File"], dir_.string() + "/" + n.json);
        EXPECT_EQ(out["Encoded"]["Files"][0]["File"], dir_.string() + "/" + n.json);
    }
}

#endif

TEST_F(HostileNames, MessagesNameFilesAndFoldersEscapedOnOneLine) {
    for (const TName& n : Names) {
        SCOPED_TRACE(n.shown);
        const fs::path folder = dir_ / ("folder-" + n.name);
        fs::create_directories(folder / "VIDEO_TS");
        const std::string gone = (dir_ / ("gone-" + n.name)).string();
        const struct {
            std::vector<std::string> args;
            std::string err;
        } cases[] = {
            {{"--media", gone},
             "vantrel-plan: --media: " + dir_.string() + "/gone-" + n.shown + ": no such file\n"},
            {{"--encoded", (folder / "VIDEO_TS").string()}, ""},
            {{"--encoded", gone, "--json"}, ""},
            {{"--video", n.name}, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args.front());
            const TRun r = Plan(c.args);
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(Printable(r.err));
            EXPECT_EQ(LinesStarting(r.err, "vantrel-plan: "), 1u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            if (!c.err.empty()) {
                EXPECT_EQ(r.err, c.err);
            }
        }
    }
}

// The command as printed, run by bash with ffmpeg a function that writes its
// arguments: they are the names given, byte for byte.
TEST_F(HostileNames, PrintedCommandsPassTheSameNamesToTheShell) {
    for (const TName& n : Names) {
        SCOPED_TRACE(n.shown);
        const std::string input = "in " + n.name;
        const std::string output = "it's " + n.name;
        const TRun r = Plan({"--target", "DVD-5", "--video", "1:00:00", "--encoder", "ffmpeg",
                             "--input", input, "--output", output});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Printable(r.out));
        EXPECT_EQ(LinesStarting(r.out, "ffmpeg "), 2u) << r.out;
        const fs::path script = dir_ / "command.sh";
        const fs::path args = dir_ / "args";
        std::ofstream(script) << "ffmpeg() { printf '%s\\0' \"$@\" > '" << args.string() << "'; }\n"
                              << r.out;
        ASSERT_EQ(std::system(("/bin/bash '" + script.string() + "'").c_str()), 0);
        std::ifstream in(args, std::ios::binary);
        std::vector<std::string> passed;
        for (std::string a; std::getline(in, a, '\0');)
            passed.push_back(a);
        ASSERT_GE(passed.size(), 2u);
        EXPECT_EQ(passed.back(), output);
        // The second pass, the last one run: ffmpeg -i INPUT ... OUTPUT.
        EXPECT_EQ(passed[0], "-i");
        EXPECT_EQ(passed[1], input);

        const TRun j = Plan({"--target", "DVD-5", "--video", "1:00:00", "--encoder", "ffmpeg",
                             "--input", input, "--output", output, "--json"});
        ASSERT_EQ(j.status, 0) << j.err;
        EXPECT_EQ(json::parse(j.out)["Passes"][1].back(), "it's " + n.json);
    }
}

} // namespace hostile_names
