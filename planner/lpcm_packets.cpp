#include "planner/lpcm_packets.h"

#include <array>
#include <fstream>

#include "engine/constants.h"
#include "engine/shown_name.h"
#include "planner/parse.h"

namespace vantrel::plan {

namespace {

constexpr std::size_t PackBytes = 2048;

// The LPCM streams' bytes so far, by substream.
using TPositions = std::array<std::int64_t, 8>;

std::int64_t SetPack(std::span<unsigned char> pack, TPositions& positions) {
    if (pack.size() < 14 || pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) {
        return 0;
    }
    std::int64_t packets = 0;
    std::size_t at = 14 + (pack[13] & 7u);
    while (at + 6 <= pack.size() && pack[at] == 0 && pack[at + 1] == 0 && pack[at + 2] == 1) {
        const std::size_t end = at + 6 + (std::size_t{pack[at + 4]} << 8 | pack[at + 5]);
        if (end > pack.size()) {
            break;
        }
        // Private stream 1, MPEG-2 header, LPCM: substream, frame count,
        // first-frame pointer and three bytes of its format, then samples.
        if (pack[at + 3] == 0xBD && at + 9 <= end) {
            const std::size_t sub = at + 9 + pack[at + 8];
            if (sub + 7 <= end && (pack[sub] & 0xF8) == 0xA0) {
                const unsigned format = pack[sub + 5];
                const int channels = static_cast<int>(format & 7u) + 1;
                const int bits = 16 + 4 * static_cast<int>(format >> 6);
                const int rate = (format >> 4 & 3u) == 1 ? 2 : 1; // 96 kHz: twice the samples
                const std::int64_t frame =
                    std::int64_t{DvdLpcmFrameSamples} * rate * channels * bits / 8;
                const auto data = static_cast<std::int64_t>(end - (sub + 7));
                std::int64_t& position = positions[pack[sub] & 7u];
                const std::int64_t first = (frame - position % frame) % frame;
                const std::int64_t count = first < data ? 1 + (data - 1 - first) / frame : 0;
                // The pointer counts from its own last byte: 4 is the first sample.
                const std::int64_t pointer = count > 0 ? first + 4 : 0;
                pack[sub + 1] = static_cast<unsigned char>(count);
                pack[sub + 2] = static_cast<unsigned char>(pointer >> 8);
                pack[sub + 3] = static_cast<unsigned char>(pointer & 0xFF);
                position += data;
                ++packets;
            }
        }
        at = end;
    }
    return packets;
}

} // namespace

std::int64_t SetLpcmFrameCounts(std::span<unsigned char> packs) {
    TPositions positions{};
    std::int64_t packets = 0;
    for (std::size_t at = 0; at + PackBytes <= packs.size(); at += PackBytes) {
        packets += SetPack(packs.subspan(at, PackBytes), positions);
    }
    return packets;
}

std::int64_t SetLpcmFrameCountsOfFile(const std::string& file) {
    std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!stream) {
        throw TUsageError(ShownName(file) + ": cannot be read and written");
    }
    TPositions positions{};
    std::int64_t packets = 0;
    std::array<unsigned char, PackBytes> pack{};
    for (std::streamoff at = 0;; at += static_cast<std::streamoff>(PackBytes)) {
        stream.seekg(at);
        if (!stream.read(reinterpret_cast<char*>(pack.data()), PackBytes)) {
            break;
        }
        const std::int64_t set = SetPack(pack, positions);
        if (set > 0) {
            packets += set;
            stream.seekp(at);
            if (!stream.write(reinterpret_cast<const char*>(pack.data()), PackBytes)) {
                throw TUsageError(ShownName(file) + ": cannot be written");
            }
        }
    }
    return packets;
}

} // namespace vantrel::plan
