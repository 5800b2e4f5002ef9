#pragma once
// Figures more than one rule depends on, each named once.

#include <cstdint>

namespace vantrel {

// Rates below this are shown in red; the lowest quality index the settings accept.
inline constexpr double LowRateKbps = 1500;

// Total multiplexed rate of a DVD stream: the ceiling of video, audio and
// subtitles together, the full scale of the quality gauge and the highest
// quality index.
inline constexpr double TotalMuxRateKbps = 9800;

// Highest hour the time inputs take, and so the longest running time a plan
// takes from media files.
inline constexpr int MaxVideoHours = 24;

// Index of the target whose capacity the user enters in the calculator.
inline constexpr int UserDefinedTarget = 44;

// Storage units of the byte-count texts, the allowances and the DVD-ROM data.
inline constexpr long double BytesPerKilobyte = 1024.0L;
inline constexpr long double BytesPerMegabyte = 1024.0L * 1024.0L;
inline constexpr long double BytesPerGigabyte = 1024.0L * 1024.0L * 1024.0L;

// What DVD-Video allows a title, in kilobits of 1000 bits: the video
// stream, everything multiplexed together, and each audio codec's highest
// rate.
inline constexpr double DvdMaxVideoKbps = 9800;
inline constexpr std::int64_t DvdMuxRateKbps = 10080;
inline constexpr double DvdMaxAc3Kbps = 448;
inline constexpr double DvdMaxMpegAudioKbps = 384;
inline constexpr double DvdMaxLpcmKbps = 6144;
inline constexpr int DvdAudioSampleRate = 48000;
inline constexpr int DvdMaxAudioChannels = 8;
// AC-3 carries at most 5.1 channels, MPEG audio on a DVD two.
inline constexpr int DvdMaxAc3Channels = 6;
inline constexpr int DvdMaxMpegAudioChannels = 2;
// Streams of a title, titles of a disc (title sets likewise), chapters of a
// title.
inline constexpr int DvdMaxAudioStreams = 8;
inline constexpr int DvdMaxSubpictureStreams = 32;
inline constexpr int DvdMaxTitles = 99;
inline constexpr int DvdMaxChapters = 99;
// Buttons of one menu page.
inline constexpr int DvdMaxButtons = 36;
// Samples of one LPCM audio frame, 1/600 s at 48 kHz.
inline constexpr int DvdLpcmFrameSamples = 80;

// The headless planner, which the disc's hand-off also runs.
inline constexpr const char* PlannerProgram = "vantrel-plan";

// What ffmpeg's -target pal-dvd and ntsc-dvd encode a menu at unless told
// otherwise: MPEG-2 video and AC-3 audio, in kilobits of 1000 bits.
inline constexpr double DvdMenuVideoKbps = 6000;
inline constexpr double DvdMenuAudioKbps = 448;

} // namespace vantrel
