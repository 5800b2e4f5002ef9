// vantrel-plan under hostile command lines: every option given an empty
// text, huge numbers, nan, inf, negatives, a 100,000-character text, and
// files that are folders, devices or pipes. Each run ends at once with
// status 0, 1 or 2 and, unless it planned, one clear line on stderr.

#include <cctype>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "planner/command.h"
#include "tests/planner/run_planner.h"
#include "tests/settings/temp_folder.h"

namespace {

// Catches a hang, not slowness: a planner start takes over a second on a
// loaded two-core machine, so the deadline leaves room for that.
constexpr auto Deadline = std::chrono::seconds(30);

using TRun = vantrel::plan::testing::TPlannerRun;

// Runs the planner and kills it at the deadline.
TRun RunWithWatchdog(const std::vector<std::string>& args) {
    return vantrel::plan::testing::RunPlanner(args, {}, Deadline);
}

const std::vector<std::string> Options = {
    "--target",         "--capacity",    "--video",      "--audio-time", "--audio",   "--vts",
    "--menus",          "--transitions", "--motion",     "--subtitles",  "--streams", "--slides",
    "--slide-duration", "--dvdrom",      "--safety",     "--settings",   "--kilobit", "--multiplex",
    "--quality-index",  "--tune-rate",   "--tune-bytes", "--separators"};

// A project that plans, so that each hostile value meets a working run.
const std::vector<std::string> Base = {"--target", "1", "--video", "2:00:00", "--audio", "192"};

// Whether a text holds "nan", "inf" or "infinity" as a whole word, in any
// letter case: a figure the plan could not compute.
bool HoldsNotANumber(const std::string& text) {
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isWordChar(text[end])) {
            ++end;
        }
        std::string word = text.substr(i, end - i);
        for (char& c : word) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (word == "nan" || word == "inf" || word == "infinity") {
            return true;
        }
        i = end;
    }
    return false;
}

void ExpectOrderlyEnd(const std::vector<std::string>& args, const std::string& what) {
    SCOPED_TRACE(what);
    const TRun run = RunWithWatchdog(args);
    ASSERT_TRUE(run.finished) << "no end within the deadline";
    const bool shown = run.status == 0 || run.status == vantrel::plan::NoFitStatus;
    ASSERT_TRUE(shown || run.status == 1 || run.status == 2) << "status " << run.status << "\n"
                                                             << run.err.substr(0, 2000);
    if (shown) {
        EXPECT_FALSE(run.out.empty());
        EXPECT_FALSE(HoldsNotANumber(run.out)) << run.out;
    } else {
        EXPECT_TRUE(run.out.empty());
        // One line naming the program, short enough to read.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err.substr(0, 2000);
        EXPECT_EQ(run.err.rfind("vantrel-plan: ", 0), 0u) << run.err.substr(0, 2000);
        EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 400);
    }
    // Notices, when it planned, are short lines too.
    std::size_t start = 0;
    for (std::size_t nl; (nl = run.err.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LT(nl - start, 400u) << run.err.substr(start, 400);
}

TEST(HostileCommandLine, EveryOptionWithEveryHostileValue) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"empty", ""},
        {"huge", "1e308"},
        {"beyond double", "1e400"},
        {"many digits", std::string(400, '9')},
        {"nan", "nan"},
        {"inf", "inf"},
        {"-inf", "-inf"},
        {"negative", "-5"},
        {"negative zero", "-0"},
        {"long text", std::string(100000, 'x')},
        {"long number", std::string(100000, '7')},
        {"long time", std::string(50000, '1').append(1, ':').append(50000, '2')},
    };
    for (const std::string& option : Options) {
        for (const auto& [name, value] : values) {
            std::vector<std::string> args = Base;
            args.push_back(option);
            args.push_back(value);
            ExpectOrderlyEnd(args, option + " " + name);
        }
    }
}

TEST(HostileCommandLine, SettingsThatAreNotFiles) {
    vantrel::settings::testing::TTempFolder folder;
    const std::string pipe = folder.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& file :
         {folder.File(""), std::string("/dev/zero"), std::string("/dev/null"),
          std::string("/dev/urandom"), pipe, folder.File("missing"), folder.File("missing/deeper"),
          std::string(5000, 'a')}) {
        std::vector<std::string> args = Base;
        args.push_back("--settings");
        args.push_back(file);
        ExpectOrderlyEnd(args, "--settings " + file.substr(0, 60));
    }
}

TEST(HostileCommandLine, UnknownAndMalformedArguments) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--target"},
             {"--nonsense"},
             {std::string(100000, '-')},
             {"--target=1", "--video=" + std::string(100000, '9')},
             {"--tune-rate", "5000", "--tune-bytes", "1"},
             {"--capacity", "1e308", "--video", "1"},
             {"--capacity", "-1", "--video", "1"},
             {"--capacity", "0.5", "--video", "24:59:59"},
             {"--target", "1", "--video", "1", "--dvdrom", "1e300"},
             {"--target", "1", "--video", "1", "--tune-rate", "1e308"},
             {"--target", "1", "--video", "1", "--tune-bytes", "1e308", "--json"},
             {"--target", "1", "--video", "1", "--tune-bytes", "-1e308"},
         }) {
        ExpectOrderlyEnd(args, args.front().substr(0, 40));
    }
}

} // namespace
