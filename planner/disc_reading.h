#pragma once
// What the reader of authored discs shares between its folder and its image
// forms: the damage a part of the disc reports, reading a file without
// blocking, the disc's files and the title sets read from them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/disc_plans.h"
#include "planner/authored_disc.h"

namespace vantrel::plan::disc_reading {

namespace fs = std::filesystem;
using TByteBlock = std::vector<unsigned char>;

inline constexpr std::size_t Sector = static_cast<std::size_t>(DvdSectorBytes);
// What is read of an IFO file or an image's directory: a disc's tables lie
// in their first sectors, and a VIDEO_TS of 99 title sets lists 1,191 files.
inline constexpr std::size_t MaxTableBytes = 4 << 20;
inline constexpr int MaxTitleSets = 99;
// The fixed part of a program chain, up to its table offsets.
inline constexpr std::size_t ChainHeaderBytes = 0xEC;
// A title's running time against its VOB files: each video object unit,
// which plays for about a second at most, begins with a navigation pack of
// one sector, so a second takes at least a sector. Real titles take tens of
// sectors a second, which leaves room for chains that play the same cells.
inline constexpr double MinVobBytesPerSecond = static_cast<double>(Sector);

// A damaged or unreadable part of the disc: the text says which and why.
struct TDiscDamage {
    std::string What;
};

std::string GroupedCount(std::uint64_t n);
std::string GroupedCountOf(std::uint64_t n, const char* one, const char* many);
std::uint32_t Be32(const TByteBlock& b, std::size_t at);
std::uint32_t Be16(const TByteBlock& b, std::size_t at);
std::uint32_t Le32(const TByteBlock& b, std::size_t at);
std::uint32_t Le16(const TByteBlock& b, std::size_t at);
std::string UpperCase(std::string text);
// What a file system entry is, when it is not a regular file.
std::string EntryKindText(fs::file_type type);
fs::file_type ModeFileType(mode_t mode);

// A regular file opened for reading. Opened without blocking, so that a
// FIFO put in its place does not wait for a writer, and checked on the open
// descriptor, so that what is read is what was checked.
class TReadOnlyFile {
public:
    explicit TReadOnlyFile(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        if (fd_ < 0) {
            throw TDiscDamage{std::string("cannot be read: ") + std::strerror(errno)};
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            const int error = errno;
            ::close(fd_);
            throw TDiscDamage{std::string("cannot be read: ") + std::strerror(error)};
        }
        if (!S_ISREG(st.st_mode)) {
            ::close(fd_);
            throw TDiscDamage{"is " + EntryKindText(ModeFileType(st.st_mode)) + ", not a file"};
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;
    ~TReadOnlyFile() { ::close(fd_); }

    std::uint64_t Size() const { return size_; }

    // `size` bytes at `offset`, all of them or a TDiscDamage.
    TByteBlock Read(std::uint64_t offset, std::size_t size) const {
        TByteBlock b(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pread(fd_, b.data() + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                throw TDiscDamage{std::string("cannot be read: ") + std::strerror(errno)};
            }
            if (n == 0) {
                throw TDiscDamage{"ends at byte " + GroupedCount(offset + done) + ", before byte " +
                                  GroupedCount(offset + size) + " of what it lists (cut short)"};
            }
            done += static_cast<std::size_t>(n);
        }
        return b;
    }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

// A file of VIDEO_TS as the disc reader needs it.
struct TDiscEntry {
    std::string Name; // as the folder or the image spells it
    std::uint64_t Size = 0;
    std::uint64_t Extent = 0; // its first sector, in an image
};

// The disc's files, read the same way from a folder and from an image.
struct TDiscFiles {
    std::vector<TDiscEntry> Entries;
    // The first `size` bytes of an entry's file (at most the whole file).
    std::function<TByteBlock(const TDiscEntry&, std::size_t size)> Read;
};

// Fills the title sets and running time of `disc` from its files. A part
// that is missing, damaged or cannot be read is a TUsageError naming it;
// `prefix` is the option, the disc and the folder, for the file's name.
void ReadTitleSets(const std::string& prefix, const TDiscFiles& files, TAuthoredDisc& disc);

std::int64_t WholeSectors(std::uint64_t bytes);

// A VIDEO_TS folder, given as itself (it holds VIDEO_TS.IFO or has that
// name) or as the folder that holds it; empty for any other folder.
std::optional<TAuthoredDisc> ReadFolder(std::string_view option, const fs::path& given);

// An ISO image of a disc.
std::optional<TAuthoredDisc> ReadImage(std::string_view option, const std::string& path);

} // namespace vantrel::plan::disc_reading
