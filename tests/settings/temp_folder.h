#pragma once
// A temporary folder for one test, removed with everything in it, and a
// way to act as an ordinary user where the tests run as root (root writes
// read-only files and folders anyway).

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace vantrel::settings::testing {

class TTempFolder {
public:
    TTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vantrel-settings-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        // Reachable by the ordinary user of AsOrdinaryUser().
        std::filesystem::permissions(path_, std::filesystem::perms(0777));
    }
    ~TTempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms(0777), ec);
        std::filesystem::remove_all(path_, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `body` as the user "nobody" in a child process when running as root,
// otherwise directly. True when the body returned true.
inline bool AsOrdinaryUser(const std::function<bool()>& body) {
    if (::geteuid() != 0)
        return body();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace vantrel::settings::testing
