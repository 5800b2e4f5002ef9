// The LPCM packets' frame counts and first-frame pointers as the packets
// hold them, on packs laid out as ffmpeg's DVD muxer writes them.

#include "planner/lpcm_packets.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "planner/parse.h"

namespace vantrel::plan {
namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<unsigned char>;

void Put(TBytes& pack, std::initializer_list<int> bytes) {
    for (const int b : bytes) {
        pack.push_back(static_cast<unsigned char>(b));
    }
}

// A pack: its header, then a private-stream-1 packet of `substream` with
// `data` bytes after its header (LPCM: ffmpeg's count 7 and pointer 4 and
// `format`), then padding to 2048.
TBytes Pack(int substream, int format, int data, bool systemHeader = false) {
    TBytes pack;
    Put(pack, {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8});
    if (systemHeader) {
        Put(pack, {0, 0, 1, 0xBB, 0, 12});
        pack.insert(pack.end(), 12, 0xFF);
    }
    const bool lpcm = (substream & 0xF8) == 0xA0;
    const int length = 3 + 5 + 1 + (lpcm ? 6 : 3) + data;
    Put(pack, {0, 0, 1, 0xBD, length >> 8, length & 0xFF, 0x81, 0x80, 5, 0x21, 0, 1, 0, 1});
    if (lpcm) {
        Put(pack, {substream, 7, 0, 4, 0x0C, format, 0x80});
    } else {
        Put(pack, {substream, 1, 0, 1});
    }
    pack.insert(pack.end(), static_cast<std::size_t>(data), 0x55);
    const int rest = 2048 - static_cast<int>(pack.size());
    Put(pack, {0, 0, 1, 0xBE, (rest - 6) >> 8, (rest - 6) & 0xFF});
    pack.resize(2048, 0xFF);
    return pack;
}

// Each LPCM packet's count and pointer, in order.
std::vector<std::pair<int, int>> Counts(const TBytes& packs) {
    std::vector<std::pair<int, int>> counts;
    for (std::size_t at = 0; at < packs.size(); at += 2048) {
        const std::size_t pes = at + (packs[at + 14 + 3] == 0xBB ? 32 : 14);
        const std::size_t sub = pes + 9 + packs[pes + 8];
        if ((packs[sub] & 0xF8) == 0xA0) {
            counts.emplace_back(packs[sub + 1], packs[sub + 2] << 8 | packs[sub + 3]);
        }
    }
    return counts;
}

TEST(LpcmPackets, FramesAreCountedFromWhereEachPacketStarts) {
    // Stereo 16-bit frames are 320 bytes: the second packet starts 60 bytes
    // into a frame, its first frame 260 bytes in (pointer 264) and 6 start
    // in it. Six channels at 960 bytes; 96 kHz stereo twice 320. An AC-3
    // packet after each and a system header before the first (with fewer
    // samples beside it) are passed over.
    const struct {
        const char* name;
        int format; // LPCM's format byte: bits, rate, channels less one
        std::vector<int> data;
        std::vector<std::pair<int, int>> counts;
    } cases[] = {
        {"stereo", 0x01, {1980, 2012, 2012, 2012}, {{7, 4}, {6, 264}, {6, 172}, {7, 80}}},
        {"six channels", 0x05, {1980, 2004, 960, 1}, {{3, 4}, {2, 904}, {1, 820}, {0, 0}}},
        {"96 kHz", 0x11, {1980, 2012}, {{4, 4}, {3, 584}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBytes packs;
        for (std::size_t i = 0; i < c.data.size(); ++i) {
            const TBytes lpcm = Pack(0xA0, c.format, c.data[i], i == 0);
            const TBytes ac3 = Pack(0x80, 0, 1000);
            packs.insert(packs.end(), lpcm.begin(), lpcm.end());
            packs.insert(packs.end(), ac3.begin(), ac3.end());
        }
        const TBytes before = packs;
        EXPECT_EQ(SetLpcmFrameCounts(packs), static_cast<std::int64_t>(c.data.size()));
        EXPECT_EQ(Counts(packs), c.counts);
        // Nothing else changes: the AC-3 packets, the samples, the padding.
        std::size_t changed = 0;
        for (std::size_t i = 0; i < packs.size(); ++i) {
            changed += packs[i] != before[i] ? 1 : 0;
        }
        EXPECT_LE(changed, 3 * c.data.size());
    }
}

TEST(LpcmPackets, FileIsSetInPlaceAndOneThatCannotBeReadIsNamed) {
    const fs::path file =
        fs::path(::testing::TempDir()) / ("vantrel_lpcm_" + std::to_string(getpid()) + ".mpg");
    TBytes packs = Pack(0xA0, 0x01, 1980, true);
    const TBytes second = Pack(0xA0, 0x01, 2012);
    packs.insert(packs.end(), second.begin(), second.end());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(packs.data()),
               static_cast<std::streamsize>(packs.size()));
    EXPECT_EQ(SetLpcmFrameCountsOfFile(file.string()), 2);
    std::ifstream in(file, std::ios::binary);
    const TBytes read{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(read.size(), packs.size());
    EXPECT_EQ(Counts(read), (std::vector<std::pair<int, int>>{{7, 4}, {6, 264}}));
    fs::remove(file);
    EXPECT_THROW(SetLpcmFrameCountsOfFile(file.string()), TUsageError);
}

} // namespace
} // namespace vantrel::plan
