/*
 * Measures an authored DVD from its folder or its ISO image. ReadAuthoredDisc picks ReadFolder or
 * ReadImage by what the path is; both walk the disc's files, add up their sizes in whole sectors
 * and hand the start of each title set's IFO to IfoSeconds, whose result AddTitleSet adds to the
 * one TAuthoredDisc being filled. The image reader has to find its files itself, through
 * IsoDirectory. An empty result means that the path is no such disc, while a title set that cannot
 * be read ends in a TUsageError.
 */
#include "planner/authored_disc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/disc_plans.h"
#include "engine/dvd_structure.h"
#include "planner/parse.h"

namespace vantrel::plan {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr std::size_t Sector = static_cast<std::size_t>(DvdSectorBytes);
// An IFO is read up to this: its tables lie in the first sectors.
constexpr std::size_t MaxIfoBytes = 4 << 20;

// Big-endian, as the IFO tables are read. An offset too near the end gives 0 instead of reading
// outside the bytes, so callers must check their ranges where 0 would be a valid answer.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return at + 4 > b.size() ? 0
                             : (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
                                   (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::uint32_t Be16(const Bytes& b, std::size_t at) {
    return at + 2 > b.size() ? 0 : (std::uint32_t{b[at]} << 8) | b[at + 1];
}

// Little-endian, for the ISO 9660 fields, with the same 0 for an offset out of range.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return at + 4 > b.size() ? 0
                             : (std::uint32_t{b[at + 3]} << 24) | (std::uint32_t{b[at + 2]} << 16) |
                                   (std::uint32_t{b[at + 1]} << 8) | b[at];
}

Bytes ReadAt(std::ifstream& in, std::uint64_t offset, std::size_t size) {
    Bytes b(size);
    // An earlier read that hit the end of the file leaves the stream failed, and seekg would then
    // do nothing. After the read the buffer is cut to what arrived, so a short or failed read
    // shows only in the size.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(size));
    b.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return b;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        // toupper is undefined for negative values, which a plain char above 0x7F can be, hence
        // the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// A title set's IFO: "VTS_01_0.IFO".
bool TitleSetIfo(const std::string& name) {
    // The 4 and 6 fixed characters leave two of the twelve for the set's number, which are not
    // checked. The name must already be in upper case.
    return name.size() == 12 && name.starts_with("VTS_") && name.ends_with("_0.IFO");
}

// Every program chain's playback time of one VTS IFO; empty when the file
// is not one.
std::optional<double> IfoSeconds(const Bytes& ifo) {
    if (ifo.size() < 0x100 || std::string(ifo.begin(), ifo.begin() + 12) != "DVDVIDEO-VTS") {
        return std::nullopt;
    }
    // The table's place is stored in sectors from the start of the file. A place of 0 or one
    // outside the bytes read is refused below; reading the count first is harmless, as Be16 gives
    // 0 there.
    const std::size_t table = std::size_t{Be32(ifo, 0xCC)} * Sector;
    const std::uint32_t chains = Be16(ifo, table);
    if (table == 0 || table + 8 > ifo.size()) {
        return std::nullopt;
    }
    double seconds = 0;
    for (std::uint32_t i = 0; i < chains; ++i) {
        // Entries of 8 bytes follow an 8-byte header, and the second half of each is the chain's
        // offset from the table, not from the file. For i = 1 it is read at table + 20.
        const std::size_t chain = table + Be32(ifo, table + 8 + 8 * i + 4);
        if (chain + 8 > ifo.size()) {
            return std::nullopt;
        }
        // The time takes bytes 4 to 7 of the chain, just what the check above covers. One
        // unreadable chain voids the whole file, whereas a table with no chains gives 0 seconds.
        const auto time = PlaybackSeconds(ifo.data() + chain + 4);
        if (!time) {
            return std::nullopt;
        }
        seconds += *time;
    }
    return seconds;
}

void AddTitleSet(TAuthoredDisc& disc, const std::optional<double>& seconds) {
    ++disc.TitleSets;
    if (seconds) {
        // The first title set turns the empty total into a number, so a disc without any keeps
        // Seconds empty rather than 0.
        disc.Seconds = disc.Seconds.value_or(0) + *seconds;
    }
}

std::optional<TAuthoredDisc> ReadFolder(std::string_view option, const fs::path& given) {
    fs::path dir = given;
    if (!fs::exists(dir / "VIDEO_TS.IFO") && fs::exists(dir / "VIDEO_TS" / "VIDEO_TS.IFO")) {
        dir /= "VIDEO_TS";
    }
    if (!fs::is_regular_file(dir / "VIDEO_TS.IFO")) {
        return std::nullopt;
    }
    TAuthoredDisc disc;
    disc.Path = given.string();
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) {
            files.push_back(e.path());
        }
    }
    // A directory is listed in no particular order; sorting makes the same damaged file be named
    // on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const auto size = static_cast<std::int64_t>(fs::file_size(f));
        // Rounded up to whole sectors: with sectors of 2048 bytes, a file of 2049 counts as 4096
        // and an empty one as 0.
        disc.FolderBytes += (size + DvdSectorBytes - 1) / DvdSectorBytes * DvdSectorBytes;
        const std::string name = Upper(f.filename().string());
        if (TitleSetIfo(name)) {
            std::ifstream in(f, std::ios::binary);
            const auto seconds = IfoSeconds(ReadAt(in, 0, MaxIfoBytes));
            if (!seconds) {
                throw TUsageError(std::string(option) + ": " + disc.Path + ": " + name +
                                  " is not a title set's IFO file, or damaged");
            }
            AddTitleSet(disc, seconds);
        }
    }
    disc.FileSystemBytes = DvdFileSystemSectors * DvdSectorBytes;
    disc.Bytes = disc.FolderBytes + disc.FileSystemBytes;
    return disc;
}

// The entries of an ISO 9660 directory: name (without ";1"), extent, size,
// whether a directory.
struct TIsoEntry {
    std::string Name;
    std::uint64_t Extent = 0;
    std::uint32_t Size = 0;
    bool Directory = false;
};

std::vector<TIsoEntry> IsoDirectory(std::ifstream& in, std::uint64_t extent, std::uint32_t size) {
    const Bytes d = ReadAt(in, extent * Sector, std::min<std::size_t>(size, MaxIfoBytes));
    std::vector<TIsoEntry> out;
    for (std::size_t at = 0; at < d.size();) {
        const std::size_t length = d[at];
        if (length == 0) {
            at = (at / Sector + 1) * Sector; // records do not cross sectors
            continue;
        }
        // A record needs 33 fixed bytes and at least one of name. Anything shorter or running past
        // the end stops the walk, and the entries found so far are kept.
        if (at + length > d.size() || length < 34) {
            break;
        }
        TIsoEntry e;
        e.Extent = Le32(d, at + 2);
        e.Size = Le32(d, at + 10);
        e.Directory = (d[at + 25] & 2) != 0;
        const std::size_t nameLength = d[at + 32];
        // The name's length comes from the disc, so it is clipped to its own record.
        e.Name = Upper(std::string(
            d.begin() + static_cast<std::ptrdiff_t>(at + 33),
            d.begin() + static_cast<std::ptrdiff_t>(std::min(at + 33 + nameLength, at + length))));
        e.Name = e.Name.substr(0, e.Name.find(';'));
        out.push_back(e);
        at += length;
    }
    return out;
}

std::optional<TAuthoredDisc> ReadImage(std::string_view option, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes pvd = ReadAt(in, 16 * Sector, Sector);
    // 190 bytes are enough for the root directory's record, 34 bytes from offset 156, which is
    // read below with the same field offsets as in IsoDirectory.
    if (pvd.size() < 190 || pvd[0] != 1 ||
        std::string(pvd.begin() + 1, pvd.begin() + 6) != "CD001") {
        return std::nullopt;
    }
    TAuthoredDisc disc;
    disc.Path = path;
    disc.Image = true;
    disc.Bytes = static_cast<std::int64_t>(fs::file_size(path));
    // Only builds the error; the callers throw it.
    const auto fail = [&](const std::string& why) {
        return TUsageError(std::string(option) + ": " + path + ": " + why);
    };
    std::optional<TIsoEntry> videoTs;
    for (const TIsoEntry& e : IsoDirectory(in, Le32(pvd, 156 + 2), Le32(pvd, 156 + 10))) {
        if (e.Directory && e.Name == "VIDEO_TS") {
            videoTs = e;
        }
    }
    if (!videoTs) {
        throw fail("an ISO image without a VIDEO_TS folder");
    }
    for (const TIsoEntry& e : IsoDirectory(in, videoTs->Extent, videoTs->Size)) {
        if (e.Directory) {
            continue; // the folder itself and its parent
        }
        disc.FolderBytes +=
            (std::int64_t{e.Size} + DvdSectorBytes - 1) / DvdSectorBytes * DvdSectorBytes;
        if (TitleSetIfo(e.Name)) {
            const auto seconds = IfoSeconds(
                ReadAt(in, e.Extent * Sector, std::min<std::size_t>(e.Size, MaxIfoBytes)));
            if (!seconds) {
                throw fail(e.Name + " is not a title set's IFO file, or damaged");
            }
            AddTitleSet(disc, seconds);
        }
    }
    return disc;
}

} // namespace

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
    // With the error code the checks do not throw, so a path that cannot be looked at ends as an
    // empty result.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return ReadFolder(option, path);
    }
    if (fs::is_regular_file(path, ec)) {
        return ReadImage(option, path);
    }
    return std::nullopt;
}

} // namespace vantrel::plan
