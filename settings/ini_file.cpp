#include "settings/ini_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <system_error>

namespace vantrel::settings {

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

enum class TLineKind { Other, Section, Key };

struct TParsedLine {
    TLineKind Kind = TLineKind::Other;
    std::string_view Name;  // section or key name, trimmed
    std::string_view Value; // a key's raw value text
};

TParsedLine Parse(std::string_view line) {
    TParsedLine out;
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';')
        return out;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        out.Kind = TLineKind::Section;
        out.Name = Trim(text.substr(1, close == std::string_view::npos ? close : close - 1));
        return out;
    }
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return out;
    out.Kind = TLineKind::Key;
    out.Name = Trim(text.substr(0, eq));
    out.Value = text.substr(eq + 1);
    return out;
}

// A file's first line may start with a UTF-8 byte order mark; it is kept but
// not read as part of a name.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The system's words for an error number.
std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

// Why what `st` describes is not a settings file.
std::string NotASettingsFileReason(const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        return SystemReason(EISDIR);
    if (!S_ISREG(st.st_mode))
        return "Not a regular file";
    return SystemReason(EFBIG);
}

bool IsSettingsFile(const struct stat& st) {
    return S_ISREG(st.st_mode) &&
           static_cast<unsigned long long>(st.st_size) <= MaxSettingsFileSize;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TIniDocument::TIniDocument(std::string text) : text_(std::move(text)) {}

std::string_view TIniDocument::LineEnding() const {
    const std::size_t lf = text_.find('\n');
    if (lf != std::string::npos && lf > 0 && text_[lf - 1] == '\r')
        return "\r\n";
    return "\n";
}

std::vector<TIniDocument::TLine> TIniDocument::Lines() const {
    std::vector<TLine> lines;
    std::size_t begin = 0;
    if (std::string_view(text_).starts_with(ByteOrderMark))
        begin = ByteOrderMark.size();
    while (begin < text_.size()) {
        std::size_t end = text_.find('\n', begin);
        const std::size_t next = end == std::string::npos ? text_.size() : end + 1;
        if (end == std::string::npos)
            end = text_.size();
        else if (end > begin && text_[end - 1] == '\r')
            --end;
        lines.push_back({begin, end - begin});
        begin = next;
    }
    return lines;
}

std::optional<std::string> TIniDocument::Read(std::string_view section,
                                              std::string_view key) const {
    const std::string_view text = text_;
    bool inSection = false;
    bool seenSection = false;
    for (const TLine& line : Lines()) {
        const TParsedLine parsed = Parse(text.substr(line.Begin, line.Length));
        if (parsed.Kind == TLineKind::Section) {
            if (inSection)
                return std::nullopt; // only the first section of the name counts
            inSection = !seenSection && SameName(parsed.Name, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection || parsed.Kind != TLineKind::Key || !SameName(parsed.Name, key))
            continue;
        std::string_view value = Trim(parsed.Value);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value.substr(0, MaxValueLength));
    }
    return std::nullopt;
}

void TIniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
    const std::string eol(LineEnding());
    const std::string_view text = text_;
    const std::vector<TLine> lines = Lines();
    std::optional<std::size_t> header;  // line index of the section
    std::optional<std::size_t> lastKey; // its last key line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TParsedLine parsed = Parse(text.substr(lines[i].Begin, lines[i].Length));
        if (parsed.Kind == TLineKind::Section) {
            if (header)
                break;
            if (SameName(parsed.Name, section))
                header = i;
            continue;
        }
        if (!header || parsed.Kind != TLineKind::Key)
            continue;
        if (SameName(parsed.Name, key)) {
            // The key keeps its own spelling and its place.
            std::string replaced(parsed.Name);
            replaced += '=';
            replaced += value;
            text_.replace(lines[i].Begin, lines[i].Length, replaced);
            return;
        }
        lastKey = i;
    }
    std::string entry(key);
    entry += '=';
    entry += value;
    if (header) {
        const TLine& anchor = lines[lastKey.value_or(*header)];
        text_.insert(anchor.Begin + anchor.Length, eol + entry);
        return;
    }
    std::string tail;
    if (!lines.empty()) {
        if (text_.back() != '\n')
            tail += eol;
        const TLine& last = lines.back();
        if (!Trim(text.substr(last.Begin, last.Length)).empty())
            tail += eol; // a blank line between sections
    }
    tail += '[';
    tail += section;
    tail += ']';
    tail += eol;
    tail += entry;
    tail += eol;
    text_ += tail;
}

TLoadResult LoadIniFile(const std::string& path) {
    TLoadResult result;
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENOENT || error == ENOTDIR) {
            result.Status = TLoadStatus::Missing;
        } else if (::stat(path.c_str(), &st) == 0 && !IsSettingsFile(st)) {
            result.Status = TLoadStatus::NotASettingsFile;
            result.Reason = NotASettingsFileReason(st);
        } else {
            result.Status = TLoadStatus::Unreadable;
            result.Reason = SystemReason(error);
        }
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.Reason = SystemReason(errno);
        ::close(fd);
        result.Status = TLoadStatus::Unreadable;
        return result;
    }
    if (!IsSettingsFile(st)) {
        ::close(fd);
        result.Status = TLoadStatus::NotASettingsFile;
        result.Reason = NotASettingsFileReason(st);
        return result;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Reason = SystemReason(errno);
            ::close(fd);
            result.Status = TLoadStatus::Unreadable;
            return result;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MaxSettingsFileSize) {
            // It grew while being read.
            ::close(fd);
            result.Status = TLoadStatus::NotASettingsFile;
            result.Reason = SystemReason(EFBIG);
            return result;
        }
    }
    ::close(fd);
    result.Status = TLoadStatus::Loaded;
    result.Document = TIniDocument(std::move(text));
    return result;
}

std::optional<std::string> FollowLinks(const std::string& path) {
    std::string current = path;
    // As many levels as the system itself follows before it gives up.
    for (int level = 0; level < 40; ++level) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional(current) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return current;
        std::string named(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), named.data(), named.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= named.size()) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return std::nullopt;
        }
        named.resize(static_cast<std::size_t>(n));
        // A relative link names its file from the link's own folder.
        current = named.front() == '/' ? named : ParentFolder(current) + "/" + named;
    }
    errno = ELOOP; // a loop of links
    return std::nullopt;
}

namespace {

constexpr std::string_view TempInfix = ".tmp-";

// A save's temporary file: "." name ".tmp-" process "-" counter.
std::string TempName(const std::string& folder, const std::string& name, unsigned counter) {
    return folder + "/." + name + std::string(TempInfix) + std::to_string(::getpid()) + "-" +
           std::to_string(counter);
}

// The writing process of a temporary file of ours named `entry`, or nothing
// when the name is not of our making.
std::optional<long> TempWriter(std::string_view entry, const std::string& name) {
    const std::string prefix = "." + name + std::string(TempInfix);
    if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view rest = entry.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.size() <= 10 &&
               d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) ||
        !digits(rest.substr(dash + 1)))
        return std::nullopt;
    return std::stol(std::string(rest.substr(0, dash)));
}

// Removes what saves of `name` left behind in `folder` when stopped between
// writing and renaming: temporary files of our naming whose writer is gone,
// or that are older than any save takes. Another program's save that is
// under way is left alone.
void RemoveLeftovers(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const long self = ::getpid();
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::optional<long> writer = TempWriter(e->d_name, name);
        if (!writer)
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const bool gone = *writer == self || *writer <= 0 ||
                          (::kill(static_cast<pid_t>(*writer), 0) != 0 && errno == ESRCH);
        if (gone || now - st.st_mtime > 60)
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

} // namespace

TWriteResult SaveIniFile(const std::string& path, std::string_view text) {
    const auto failed = [](int error) { return TWriteResult{SystemReason(error)}; };
    // A link is never replaced: the file it names is, and created when it
    // does not exist yet.
    const std::optional<std::string> followed = FollowLinks(path);
    if (!followed)
        return failed(errno);
    const std::string& target = *followed;

    std::optional<mode_t> keptMode;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!IsSettingsFile(st))
            return {NotASettingsFileReason(st)}; // never replaces what is not a settings file
        // A read-only file stays read-only, as it would for a write in place.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return failed(errno);
        keptMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed(errno);
    }

    const std::string folder = ParentFolder(target);
    static unsigned counter = 0;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempName(folder, BaseName(target), ++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failed(errno);
    }
    if (fd < 0)
        return failed(EEXIST);

    // The first error met is the one reported.
    int error = 0;
    const auto step = [&error](bool ok) {
        if (!ok && error == 0)
            error = errno != 0 ? errno : EIO;
    };
    errno = 0;
    step(WriteAll(fd, text));
    if (error == 0 && keptMode)
        step(::fchmod(fd, *keptMode) == 0);
    // On disk before the rename, so the new name never points at lost data.
    if (error == 0)
        step(::fsync(fd) == 0);
    step(::close(fd) == 0);
    if (error == 0)
        step(::rename(temp.c_str(), target.c_str()) == 0);
    if (error != 0) {
        ::unlink(temp.c_str());
        return failed(error);
    }
    // The rename itself is made durable with the folder's entry.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveLeftovers(folder, BaseName(target));
    return {};
}

TSaveLock::TSaveLock(const std::string& path) {
    // The folder of the file a save replaces: a lock on the file itself
    // would go with the file that the save renames away.
    const std::optional<std::string> followed = FollowLinks(path);
    if (!followed)
        return;
    fd_ = ::open(ParentFolder(*followed).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // A save takes a moment; one that holds the lock for seconds is stopped.
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(10000);
    }
    ::close(fd_);
    fd_ = -1;
}

TSaveLock::~TSaveLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

} // namespace vantrel::settings
