// --encoded with an authored disc: VIDEO_TS folders and ISO images made here
// from IFO files of known program chains and a small ISO 9660 writer, whole
// and damaged in the ways a disc can be (the end-to-end test authors real
// ones and reads them back).

#include "planner/authored_disc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "planner/parse.h"
#include "tests/planner/run_planner.h"
#include "tests/settings/temp_folder.h"

namespace vantrel::plan {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using settings::testing::AsOrdinaryUser;
using settings::testing::TTempFolder;

constexpr std::size_t DiscSector = 2048;

TEST(PlaybackSeconds, BcdTimeWithTheFrameRate) {
    const struct {
        // The top two bits of the last byte select the frame rate: 0x40 means 25 frames/s, 0xC0
        // means 30000/1001. The low six bits hold the frame in BCD, so 0xC0 | 0x15 is frame 15 and
        // adds 15 * 1001 / 30000 = 0.5005 s.
        unsigned char time[4];
        double seconds; // negative: not BCD
    } cases[] = {
        {{0x00, 0x00, 0x10, 0x40}, 10},                      // 25 frames/s
        {{0x01, 0x59, 0x59, 0x40 | 0x24}, 7199 + 24 / 25.0}, // frame 24 of 25
        {{0x00, 0x00, 0x05, 0xC0 | 0x15}, 5 + 15 * 1001 / 30000.0},
        {{0x00, 0x0A, 0x00, 0x40}, -1}, // minutes not BCD
        {{0x00, 0x00, 0x00, 0x40 | 0x3A}, -1},
    };
    for (const auto& c : cases) {
        const auto s = PlaybackSeconds(c.time);
        if (c.seconds < 0) {
            EXPECT_FALSE(s);
        } else {
            // ASSERT leaves the test here, so the empty optional is not dereferenced below.
            ASSERT_TRUE(s);
            EXPECT_DOUBLE_EQ(*s, c.seconds);
        }
    }
}

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (24 - 8 * k));
    }
}

void Put16(std::string& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v);
}

// Little-endian, then big-endian: ISO 9660's both-byte-order numbers.
void PutBoth32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b[at + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
    }
    Put32(b, at + 4, v);
}

// An IFO file of `sectors` sectors whose header names it and its size.
std::string BlankIfo(const char* id, std::size_t sectors) {
    std::string ifo(sectors * DiscSector, '\0');
    ifo.replace(0, 12, id);
    Put32(ifo, 0x1C, static_cast<std::uint32_t>(sectors - 1));
    return ifo;
}

// VIDEO_TS.IFO listing `titleSets` title sets.
std::string ManagerIfo(int titleSets) {
    std::string ifo = BlankIfo("DVDVIDEO-VMG", 3);
    Put16(ifo, 0x3E, static_cast<std::uint32_t>(titleSets));
    return ifo;
}

// Where a title set's IFO keeps its program chain table, as dvdauthor
// writes it: in sector 1, the chains one after the other after the list.
constexpr std::size_t ChainTable = DiscSector;
constexpr std::size_t ChainBytes = 0xEC;
std::size_t ChainOffset(std::size_t chains, std::size_t i) {
    return 8 + 8 * chains + ChainBytes * i;
}

// A title set's IFO with program chains of the given BCD playback times.
std::string TitleSetIfo(const std::vector<std::vector<unsigned char>>& times) {
    const std::size_t end = ChainOffset(times.size(), times.size());
    std::string ifo = BlankIfo("DVDVIDEO-VTS", 1 + (end + DiscSector - 1) / DiscSector);
    Put32(ifo, 0xCC, 1);
    Put16(ifo, ChainTable, static_cast<std::uint32_t>(times.size()));
    Put32(ifo, ChainTable + 4, static_cast<std::uint32_t>(end - 1));
    for (std::size_t i = 0; i < times.size(); ++i) {
        Put32(ifo, ChainTable + 8 + 8 * i + 4,
              static_cast<std::uint32_t>(ChainOffset(times.size(), i)));
        for (std::size_t k = 0; k < 4; ++k) {
            ifo[ChainTable + ChainOffset(times.size(), i) + 4 + k] = static_cast<char>(times[i][k]);
        }
    }
    return ifo;
}

struct TDiscFile {
    std::string Name;
    std::string Bytes;
};
using TDisc = std::vector<TDiscFile>;

TDiscFile* FindDiscFile(TDisc& disc, const std::string& name) {
    for (TDiscFile& f : disc) {
        if (f.Name == name) {
            return &f;
        }
    }
    return nullptr;
}

// Title set 1 with a title of 0:09 and one of 0:02, in a VOB of 13 sectors
// (room for 12 s at the reader's least of a sector a second).
TDisc WholeDisc() {
    const std::string vts = TitleSetIfo({{0x00, 0x00, 0x09, 0x40}, {0x00, 0x00, 0x02, 0x40}});
    return {{"VIDEO_TS.IFO", ManagerIfo(1)},
            {"VIDEO_TS.BUP", ManagerIfo(1)},
            {"VTS_01_0.IFO", vts},
            {"VTS_01_0.BUP", vts},
            {"VTS_01_1.VOB", std::string(12 * DiscSector + 1, 'x')}};
}
constexpr std::int64_t WholeFolderBytes = (3 + 3 + 2 + 2 + 13) * 2048;

std::string IsoRecord(const std::string& name, std::uint32_t extent, std::uint32_t size,
                      bool directory) {
    std::string r(33 + name.size() + (name.size() % 2 == 0 ? 1 : 0), '\0');
    r[0] = static_cast<char>(r.size());
    PutBoth32(r, 2, extent);
    PutBoth32(r, 10, size);
    r[25] = directory ? 2 : 0;
    r[28] = 1; // volume sequence number, both byte orders
    r[31] = 1;
    r[32] = static_cast<char>(name.size());
    r.replace(33, name.size(), name);
    return r;
}

struct TIsoFile {
    std::string Name;
    std::string Bytes;
    std::optional<std::uint32_t> ListedSize; // what the directory says, when not the size
};

// An ISO 9660 image of a VIDEO_TS folder as genisoimage lays it out: the
// volume descriptors from sector 16, the root and VIDEO_TS directories,
// then each file in whole sectors.
std::string IsoImage(const std::vector<TIsoFile>& files,
                     std::optional<std::uint32_t> volumeSectors = std::nullopt) {
    constexpr std::uint32_t Root = 18, VideoTs = 19, FirstFile = 20;
    std::string dir = IsoRecord(std::string(1, '\0'), VideoTs, DiscSector, true) +
                      IsoRecord(std::string(1, '\1'), Root, DiscSector, true);
    std::string data;
    for (const TIsoFile& f : files) {
        dir += IsoRecord(f.Name + ";1",
                         FirstFile + static_cast<std::uint32_t>(data.size() / DiscSector),
                         f.ListedSize.value_or(static_cast<std::uint32_t>(f.Bytes.size())), false);
        data += f.Bytes;
        data.resize((data.size() + DiscSector - 1) / DiscSector * DiscSector, '\0');
    }
    EXPECT_LE(dir.size(), DiscSector) << "the writer's VIDEO_TS directory is one sector";
    dir.resize(DiscSector, '\0');
    std::string root = IsoRecord(std::string(1, '\0'), Root, DiscSector, true) +
                       IsoRecord(std::string(1, '\1'), Root, DiscSector, true) +
                       IsoRecord("VIDEO_TS", VideoTs, DiscSector, true);
    root.resize(DiscSector, '\0');
    std::string pvd(DiscSector, '\0');
    pvd.replace(0, 7, "\1CD001\1");
    const auto sectors = static_cast<std::uint32_t>(FirstFile + data.size() / DiscSector);
    PutBoth32(pvd, 80, volumeSectors.value_or(sectors));
    pvd[128] = 0x00; // 2048, both byte orders
    pvd[129] = 0x08;
    pvd[130] = 0x08;
    pvd.replace(156, 34, IsoRecord(std::string(1, '\0'), Root, DiscSector, true));
    std::string terminator(DiscSector, '\0');
    terminator.replace(0, 7,
                       "\xFF"
                       "CD001\1");
    return std::string(16 * DiscSector, '\0') + pvd + terminator + root + dir + data;
}

std::vector<TIsoFile> IsoFiles(const TDisc& disc) {
    std::vector<TIsoFile> files;
    for (const TDiscFile& f : disc) {
        files.push_back({f.Name, f.Bytes, std::nullopt});
    }
    return files;
}

void WriteDiscFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder holding VIDEO_TS.
fs::path WriteFolder(const TTempFolder& tmp, const TDisc& disc) {
    const fs::path root = fs::path(tmp.Path()) / "dvd";
    fs::create_directories(root / "VIDEO_TS");
    for (const TDiscFile& f : disc) {
        WriteDiscFile(root / "VIDEO_TS" / f.Name, f.Bytes);
    }
    return root;
}

// The message the reader refuses `path` with, or "read" when it reads it.
std::string Refusal(const fs::path& path) {
    try {
        const auto disc = ReadAuthoredDisc("--encoded", path.string());
        return disc ? "read" : "not a disc";
    } catch (const TUsageError& e) {
        return e.what();
    }
}

// The refusal begins with the option and the disc, and says `text`.
void ExpectRefused(const fs::path& path, const std::string& text) {
    const std::string why = Refusal(path);
    EXPECT_EQ(why.rfind("--encoded: " + path.string() + ": ", 0), 0u) << why;
    EXPECT_NE(why.find(text), std::string::npos) << why;
}

TEST(AuthoredDisc, FolderAndImageGiveSizeAndRunningTime) {
    const TTempFolder tmp;
    const fs::path root = WriteFolder(tmp, WholeDisc());
    // The folder holding VIDEO_TS, or VIDEO_TS itself.
    for (const fs::path& given : {root, root / "VIDEO_TS", root / "VIDEO_TS/"}) {
        const auto d = ReadAuthoredDisc("--encoded", given.string());
        ASSERT_TRUE(d) << given;
        EXPECT_FALSE(d->Image);
        EXPECT_EQ(d->FolderBytes, WholeFolderBytes);
        EXPECT_EQ(d->FileSystemBytes, 454 * 2048);
        EXPECT_EQ(d->Bytes, WholeFolderBytes + 454 * 2048);
        EXPECT_EQ(d->TitleSets, 1);
        EXPECT_EQ(d->Seconds, 11);
    }
    // Names in small letters, as a disc mounted without its extensions shows them.
    const fs::path lower = fs::path(tmp.Path()) / "lower";
    fs::create_directories(lower / "video_ts");
    for (const TDiscFile& f : WholeDisc()) {
        std::string name = f.Name;
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        WriteDiscFile(lower / "video_ts" / name, f.Bytes);
    }
    const auto l = ReadAuthoredDisc("--encoded", lower.string());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Seconds, 11);
    EXPECT_EQ(l->FolderBytes, WholeFolderBytes);

    // Files of other names go onto the disc but are no title set, however
    // much they look like one.
    TDisc odd = WholeDisc();
    for (const char* name : {"VTS_1A_0.IFO", "VTS_00_0.IFO", "VTS_01_1.IFO", "VTS_01_0.IFO.OLD"}) {
        odd.push_back({name, FindDiscFile(odd, "VTS_01_0.IFO")->Bytes});
    }
    const TTempFolder other;
    const auto o = ReadAuthoredDisc("--encoded", WriteFolder(other, odd).string());
    ASSERT_TRUE(o);
    EXPECT_EQ(o->TitleSets, 1);
    EXPECT_EQ(o->Seconds, 11);
    EXPECT_EQ(o->FolderBytes, WholeFolderBytes + 4 * 2 * 2048);

    const std::string iso = IsoImage(IsoFiles(WholeDisc()));
    WriteDiscFile(tmp.File("disc.iso"), iso);
    const auto i = ReadAuthoredDisc("--encoded", tmp.File("disc.iso"));
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->Image);
    EXPECT_EQ(i->Bytes, static_cast<std::int64_t>(iso.size()));
    EXPECT_EQ(i->FolderBytes, WholeFolderBytes);
    EXPECT_EQ(i->TitleSets, 1);
    EXPECT_EQ(i->Seconds, 11);

    // A folder without VIDEO_TS is not a disc; the media reader takes it.
    fs::create_directories(tmp.File("other"));
    EXPECT_EQ(Refusal(tmp.File("other")), "not a disc");
}

TEST(AuthoredDisc, PlanTakesTheDiscsTimeAndChecksItsSize) {
    const TTempFolder tmp;
    const fs::path root = WriteFolder(tmp, WholeDisc());
    const testing::TPlannerRun r = testing::RunPlanner(
        {"--capacity", "2000000", "--audio", "Dolby 1.0", "--encoded", root.string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    const json& a = j["Encoded"]["Authored"];
    EXPECT_EQ(a["Bytes"], WholeFolderBytes + 454 * 2048);
    EXPECT_EQ(a["TitleSets"], 1);
    EXPECT_EQ(a["Seconds"], 11);
    EXPECT_EQ(j["Inputs"]["VideoTimeSeconds"], 11);
    EXPECT_EQ(j["Encoded"]["Usage"], WholeFolderBytes + 454 * 2048);
    EXPECT_EQ(j["Encoded"]["Verdict"], "Fits");

    const testing::TPlannerRun over =
        testing::RunPlanner({"--capacity", "900000", "--encoded", root.string()}, {"LC_ALL=C"});
    EXPECT_NE(over.out.find("\nVerdict              over the capacity by 76,896 bytes\n"),
              std::string::npos)
        << over.out;
    EXPECT_NE(over.out.find("  Running time       0:00:11.000 (1 title set)\n"), std::string::npos)
        << over.out;
    const testing::TPlannerRun two = testing::RunPlanner(
        {"--target", "DVD-5", "--encoded", root.string(), (root / "VIDEO_TS.IFO").string()});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("is an authored disc, checked alone"), std::string::npos) << two.err;
}

// A disc's folder whose name is not UTF-8 or holds control characters: the
// table shows it escaped on one line, JSON holds it as UTF-8, the plan is printed.
TEST(AuthoredDisc, FolderNamesAreShownEscapedAndJsonPrinted) {
    const TTempFolder tmp;
    const struct {
        std::string name, shown, json;
    } cases[] = {
        {"disc\xff", "disc\\xff", "disc\\xff"},
        {"d\x1b]0;x\x07\n", "d\\x1b]0;x\\x07\\x0a", "d\x1b]0;x\x07\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const fs::path root = fs::path(tmp.Path()) / c.name;
        fs::rename(WriteFolder(tmp, WholeDisc()), root);
        const testing::TPlannerRun r = testing::RunPlanner(
            {"--capacity", "2000000", "--encoded", root.string()}, {"LC_ALL=C"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\nAuthored folder      " + tmp.Path() + "/" + c.shown + "\n  Size"),
                  std::string::npos)
            << r.out;
        const testing::TPlannerRun j = testing::RunPlanner(
            {"--capacity", "2000000", "--encoded", root.string(), "--json"}, {"LC_ALL=C"});
        ASSERT_EQ(j.status, 0) << j.err;
        EXPECT_EQ(json::parse(j.out)["Encoded"]["Authored"]["Path"], tmp.Path() + "/" + c.json);
    }
}

// What a disc's IFO files say, damaged; each the same in a folder and in an image.
TEST(AuthoredDisc, DamagedIfoFilesAreNamedWithWhatIsWrong) {
    const auto vts = [](TDisc& d) -> std::string& {
        return FindDiscFile(d, "VTS_01_0.IFO")->Bytes;
    };
    const struct {
        const char* name;
        std::function<void(TDisc&)> damage;
        const char* message;
    } cases[] = {
        {"title set IFO missing",
         [](TDisc& d) {
             std::erase_if(d, [](const TDiscFile& f) { return f.Name == "VTS_01_0.IFO"; });
         },
         "VIDEO_TS/VTS_01_0.IFO is missing: VIDEO_TS.IFO lists 1 title set"},
        {"manager IFO missing",
         [](TDisc& d) {
             std::erase_if(d, [](const TDiscFile& f) { return f.Name == "VIDEO_TS.IFO"; });
         },
         "VIDEO_TS/VIDEO_TS.IFO is missing"},
        {"a title set VIDEO_TS.IFO does not list",
         [](TDisc& d) {
             d.push_back({"VTS_02_1.VOB", "x"});
         },
         "VIDEO_TS/VTS_02_1.VOB is of title set 2, but VIDEO_TS.IFO lists 1 title set"},
        {"manager lists no title set",
         [](TDisc& d) { FindDiscFile(d, "VIDEO_TS.IFO")->Bytes = ManagerIfo(0); },
         "VIDEO_TS/VIDEO_TS.IFO lists 0 title sets, not 1 to 99"},
        {"manager lists more than a disc holds",
         [](TDisc& d) { FindDiscFile(d, "VIDEO_TS.IFO")->Bytes = ManagerIfo(100); },
         "lists 100 title sets, not 1 to 99"},
        {"not an IFO", [&](TDisc& d) { vts(d) = "DVDVIDEO-VTS but cut short"; },
         "VIDEO_TS/VTS_01_0.IFO is not a title set's IFO file"},
        {"cut short of its header's size", [&](TDisc& d) { vts(d).resize(DiscSector + 512); },
         "VTS_01_0.IFO holds 2,560 bytes, its header says 4,096 (cut short or damaged)"},
        {"table past the end", [&](TDisc& d) { Put32(vts(d), 0xCC, 7); },
         "its program chain table (sector 7) lies past the end of the file (4,096 bytes)"},
        {"table over the header", [&](TDisc& d) { Put32(vts(d), 0xCC, 0); }, "overlaps its header"},
        {"a cut table claiming 65,535 chains",
         [&](TDisc& d) {
             Put16(vts(d), ChainTable, 65535);
             Put32(vts(d), ChainTable + 4, 65535 * 8 + 7);
         },
         "ends past the end of the file"},
        {"more chains than the table holds", [&](TDisc& d) { Put16(vts(d), ChainTable, 62); },
         "lists 62 chains, more than its 496 bytes hold"},
        {"chain inside the table's list",
         [&](TDisc& d) { Put32(vts(d), ChainTable + 8 + 8 + 4, 0x10); },
         "program chain 2 (at byte 16 of the table) lies inside the table's own list of chains"},
        {"chain past the table's end",
         [&](TDisc& d) { Put32(vts(d), ChainTable + 8 + 8 + 4, 400); },
         "program chain 2 (at byte 400 of the table) runs past the table's end (byte 496)"},
        {"time not BCD", [&](TDisc& d) { vts(d)[ChainTable + ChainOffset(2, 1) + 5] = 0x7A; },
         "program chain 2 (at byte 260 of the table) has a playback time that is not a time"},
        {"a time the VOB cannot hold",
         [&](TDisc& d) { vts(d)[ChainTable + ChainOffset(2, 0) + 4] = '\x80'; },
         "VTS_01_0.IFO says its titles play 80:00:11.000, longer than its VOB files of 24,577 "
         "bytes can hold"},
        {"no title VOB", [](TDisc& d) { FindDiscFile(d, "VTS_01_1.VOB")->Name = "VTS_01_0.VOB"; },
         "longer than its VOB files of 0 bytes can hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDisc disc = WholeDisc();
        c.damage(disc);
        const TTempFolder tmp;
        ExpectRefused(WriteFolder(tmp, disc), c.message);
        WriteDiscFile(tmp.File("disc.iso"), IsoImage(IsoFiles(disc)));
        ExpectRefused(fs::path(tmp.File("disc.iso")), c.message);
    }
}

TEST(AuthoredDisc, ImageSmallerThanWhatItListsIsDamaged) {
    const std::vector<TIsoFile> whole = IsoFiles(WholeDisc());
    std::vector<TIsoFile> bigVob = whole;
    bigVob.back().ListedSize = 0xFFFFF800; // 4 GiB less a sector
    std::vector<TIsoFile> twice = whole;   // the same IFO listed again and again
    twice.insert(twice.end(), 3, whole[2]);
    std::vector<TIsoFile> control = whole; // a name that is a terminal command
    control.insert(control.end(), 2, {"\x1b[2J", "", std::nullopt});
    std::string blocks = IsoImage(whole);
    blocks[16 * DiscSector + 129] = 0x02; // 512-byte sectors
    const struct {
        const char* name;
        std::string image;
        const char* message;
    } cases[] = {
        {"cut inside its VOB", IsoImage(whole).substr(0, (20 + 10) * DiscSector),
         "the image holds 61,440 bytes, fewer than the 88,064 its volume descriptor says"},
        {"a 4 GiB VOB and a 9 GiB volume", IsoImage(bigVob, 9u << 19),
         "fewer than the 9,663,676,416 its volume descriptor says"},
        {"a 4 GiB VOB", IsoImage(bigVob),
         "VIDEO_TS/VTS_01_1.VOB lies past the end of the image: it ends at byte 4,295,026,688, "
         "the image holds 88,064"},
        {"one name listed four times", IsoImage(twice),
         "VIDEO_TS/VTS_01_0.IFO: two files have this name"},
        {"a control character twice", IsoImage(control),
         "VIDEO_TS/\\x1b[2J: two files have this name"},
        {"other sectors", blocks, "its sectors are 512 bytes, not 2,048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TTempFolder tmp;
        WriteDiscFile(tmp.File("disc.iso"), c.image);
        ExpectRefused(fs::path(tmp.File("disc.iso")), c.message);
    }
}

// Every entry of VIDEO_TS goes onto the disc: one that is not a readable
// file leaves the disc unchecked, and the message names it.
TEST(AuthoredDisc, EntriesThatAreNotFilesAreNamed) {
    const auto replace = [](const char* name, const std::function<void(const fs::path&)>& make) {
        return [=](const fs::path& dir) {
            fs::remove(dir / name);
            make(dir / name);
        };
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* message;
    } cases[] = {
        {"VOB a FIFO",
         replace("VTS_01_1.VOB", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }),
         "VIDEO_TS/VTS_01_1.VOB is a FIFO, not a file"},
        {"VOB a folder",
         replace("VTS_01_1.VOB", [](const fs::path& p) { fs::create_directory(p); }),
         "VIDEO_TS/VTS_01_1.VOB is a folder, not a file"},
        {"VOB a link to nothing",
         replace("VTS_01_1.VOB", [](const fs::path& p) { fs::create_symlink("gone.vob", p); }),
         "VIDEO_TS/VTS_01_1.VOB is a link to nothing"},
        {"VOB /dev/zero",
         replace("VTS_01_1.VOB", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }),
         "VIDEO_TS/VTS_01_1.VOB is a device, not a file"},
        {"VIDEO_TS.IFO a FIFO",
         replace("VIDEO_TS.IFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }),
         "VIDEO_TS/VIDEO_TS.IFO is a FIFO, not a file"},
        {"VIDEO_TS.IFO a folder",
         replace("VIDEO_TS.IFO", [](const fs::path& p) { fs::create_directory(p); }),
         "VIDEO_TS/VIDEO_TS.IFO is a folder, not a file"},
        {"a link loop beside the disc's files",
         [](const fs::path& dir) {
             fs::create_symlink("loop-b", dir / "loop-a");
             fs::create_symlink("loop-a", dir / "loop-b");
         },
         "cannot be read: Too many levels of symbolic links"},
        {"a FIFO named with terminal commands",
         [](const fs::path& dir) { ::mkfifo((dir / "VTS\x1b]0;t\x07.VOB").c_str(), 0644); },
         "VIDEO_TS/VTS\\x1b]0;t\\x07.VOB is a FIFO, not a file"},
        {"one name in two spellings",
         [](const fs::path& dir) { fs::copy_file(dir / "VTS_01_0.IFO", dir / "vts_01_0.ifo"); },
         "VIDEO_TS/vts_01_0.ifo and VTS_01_0.IFO are one name on a disc, whose names are in "
         "capitals"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TTempFolder tmp;
        const fs::path root = WriteFolder(tmp, WholeDisc());
        c.change(root / "VIDEO_TS");
        ExpectRefused(root, c.message);
    }
}

// The planner's exit for a disc it cannot read: status 2 and one line, never
// the file system library's own exception.
TEST(AuthoredDisc, UnreadableDiscEndsWithItsMessage) {
    const TTempFolder tmp;
    const fs::path root = WriteFolder(tmp, WholeDisc());
    fs::create_symlink("loop", root / "VIDEO_TS" / "loop");
    const testing::TPlannerRun r =
        testing::RunPlanner({"--target", "DVD-5", "--encoded", root.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vantrel-plan: --encoded: " + root.string() +
                         ": VIDEO_TS/loop cannot be read: Too many levels of symbolic links\n");
}

TEST(AuthoredDisc, FilesTheUserCannotReadAreNamed) {
    const TTempFolder tmp;
    const fs::path root = WriteFolder(tmp, WholeDisc());
    fs::permissions(root, fs::perms(0755));
    fs::permissions(root / "VIDEO_TS", fs::perms(0755));
    fs::permissions(root / "VIDEO_TS" / "VTS_01_0.IFO", fs::perms::none);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        return Refusal(root) == "--encoded: " + root.string() +
                                    ": VIDEO_TS/VTS_01_0.IFO cannot be read: Permission denied";
    }));
    fs::permissions(root / "VIDEO_TS", fs::perms::none);
    EXPECT_TRUE(AsOrdinaryUser([&] {
        return Refusal(root / "VIDEO_TS") ==
               "--encoded: " + (root / "VIDEO_TS").string() + ": cannot be read: Permission denied";
    }));
    fs::permissions(root / "VIDEO_TS", fs::perms(0755));
}

} // namespace
} // namespace vantrel::plan
