#pragma once
// ffmpeg's DVD muxer writes every LPCM packet's count of audio frames as 7
// and its first frame at the packet's start, whatever the packet holds.
// dvdauthor times each packet by that count (a frame is 1/600 s) and, with
// 6.3 frames of stereo in a packet, warns that the audio's time stamps move
// backwards, about 500 times a minute. The hand-off encodes LPCM in frames
// of 1/600 s, so that each packet's time stamp is its first frame's, and
// then sets the count and the pointer as the packets hold them.

#include <cstdint>
#include <span>
#include <string>

namespace vantrel::plan {

// Sets them in a program stream of 2048-byte packs whose LPCM streams start
// at a frame; returns the number of LPCM packets.
std::int64_t SetLpcmFrameCounts(std::span<unsigned char> packs);

// The same on a file, in place. Throws TUsageError naming a file that
// cannot be read or written.
std::int64_t SetLpcmFrameCountsOfFile(const std::string& file);

} // namespace vantrel::plan
