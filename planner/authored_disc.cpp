#include "planner/authored_disc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "engine/disc_plans.h"
#include "engine/dvd_structure.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/media.h"
#include "planner/parse.h"

namespace vantrel::plan {

namespace {

namespace fs = std::filesystem;
using TByteBlock = std::vector<unsigned char>;

constexpr std::size_t Sector = static_cast<std::size_t>(DvdSectorBytes);
// What is read of an IFO file or an image's directory: a disc's tables lie
// in their first sectors, and a VIDEO_TS of 99 title sets lists 1,191 files.
constexpr std::size_t MaxTableBytes = 4 << 20;
constexpr int MaxTitleSets = 99;
// The fixed part of a program chain, up to its table offsets.
constexpr std::size_t ChainHeaderBytes = 0xEC;
// A title's running time against its VOB files: each video object unit,
// which plays for about a second at most, begins with a navigation pack of
// one sector, so a second takes at least a sector. Real titles take tens of
// sectors a second, which leaves room for chains that play the same cells.
constexpr double MinVobBytesPerSecond = static_cast<double>(Sector);

// A damaged or unreadable part of the disc: the text says which and why.
struct TDiscDamage {
    std::string What;
};

std::string GroupedCount(std::uint64_t n) {
    return FormatNumber(static_cast<double>(n), "###,###,###,###,###,##0", ".", ",");
}

std::string GroupedCountOf(std::uint64_t n, const char* one, const char* many) {
    return GroupedCount(n) + " " + (n == 1 ? one : many);
}

std::uint32_t Be32(const TByteBlock& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::uint32_t Be16(const TByteBlock& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 8) | b[at + 1];
}

std::uint32_t Le32(const TByteBlock& b, std::size_t at) {
    return (std::uint32_t{b[at + 3]} << 24) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 1]} << 8) | b[at];
}

std::uint32_t Le16(const TByteBlock& b, std::size_t at) {
    return (std::uint32_t{b[at + 1]} << 8) | b[at];
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// What a file system entry is, when it is not a regular file.
std::string EntryKindText(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "an entry of an unknown kind";
    }
}

fs::file_type ModeFileType(mode_t mode) {
    return S_ISDIR(mode)                    ? fs::file_type::directory
           : S_ISFIFO(mode)                 ? fs::file_type::fifo
           : S_ISCHR(mode) || S_ISBLK(mode) ? fs::file_type::character
           : S_ISSOCK(mode)                 ? fs::file_type::socket
           : S_ISREG(mode)                  ? fs::file_type::regular
                                            : fs::file_type::unknown;
}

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

// The names a DVD-Video disc gives its files: VIDEO_TS.IFO, .BUP and .VOB
// for the video manager (title set 0), VTS_nn_0.IFO and .BUP and
// VTS_nn_m.VOB for title set nn (01 to 99, m 0 to 9).
struct TDiscName {
    int TitleSet = -1; // -1: a file of another name
    char Type = ' ';   // 'I' IFO, 'B' BUP, 'V' VOB
    int Part = 0;      // of a VOB: 0 the menus, 1 to 9 the titles
};

TDiscName DiscName(const std::string& upper) {
    const auto digit = [&](std::size_t at) {
        return std::isdigit(static_cast<unsigned char>(upper[at])) != 0;
    };
    TDiscName n;
    if (upper == "VIDEO_TS.IFO" || upper == "VIDEO_TS.BUP" || upper == "VIDEO_TS.VOB") {
        n.TitleSet = 0;
        n.Type = upper[9];
        return n;
    }
    if (upper.size() != 12 || !upper.starts_with("VTS_") || !digit(4) || !digit(5) ||
        upper[6] != '_' || !digit(7) || upper[8] != '.') {
        return n;
    }
    const int set = (upper[4] - '0') * 10 + (upper[5] - '0');
    const int part = upper[7] - '0';
    const std::string type = upper.substr(9);
    const bool table = (type == "IFO" || type == "BUP") && part == 0;
    if (set == 0 || (type != "VOB" && !table)) {
        return n;
    }
    n.TitleSet = set;
    n.Type = type[0];
    n.Part = part;
    return n;
}

// Checks common to both IFO files: the header's name and that the file
// holds the sectors its header says it has.
void CheckIfoHeader(const TByteBlock& ifo, std::uint64_t fileSize, const char* id,
                    const char* what) {
    if (ifo.size() < 0x100 || std::string(ifo.begin(), ifo.begin() + 12) != id) {
        throw TDiscDamage{std::string("is not ") + what + " (it does not begin with " + id + ")"};
    }
    const std::uint64_t declared = (std::uint64_t{Be32(ifo, 0x1C)} + 1) * Sector;
    if (declared > fileSize) {
        throw TDiscDamage{"holds " + GroupedCountOf(fileSize, "byte", "bytes") +
                          ", its header says " + GroupedCount(declared) +
                          " (cut short or damaged)"};
    }
}

// The number of title sets VIDEO_TS.IFO lists, from its first sector.
int TitleSetCount(const TByteBlock& ifo, std::uint64_t fileSize) {
    CheckIfoHeader(ifo, fileSize, "DVDVIDEO-VMG", "a disc's VIDEO_TS.IFO");
    const auto sets = static_cast<int>(Be16(ifo, 0x3E));
    if (sets < 1 || sets > MaxTitleSets) {
        throw TDiscDamage{"lists " + std::to_string(sets) + " title sets, not 1 to " +
                          std::to_string(MaxTitleSets)};
    }
    return sets;
}

// The playback time of every program chain of a title set's IFO added up.
// `ifo` is the start of a file of `fileSize` bytes.
double TitleSetSeconds(const TByteBlock& ifo, std::uint64_t fileSize) {
    CheckIfoHeader(ifo, fileSize, "DVDVIDEO-VTS", "a title set's IFO file");
    const std::uint64_t table = std::uint64_t{Be32(ifo, 0xCC)} * Sector;
    const std::string where =
        "is damaged: its program chain table (sector " + GroupedCount(table / Sector) + ")";
    if (table == 0) {
        throw TDiscDamage{where + " overlaps its header"};
    }
    const std::string beyond =
        ifo.size() < fileSize ? "beyond the first " + GroupedCount(MaxTableBytes) +
                                    " bytes, where a disc's tables lie"
                              : "past the end of the file (" + GroupedCount(fileSize) + " bytes)";
    if (table + 8 > ifo.size()) {
        throw TDiscDamage{where + " lies " + beyond};
    }
    const std::uint32_t chains = Be16(ifo, table);
    const std::uint64_t tableBytes = std::uint64_t{Be32(ifo, table + 4)} + 1;
    if (table + tableBytes > ifo.size()) {
        throw TDiscDamage{where + " ends " + beyond};
    }
    const std::uint64_t pointersEnd = 8 + 8 * std::uint64_t{chains};
    if (pointersEnd > tableBytes) {
        throw TDiscDamage{where + " lists " + GroupedCountOf(chains, "chain", "chains") +
                          ", more than its " + GroupedCount(tableBytes) + " bytes hold"};
    }
    double seconds = 0;
    for (std::uint32_t i = 0; i < chains; ++i) {
        const std::uint64_t at = Be32(ifo, table + 8 + 8 * i + 4);
        const auto chain = [&] {
            return "is damaged: program chain " + std::to_string(i + 1) + " (at byte " +
                   GroupedCount(at) + " of the table)";
        };
        if (at < pointersEnd) {
            throw TDiscDamage{chain() + " lies inside the table's own list of chains"};
        }
        if (at + ChainHeaderBytes > tableBytes) {
            throw TDiscDamage{chain() + " runs past the table's end (byte " +
                              GroupedCount(tableBytes) + ")"};
        }
        const auto time = PlaybackSeconds(ifo.data() + table + at + 4);
        if (!time) {
            throw TDiscDamage{chain() + " has a playback time that is not a time"};
        }
        seconds += *time;
    }
    return seconds;
}

// The disc's files, read the same way from a folder and from an image.
struct TDiscFiles {
    std::vector<TDiscEntry> Entries;
    // The first `size` bytes of an entry's file (at most the whole file).
    std::function<TByteBlock(const TDiscEntry&, std::size_t size)> Read;
};

std::string TitleSetIfoName(int number) {
    return std::string("VTS_") + (number < 10 ? "0" : "") + std::to_string(number) + "_0.IFO";
}

// Fills the title sets and running time of `disc` from its files. A part
// that is missing, damaged or cannot be read is a TUsageError naming it;
// `prefix` is the option, the disc and the folder, for the file's name.
void ReadTitleSets(const std::string& prefix, const TDiscFiles& files, TAuthoredDisc& disc) {
    struct TTitleSet {
        const TDiscEntry* First = nullptr; // any file of it
        const TDiscEntry* Ifo = nullptr;
        std::uint64_t VobBytes = 0; // of the title VOBs
    };
    std::map<std::string, const TDiscEntry*> byName;
    std::map<int, TTitleSet> sets; // 0: the video manager
    for (const TDiscEntry& e : files.Entries) {
        const std::string upper = UpperCase(e.Name);
        const auto [known, added] = byName.emplace(upper, &e);
        if (!added) {
            throw TUsageError(prefix + ShownName(e.Name) +
                              (known->second->Name == e.Name
                                   ? ": two files have this name"
                                   : " and " + ShownName(known->second->Name) +
                                         " are one name on a disc, whose names are in capitals"));
        }
        const TDiscName n = DiscName(upper);
        if (n.TitleSet < 0) {
            continue;
        }
        TTitleSet& set = sets[n.TitleSet];
        set.First = set.First != nullptr ? set.First : &e;
        if (n.Type == 'I') {
            set.Ifo = &e;
        } else if (n.Type == 'V' && n.Part > 0) {
            set.VobBytes += e.Size;
        }
    }
    const auto read = [&](const TDiscEntry& e) {
        return files.Read(e,
                          static_cast<std::size_t>(std::min<std::uint64_t>(e.Size, MaxTableBytes)));
    };
    const TDiscEntry* manager = sets[0].Ifo;
    if (manager == nullptr) {
        throw TUsageError(prefix + "VIDEO_TS.IFO is missing");
    }
    int count = 0;
    try {
        count = TitleSetCount(files.Read(*manager, static_cast<std::size_t>(std::min<std::uint64_t>(
                                                       manager->Size, Sector))),
                              manager->Size);
    } catch (const TDiscDamage& d) {
        throw TUsageError(prefix + ShownName(manager->Name) + " " + d.What);
    }
    const std::string listed =
        "VIDEO_TS.IFO lists " +
        GroupedCountOf(static_cast<std::uint64_t>(count), "title set", "title sets");
    for (const auto& [number, set] : sets) {
        if (number > count) {
            throw TUsageError(prefix + ShownName(set.First->Name) + " is of title set " +
                              std::to_string(number) + ", but " + listed);
        }
    }
    double seconds = 0;
    for (int number = 1; number <= count; ++number) {
        const TTitleSet& set = sets[number];
        if (set.Ifo == nullptr) {
            throw TUsageError(prefix + TitleSetIfoName(number) + " is missing: " + listed);
        }
        double s = 0;
        try {
            s = TitleSetSeconds(read(*set.Ifo), set.Ifo->Size);
        } catch (const TDiscDamage& d) {
            throw TUsageError(prefix + ShownName(set.Ifo->Name) + " " + d.What);
        }
        if (s > static_cast<double>(set.VobBytes) / MinVobBytesPerSecond) {
            throw TUsageError(prefix + ShownName(set.Ifo->Name) + " says its titles play " +
                              RunningTimeText(s) + ", longer than its VOB files of " +
                              GroupedCountOf(set.VobBytes, "byte", "bytes") +
                              " can hold (a second takes at least one sector, 2,048 bytes)");
        }
        seconds += s;
    }
    disc.TitleSets = count;
    disc.Seconds = seconds;
}

std::int64_t WholeSectors(std::uint64_t bytes) {
    return static_cast<std::int64_t>((bytes + Sector - 1) / Sector * Sector);
}

// The entry of `dir` whose name is `name` in any letter case.
std::optional<fs::path> EntryNamed(const fs::path& dir, const std::string& name,
                                   std::error_code& ec) {
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (UpperCase(it->path().filename().string()) == name) {
            return it->path();
        }
    }
    return std::nullopt;
}

// A VIDEO_TS folder, given as itself (it holds VIDEO_TS.IFO or has that
// name) or as the folder that holds it; empty for any other folder.
std::optional<TAuthoredDisc> ReadFolder(std::string_view option, const fs::path& given) {
    const std::string head = std::string(option) + ": " + ShownName(given.string());
    const fs::path named = given.has_filename() ? given : given.parent_path();
    std::error_code ec;
    fs::path dir = given;
    std::string folder = head; // for the folder's own errors
    std::string prefix = head + ": ";
    if (UpperCase(named.filename().string()) != "VIDEO_TS" &&
        !EntryNamed(given, "VIDEO_TS.IFO", ec)) {
        std::optional<fs::path> videoTs;
        if (!ec) {
            videoTs = EntryNamed(given, "VIDEO_TS", ec);
        }
        if (ec) {
            throw TUsageError(head + ": cannot be read: " + ec.message());
        }
        if (!videoTs) {
            return std::nullopt;
        }
        dir = *videoTs;
        const std::string name = ShownName(videoTs->filename().string());
        folder = head + ": " + name;
        prefix = head + ": " + name + "/";
        const fs::file_status st = fs::status(dir, ec);
        if (ec) {
            throw TUsageError(folder + " cannot be read: " + ec.message());
        }
        if (st.type() != fs::file_type::directory) {
            throw TUsageError(folder + " is " + EntryKindText(st.type()) + ", not a folder");
        }
    }
    TAuthoredDisc disc;
    disc.Path = given.string();
    TDiscFiles files;
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        throw TUsageError(folder + (folder == head ? ": " : " ") +
                          "cannot be read: " + ec.message());
    }
    std::sort(names.begin(), names.end()); // the same message, whatever the file system's order
    for (const std::string& raw : names) {
        const fs::path path = dir / raw;
        const std::string name = ShownName(raw);
        const fs::file_status st = fs::status(path, ec);
        if (ec) {
            std::error_code link;
            const bool dangling = ec == std::errc::no_such_file_or_directory &&
                                  fs::is_symlink(fs::symlink_status(path, link));
            throw TUsageError(
                prefix + name +
                (dangling ? " is a link to nothing" : " cannot be read: " + ec.message()));
        }
        if (st.type() != fs::file_type::regular) {
            throw TUsageError(prefix + name + " is " + EntryKindText(st.type()) +
                              ", not a file: a disc's VIDEO_TS holds files only");
        }
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec) {
            throw TUsageError(prefix + name + " cannot be read: " + ec.message());
        }
        files.Entries.push_back({raw, size, 0});
        disc.FolderBytes += WholeSectors(size);
    }
    files.Read = [&](const TDiscEntry& e, std::size_t size) {
        try {
            return TReadOnlyFile((dir / e.Name).string()).Read(0, size);
        } catch (const TDiscDamage& d) {
            throw TUsageError(prefix + ShownName(e.Name) + " " + d.What);
        }
    };
    ReadTitleSets(prefix, files, disc);
    if (dir != given) {
        // Beside VIDEO_TS: the disc's DVD-ROM part, in every folder below.
        using Walk = fs::recursive_directory_iterator;
        for (Walk it(given, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path() == dir) {
                it.disable_recursion_pending();
                continue;
            }
            const fs::file_status st = fs::status(it->path(), ec);
            if (ec || st.type() == fs::file_type::directory) {
                continue;
            }
            const std::uintmax_t size = fs::file_size(it->path(), ec);
            if (ec) {
                break;
            }
            disc.DvdRomBytes += WholeSectors(size);
            ++disc.DvdRomFiles;
        }
        if (ec) {
            throw TUsageError(head + ": a file beside " + ShownName(dir.filename().string()) +
                              " cannot be read: " + ec.message());
        }
    }
    disc.FileSystemBytes = DvdFileSystemSectors * DvdSectorBytes;
    disc.Bytes = disc.FolderBytes + disc.DvdRomBytes + disc.FileSystemBytes;
    return disc;
}

// One record of an ISO 9660 directory.
struct TIsoRecord {
    std::string Name; // without its version, ";1"
    std::uint64_t Extent = 0;
    std::uint32_t Size = 0;
    bool Directory = false;
    bool Self = false; // the folder itself or its parent
};

// The records of the directory at `extent`; `what` names it.
std::vector<TIsoRecord> IsoDirectory(const TReadOnlyFile& image, const std::string& what,
                                     std::uint64_t extent, std::uint32_t size) {
    if (size > MaxTableBytes) {
        throw TDiscDamage{what + "'s directory is " + GroupedCount(size) +
                          " bytes long, more than this reader takes (" +
                          GroupedCount(MaxTableBytes) +
                          " bytes; a disc's VIDEO_TS needs some 60 KB)"};
    }
    if (extent * Sector + size > image.Size()) {
        throw TDiscDamage{what + " lies past the end of the image (sectors " +
                          GroupedCount(extent) + " and on, " + GroupedCount(size) + " bytes)"};
    }
    const TByteBlock d = image.Read(extent * Sector, size);
    std::vector<TIsoRecord> out;
    for (std::size_t at = 0; at < d.size();) {
        const std::size_t length = d[at];
        if (length == 0) {
            at = (at / Sector + 1) * Sector; // records do not cross sectors
            continue;
        }
        const std::size_t sectorEnd = std::min((at / Sector + 1) * Sector, d.size());
        if (length < 34 || at + length > sectorEnd || d[at + 32] == 0 ||
            33 + std::size_t{d[at + 32]} > length) {
            throw TDiscDamage{what + " is damaged: its record at byte " + GroupedCount(at) +
                              " does not fit its sector or names nothing"};
        }
        TIsoRecord e;
        e.Extent = Le32(d, at + 2);
        e.Size = Le32(d, at + 10);
        e.Directory = (d[at + 25] & 2) != 0;
        const std::size_t nameLength = d[at + 32];
        e.Self = nameLength == 1 && d[at + 33] <= 1;
        e.Name = std::string(d.begin() + static_cast<std::ptrdiff_t>(at + 33),
                             d.begin() + static_cast<std::ptrdiff_t>(at + 33 + nameLength));
        e.Name = e.Name.substr(0, e.Name.find(';'));
        out.push_back(e);
        at += length;
    }
    return out;
}

// A record of the image beside VIDEO_TS, `depth` folders down: its files
// are the disc's DVD-ROM part. ISO 9660 nests at most eight folders deep.
void BesideVideoTs(const TReadOnlyFile& image, const TIsoRecord& e, int depth,
                   TAuthoredDisc& disc) {
    if (!e.Directory) {
        disc.DvdRomBytes += WholeSectors(e.Size);
        ++disc.DvdRomFiles;
        return;
    }
    if (depth >= 8) {
        return;
    }
    for (const TIsoRecord& inner :
         IsoDirectory(image, "the folder " + ShownName(e.Name), e.Extent, e.Size)) {
        if (!inner.Self) {
            BesideVideoTs(image, inner, depth + 1, disc);
        }
    }
}

std::optional<TAuthoredDisc> ReadImage(std::string_view option, const std::string& path) {
    const std::string head = std::string(option) + ": " + ShownName(path) + ": ";
    std::optional<TReadOnlyFile> image;
    TByteBlock pvd;
    try {
        image.emplace(path);
        if (image->Size() < 17 * Sector) {
            return std::nullopt;
        }
        pvd = image->Read(16 * Sector, Sector);
    } catch (const TDiscDamage&) {
        return std::nullopt; // not an image this reader knows; the media reader says why
    }
    if (pvd[0] != 1 || std::string(pvd.begin() + 1, pvd.begin() + 6) != "CD001") {
        return std::nullopt;
    }
    TAuthoredDisc disc;
    disc.Path = path;
    disc.Image = true;
    disc.Bytes = static_cast<std::int64_t>(image->Size());
    const std::string prefix = head + "VIDEO_TS/";
    try {
        if (Le16(pvd, 128) != Sector) {
            throw TDiscDamage{"its sectors are " + GroupedCount(Le16(pvd, 128)) +
                              " bytes, not 2,048"};
        }
        const std::uint64_t volume = std::uint64_t{Le32(pvd, 80)} * Sector;
        if (volume > image->Size()) {
            throw TDiscDamage{"the image holds " + GroupedCount(image->Size()) +
                              " bytes, fewer than the " + GroupedCount(volume) +
                              " its volume descriptor says (cut short or damaged)"};
        }
        std::optional<TIsoRecord> videoTs;
        const std::vector<TIsoRecord> root =
            IsoDirectory(*image, "the root folder", Le32(pvd, 156 + 2), Le32(pvd, 156 + 10));
        for (const TIsoRecord& e : root) {
            if (!e.Self && UpperCase(e.Name) != "VIDEO_TS") {
                BesideVideoTs(*image, e, 1, disc);
            }
            if (!e.Self && UpperCase(e.Name) == "VIDEO_TS") {
                if (videoTs) {
                    throw TDiscDamage{"the root folder lists VIDEO_TS twice"};
                }
                if (!e.Directory) {
                    throw TDiscDamage{"VIDEO_TS is a file, not a folder"};
                }
                videoTs = e;
            }
        }
        if (!videoTs) {
            throw TDiscDamage{"an ISO image without a VIDEO_TS folder"};
        }
        TDiscFiles files;
        for (const TIsoRecord& e :
             IsoDirectory(*image, "the VIDEO_TS folder", videoTs->Extent, videoTs->Size)) {
            if (e.Self) {
                continue;
            }
            if (e.Directory) {
                throw TDiscDamage{"VIDEO_TS/" + ShownName(e.Name) +
                                  " is a folder, not a file: a disc's VIDEO_TS holds files only"};
            }
            if (e.Size > 0 && e.Extent * Sector + e.Size > image->Size()) {
                throw TDiscDamage{"VIDEO_TS/" + ShownName(e.Name) +
                                  " lies past the end of the image: it ends at byte " +
                                  GroupedCount(e.Extent * Sector + e.Size) + ", the image holds " +
                                  GroupedCount(image->Size()) + " (cut short or damaged)"};
            }
            files.Entries.push_back({e.Name, e.Size, e.Extent});
            disc.FolderBytes += WholeSectors(e.Size);
        }
        files.Read = [&](const TDiscEntry& e, std::size_t size) {
            try {
                return image->Read(e.Extent * Sector, size);
            } catch (const TDiscDamage& d) {
                throw TUsageError(prefix + ShownName(e.Name) + " " + d.What);
            }
        };
        ReadTitleSets(prefix, files, disc);
    } catch (const TDiscDamage& d) {
        throw TUsageError(head + d.What);
    }
    return disc;
}

} // namespace

std::optional<double> PlaybackSeconds(const unsigned char* t) {
    const auto bcd = [](unsigned char v) -> std::optional<int> {
        if ((v >> 4) > 9 || (v & 0x0F) > 9) {
            return std::nullopt;
        }
        return (v >> 4) * 10 + (v & 0x0F);
    };
    const auto h = bcd(t[0]);
    const auto m = bcd(t[1]);
    const auto s = bcd(t[2]);
    const auto f = bcd(static_cast<unsigned char>(t[3] & 0x3F));
    if (!h || !m || !s || !f) {
        return std::nullopt;
    }
    // 01: 25 frames a second, 11: 29.97.
    const double rate = (t[3] >> 6) == 3 ? 30000.0 / 1001 : 25;
    return *h * 3600.0 + *m * 60.0 + *s + *f / rate;
}

std::optional<TAuthoredDisc> ReadAuthoredDisc(std::string_view option, const std::string& path) {
    std::error_code ec;
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::directory) {
        return ReadFolder(option, path);
    }
    if (type == fs::file_type::regular) {
        return ReadImage(option, path);
    }
    return std::nullopt;
}

} // namespace vantrel::plan
