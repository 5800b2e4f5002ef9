/*
 * Starts the planner as a child process and returns its exit status and both output texts to the
 * test. RunPlanner copies the arguments and the merged environment, spawns the child on two pipes,
 * drains both together until they close, and only then collects the exit status. With a deadline,
 * reading and waiting share one time budget, and a child still running at its end is killed. A
 * pipe or spawn failure is recorded as a test failure and comes back as a result with its initial
 * values. Lines splits captured text for tests that compare line by line.
 */
#pragma once
// Runs the vantrel-plan executable as a user's shell would, without one:
// arguments passed as they are, stdin from /dev/null or a file, stdout and
// stderr captured apart.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace vantrel::plan::testing {

// The initial values describe a run that never started or was killed; out and err then hold
// whatever had been read by that time.
struct TPlannerRun {
    bool finished = false; // false when it was killed at the deadline
    int status = -1;       // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// extraEnv entries ("NAME=value") replace or add to the test's environment.
// With a deadline the run is killed when it passes.
inline TPlannerRun RunPlanner(const std::vector<std::string>& args,
                              const std::vector<std::string>& extraEnv = {},
                              std::optional<std::chrono::milliseconds> deadline = std::nullopt,
                              const std::string& stdinFile = "/dev/null") {
    // Owns the text that argv points into. It must not grow once the pointers are taken, since a
    // reallocation would leave them dangling.
    std::vector<std::string> argStore{VANTREL_PLAN_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Compares only the names before "=". The inherited entry is dropped rather than left
        // beside the new one, as with a name present twice it would be up to the child which value
        // counts.
        for (const std::string& extra : extraEnv)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced)
            envStore.push_back(entry);
    }
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    TPlannerRun run;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdinFile.c_str(), O_RDONLY, 0);
    // The actions run in the order they are added, so the pipe ends are duplicated onto stdout and
    // stderr before the originals are closed.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, which is why strerror gets
    // the result itself.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write ends: while one stays open, read never reports the end
    // of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }

    // Without a deadline an hour stands in, so that msLeft has something to count from; poll
    // itself then waits without a limit.
    const auto end = std::chrono::steady_clock::now() + deadline.value_or(std::chrono::hours(1));
    const auto msLeft = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   end - std::chrono::steady_clock::now())
            .count();
    };
    // Both pipes are watched at once. Reading one to its end first could hang, with the child
    // blocked on the other pipe once that is full.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && msLeft() > 0) {
        // Covers a timeout as well as an interrupted call; the loop condition decides whether to
        // go on.
        if (poll(fds, 2, deadline ? static_cast<int>(msLeft()) : -1) <= 0)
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
                // poll skips negative descriptors, so the finished pipe stays in its slot and the
                // other keeps its index.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int wstatus = 0;
    bool reaped = false;
    if (!deadline) {
        reaped = waitpid(pid, &wstatus, 0) == pid;
    } else {
        // Closed pipes do not mean the child has exited, and waitpid takes no timeout, so it is
        // asked every 2 ms until the time is up.
        while (!reaped && msLeft() > 0) {
            reaped = waitpid(pid, &wstatus, WNOHANG) == pid;
            if (!reaped)
                usleep(2000);
        }
        if (!reaped) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie remains. reaped stays false, which
            // leaves finished false and status -1.
            waitpid(pid, &wstatus, 0);
        }
    }
    // Pipes are still open here only when time ran out before the output ended.
    for (const pollfd& f : fds) {
        if (f.fd >= 0)
            close(f.fd);
    }
    run.finished = reaped;
    if (reaped)
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

// The lines of a program's output, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty line, while blank lines inside are kept: "a\n\nb\n" gives
    // "a", "" and "b". Empty text gives no lines.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace vantrel::plan::testing
