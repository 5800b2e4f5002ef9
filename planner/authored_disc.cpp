#include "planner/authored_disc.h"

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
#include "planner/disc_reading.h"
#include "planner/media.h"
#include "planner/parse.h"

namespace vantrel::plan {

namespace disc_reading {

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

namespace {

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

std::string TitleSetIfoName(int number) {
    return std::string("VTS_") + (number < 10 ? "0" : "") + std::to_string(number) + "_0.IFO";
}

} // namespace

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

} // namespace disc_reading

std::optional<double> PlaybackSeconds(const unsigned char* t) {
    // One decimal digit in each half byte: 0x59 gives 59, 0x5A gives nothing.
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
    // For example 01 30 15 D2: the top bits of D2 are 11 and the rest is 12 frames, so 3600 + 1800
    // + 15 + 12 / 29.97, about 5415.4 seconds.
    return *h * 3600.0 + *m * 60.0 + *s + *f / rate;
}

std::optional<TAuthoredDisc> ReadAuthoredDisc(std::string_view option, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::directory) {
        return disc_reading::ReadFolder(option, path);
    }
    if (type == fs::file_type::regular) {
        return disc_reading::ReadImage(option, path);
    }
    return std::nullopt;
}

} // namespace vantrel::plan
