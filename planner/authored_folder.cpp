#include "planner/disc_reading.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/dvd_structure.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/parse.h"

namespace vantrel::plan::disc_reading {

namespace {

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

} // namespace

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
    std::int64_t folders = 0; // beside VIDEO_TS
    if (dir != given) {
        // Beside VIDEO_TS: the disc's DVD-ROM part, in every folder below.
        using Walk = fs::recursive_directory_iterator;
        for (Walk it(given, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path() == dir) {
                it.disable_recursion_pending();
                continue;
            }
            const fs::file_status st = fs::status(it->path(), ec);
            // AUDIO_TS is in every image genisoimage makes of a DVD-Video.
            if (!ec && st.type() == fs::file_type::directory &&
                (it.depth() > 0 || UpperCase(it->path().filename().string()) != "AUDIO_TS")) {
                ++folders;
            }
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
    // It grows with the files, the folders and the VMG's layout.
    TAuthoredFiles layout;
    layout.VideoTsFiles = static_cast<std::int64_t>(files.Entries.size());
    layout.OtherFiles = disc.DvdRomFiles;
    layout.OtherFolders = folders;
    for (const TDiscEntry& e : files.Entries) {
        const std::string name = UpperCase(e.Name);
        if (name == "VIDEO_TS.VOB") {
            layout.VideoTsVob = true;
        } else if (name == "VIDEO_TS.IFO") {
            layout.VmgIfoSectors = static_cast<std::int64_t>(WholeSectors(e.Size) / DvdSectorBytes);
        }
    }
    disc.FileSystemBytes = AuthoredFileSystemSectors(layout) * DvdSectorBytes;
    disc.Bytes = disc.FolderBytes + disc.DvdRomBytes + disc.FileSystemBytes;
    return disc;
}

} // namespace vantrel::plan::disc_reading
