#pragma once
// A small INI layer with the profile semantics the settings file relies on:
//  - section and key names match without regard to letter case (ASCII);
//  - the first section of a name, and in it the first key of a name, count;
//  - a value is read trimmed of blanks and control characters, without one
//    pair of matching quotes around it, and cut to 2047 characters;
//  - writing a key replaces its value where it stands; a missing key is added
//    after the last key of its section, a missing section at the end;
//  - every other line (other sections, keys, comments, blank lines) is kept
//    byte for byte, and new lines take the file's own line ending.
// Files are loaded whole and saved atomically: a temporary file in the same
// folder is written, flushed to disk and renamed over the old one, which
// keeps its permissions. A crash or a full disk leaves either the old or the
// new file, never a truncated one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::settings {

// The most characters of a value a read returns.
inline constexpr std::size_t MaxValueLength = 2047;
// Anything larger is not a settings file.
inline constexpr std::size_t MaxSettingsFileSize = 1024 * 1024;

class TIniDocument {
public:
    TIniDocument() = default;
    explicit TIniDocument(std::string text);

    // The value of `key` in `section`, or nothing when the section or key is
    // missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    // Sets `key` in `section` to `value` (written as given), creating the
    // key and the section when missing.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    const std::string& Text() const { return text_; }
    // "\r\n" when the text's first line ends so, otherwise "\n".
    std::string_view LineEnding() const;

private:
    struct TLine {
        std::size_t Begin = 0;  // offset of the line's first character
        std::size_t Length = 0; // without its line ending
    };
    std::vector<TLine> Lines() const;

    std::string text_;
};

enum class TLoadStatus {
    Loaded,           // the file was read
    Missing,          // there is no file (or no folder) of that name
    NotASettingsFile, // a folder, device, pipe, or larger than 1 MiB
    Unreadable,       // it exists but could not be read
};

struct TLoadResult {
    TLoadStatus Status = TLoadStatus::Missing;
    TIniDocument Document;
    // Why a file that is there was not read, in the system's words where it
    // gave some ("Permission denied", "Is a directory").
    std::string Reason;
};

// Reads the file at `path` whole. Never blocks on a pipe or device and never
// reads more than 1 MiB and one byte.
TLoadResult LoadIniFile(const std::string& path);

// The file that `path` names once every symbolic link is followed, also when
// the last link's target does not exist yet; nothing for a loop of links or
// a path that cannot be looked at.
std::optional<std::string> FollowLinks(const std::string& path);

// What a save did: true when the file was replaced; otherwise nothing was
// changed on disk, and `Reason` says why, in the system's words where it
// gave some ("No space left on device", "Read-only file system").
struct TWriteResult {
    std::string Reason;
    explicit operator bool() const { return Reason.empty(); }
};

// Replaces the file at `path` by `text` atomically (see above). A symbolic
// link is followed, so the file it points to is replaced (or created); the
// link itself is never replaced. A successful save removes the temporary
// files that saves stopped between writing and renaming left behind. An existing file
// that the user may not write counts as read-only: it is left as it was and
// the save fails, as an in-place write would.
TWriteResult SaveIniFile(const std::string& path, std::string_view text);

// While it lives, no other save through a lock of its own replaces the file
// at `path`: a file read again and written under it loses no other
// program's save made in between. A lock that cannot be had within a few
// seconds (a stopped program holds it) or at all is done without.
class TSaveLock {
public:
    explicit TSaveLock(const std::string& path);
    ~TSaveLock();
    TSaveLock(const TSaveLock&) = delete;
    TSaveLock& operator=(const TSaveLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace vantrel::settings
