// vantrel-plan under hostile command lines: every option given an empty
// text, huge numbers, nan, inf, negatives, a 100,000-character text, and
// files that are folders, devices or pipes. Each run ends at once with
// status 0, 1 or 2 and, unless it planned, one clear line on stderr.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/settings/temp_folder.h"

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr auto Deadline = std::chrono::seconds(5); // the sanitizers start slowly
#else
constexpr auto Deadline = std::chrono::seconds(1);
#endif

struct TRun {
    bool finished = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the planner, stdin closed, and kills it at the deadline.
TRun RunWithWatchdog(const std::vector<std::string>& args) {
    std::vector<std::string> store{VANTREL_PLAN_EXE};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    TRun run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }

    const auto end = std::chrono::steady_clock::now() + Deadline;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int wstatus = 0;
    bool reaped = false;
    while (!reaped && std::chrono::steady_clock::now() < end) {
        reaped = waitpid(pid, &wstatus, WNOHANG) == pid;
        if (!reaped)
            usleep(2000);
    }
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
    }
    run.finished = reaped;
    for (const pollfd& f : fds) {
        if (f.fd >= 0)
            close(f.fd);
    }
    if (run.finished)
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

const std::vector<std::string> Options = {
    "--target",         "--capacity",    "--video",      "--audio-time", "--audio",   "--vts",
    "--menus",          "--transitions", "--motion",     "--subtitles",  "--streams", "--slides",
    "--slide-duration", "--dvdrom",      "--safety",     "--settings",   "--kilobit", "--multiplex",
    "--quality-index",  "--tune-rate",   "--tune-bytes", "--separators"};

// A project that plans, so that each hostile value meets a working run.
const std::vector<std::string> Base = {"--target", "1", "--video", "2:00:00", "--audio", "192"};

void ExpectOrderlyEnd(const std::vector<std::string>& args, const std::string& what) {
    SCOPED_TRACE(what);
    const TRun run = RunWithWatchdog(args);
    ASSERT_TRUE(run.finished) << "no end within the deadline";
    ASSERT_TRUE(run.status == 0 || run.status == 1 || run.status == 2)
        << "status " << run.status << "\n"
        << run.err.substr(0, 2000);
    static const std::regex notANumber("\\b(nan|inf|infinity)\\b", std::regex::icase);
    if (run.status == 0) {
        EXPECT_FALSE(run.out.empty());
        EXPECT_FALSE(std::regex_search(run.out, notANumber)) << run.out;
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
        {"long time", std::string(50000, '1') + ":" + std::string(50000, '2')},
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
