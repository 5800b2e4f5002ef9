// The authored-disc reader of --encoded on hostile ISO images and VIDEO_TS
// folders: every input ends in a disc or a usage error naming the disc
// (no other exception, no crash, no wait), and a disc it reads holds
// together: 1 to 99 title sets, a running time its VOB files can hold, and
// the size of what was given.
//
// An input is an image or a folder, written sparse so that a large disc
// costs only the bytes that say something (fuzz/authored_disc_seeds.py
// turns real authored discs into such inputs):
//   byte 0 even: an image. A little-endian u32 of its size in sectors, then
//     records of a u32 sector, a u16 length and that many bytes, written at
//     the sector.
//   byte 0 odd: a VIDEO_TS folder. Records of a 12-byte name, a u32 file
//     size, a u32 offset, a u16 length and that many bytes, written at the
//     offset of the file of that name.
// With VANTREL_FUZZ_SHOW set, each input's outcome is printed (to check seeds).

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz/fuzz_check.h"
#include "planner/authored_disc.h"
#include "planner/parse.h"

using namespace vantrel::plan;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t Sector = 2048;
// Sparse files of up to 8 GiB: more than a DVD, and free until read.
constexpr std::uint64_t MaxSectors = std::uint64_t{1} << 22;
constexpr std::size_t MaxFiles = 64;

struct TInput {
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t At = 0;

    bool Has(std::size_t n) const { return Size - At >= n; }
    std::uint64_t Le(std::size_t n) {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < n; ++k) {
            v |= std::uint64_t{Data[At + k]} << (8 * k);
        }
        At += n;
        return v;
    }
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n <= 0) {
            std::abort();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

// The image, in one memory file kept from run to run.
std::string WriteImage(TInput& in) {
    static const int fd = ::memfd_create("vantrel-fuzz-disc", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || !in.Has(4)) {
        return {};
    }
    const std::uint64_t size = in.Le(4) % MaxSectors * Sector;
    while (in.Has(6)) {
        const std::uint64_t at = in.Le(4) % MaxSectors * Sector;
        std::size_t length = static_cast<std::size_t>(in.Le(2));
        length = std::min(length, in.Size - in.At);
        if (at < size) {
            WriteAll(fd, in.Data + in.At,
                     static_cast<std::size_t>(std::min<std::uint64_t>(length, size - at)), at);
        }
        in.At += length;
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

// The folder, made again in a temporary folder of its own; `sizes` gets
// each file's size.
std::string WriteFolder(TInput& in, std::map<std::string, std::uint64_t>& sizes) {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "vantrel-fuzz-disc-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return fs::path(pattern) / "VIDEO_TS";
    }();
    fs::remove_all(dir);
    fs::create_directory(dir);
    while (in.Has(12 + 4 + 4 + 2)) {
        std::string name(reinterpret_cast<const char*>(in.Data + in.At), 12);
        in.At += 12;
        for (char& c : name) {
            c = c == '/' || c == '\0' ? '_' : c;
        }
        const std::uint64_t size = in.Le(4) % (MaxSectors * Sector);
        const std::uint64_t offset = in.Le(4);
        std::size_t length = static_cast<std::size_t>(in.Le(2));
        length = std::min(length, in.Size - in.At);
        if (sizes.size() < MaxFiles || sizes.contains(name)) {
            const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) {
                std::abort();
            }
            if (offset < size) {
                WriteAll(fd, in.Data + in.At,
                         static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset)),
                         offset);
            }
            if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
                std::abort();
            }
            ::close(fd);
            sizes[name] = size;
        }
        in.At += length;
    }
    return dir.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    TInput in{data, size, 1};
    const bool image = data[0] % 2 == 0;
    std::map<std::string, std::uint64_t> sizes;
    const std::string path = image ? WriteImage(in) : WriteFolder(in, sizes);
    if (path.empty()) {
        return 0;
    }
    try {
        const auto disc = ReadAuthoredDisc("--encoded", path);
        if (std::getenv("VANTREL_FUZZ_SHOW") != nullptr) {
            std::fprintf(stderr, "%s: %d title sets, %.3f s, %lld bytes\n",
                         disc ? "disc" : "not a disc", disc ? disc->TitleSets : 0,
                         disc ? disc->Seconds.value_or(-1) : 0,
                         disc ? static_cast<long long>(disc->Bytes) : 0);
        }
        if (!disc) {
            return 0; // not a disc: the media reader takes it
        }
        FUZZ_CHECK(disc->Image == image, "read as %s", disc->Image ? "an image" : "a folder");
        FUZZ_CHECK(disc->TitleSets >= 1 && disc->TitleSets <= 99, "%d title sets", disc->TitleSets);
        FUZZ_CHECK(disc->Seconds && std::isfinite(*disc->Seconds) && *disc->Seconds >= 0,
                   "running time %g", disc->Seconds.value_or(-1));
        // Each second takes a sector of some VOB file.
        FUZZ_CHECK(*disc->Seconds * Sector <= static_cast<double>(disc->FolderBytes) * (1 + 1e-12),
                   "%g s in %lld bytes of files", *disc->Seconds,
                   static_cast<long long>(disc->FolderBytes));
        if (image) {
            FUZZ_CHECK(static_cast<std::uint64_t>(disc->Bytes) == fs::file_size(path), "%lld bytes",
                       static_cast<long long>(disc->Bytes));
        } else {
            std::int64_t folder = 0;
            for (const auto& [name, bytes] : sizes) {
                folder += static_cast<std::int64_t>((bytes + Sector - 1) / Sector * Sector);
            }
            FUZZ_CHECK(disc->FolderBytes == folder, "%lld bytes of files, %lld written",
                       static_cast<long long>(disc->FolderBytes), static_cast<long long>(folder));
            FUZZ_CHECK(disc->Bytes > disc->FolderBytes, "%lld bytes",
                       static_cast<long long>(disc->Bytes));
        }
    } catch (const TUsageError& e) {
        const std::string why = e.what();
        if (std::getenv("VANTREL_FUZZ_SHOW") != nullptr) {
            std::fprintf(stderr, "refused: %s\n", why.c_str());
        }
        FUZZ_CHECK(why.starts_with("--encoded: " + path + ": ") && why.size() > path.size() + 13,
                   "%s", why.c_str());
    }
    return 0;
}
