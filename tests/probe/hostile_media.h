#pragma once
// Hostile copies of the test media: the running time their container states
// patched to a value no real file has, the rest of the file as ffmpeg made it.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vantrel::test_media {

inline std::vector<char> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::size_t Find(const std::vector<char>& bytes, std::string_view what) {
    const auto at = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
    if (at == bytes.end())
        throw std::runtime_error("test media: field not found");
    return static_cast<std::size_t>(at - bytes.begin());
}

inline void PutBigEndian(std::vector<char>& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<char>(value >> (8 * (size - 1 - i)) & 0xFF);
}

inline void Write(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A Matroska file whose Segment Info Duration (element 0x4489, an 8-byte
// float in the timestamp scale's milliseconds, as ffmpeg writes it) says `ms`.
inline void MatroskaWithDuration(const std::filesystem::path& from, const std::filesystem::path& to,
                                 double ms) {
    std::vector<char> bytes = ReadAll(from);
    const std::size_t at = Find(bytes, "\x44\x89\x88") + 3;
    PutBigEndian(bytes, at, std::bit_cast<std::uint64_t>(ms), 8);
    Write(to, bytes);
}

// An MP4 file whose movie header (mvhd, version 0) says `units` of a time
// scale of `scale` a second.
inline void Mp4WithDuration(const std::filesystem::path& from, const std::filesystem::path& to,
                            std::uint32_t scale, std::uint32_t units) {
    std::vector<char> bytes = ReadAll(from);
    // The box type, a version and flags, the creation and modification times.
    const std::size_t fields = Find(bytes, "mvhd") + 4 + 4 + 8;
    PutBigEndian(bytes, fields, scale, 4);
    PutBigEndian(bytes, fields + 4, units, 4);
    Write(to, bytes);
}

} // namespace vantrel::test_media
