#pragma once
// Runs a tool found on PATH in a folder, with its output and errors kept in
// files there and read back, as the end-to-end tests run ffmpeg, spumux,
// dvdauthor, genisoimage, lsdvd and the hand-off's scripts.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace vantrel::test_tools {

struct TToolRun {
    int status = -1;
    std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a tool found on PATH in `dir`, with `env` ("NAME=value") added.
inline TToolRun Tool(std::vector<std::string> args, const std::filesystem::path& dir,
                     const std::vector<std::string>& env = {}) {
    const std::filesystem::path out = dir / "tool.out";
    const std::filesystem::path err = dir / "tool.err";
    std::vector<std::string> envStore(env);
    for (char** e = environ; *e != nullptr; ++e) {
        // A name given in `env` replaces the inherited one.
        const std::string_view inherited(*e);
        const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
        if (std::none_of(env.begin(), env.end(),
                         [&](const std::string& given) { return given.starts_with(name); })) {
            envStore.emplace_back(*e);
        }
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    TToolRun run;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

} // namespace vantrel::test_tools

#define EXPECT_TOOL_OK(run, what)                                                                  \
    EXPECT_EQ((run).status, 0) << (what) << ":\n" << (run).err.substr(0, 3000)
