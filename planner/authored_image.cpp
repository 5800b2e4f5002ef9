#include "planner/disc_reading.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/parse.h"

namespace vantrel::plan::disc_reading {

namespace {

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

} // namespace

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

} // namespace vantrel::plan::disc_reading
