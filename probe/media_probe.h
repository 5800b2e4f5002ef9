#pragma once
// What a media file holds: its running time, its streams and its size, and
// when asked each stream's bytes, read with the system's demuxing library.
// Qt-free; the desktop program and the planner reach it through a module
// loaded on first use (probe_module.h, probe_loader.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::probe {

enum class TStreamKind { Video, Audio, Subtitle, Data, Other };

struct TStreamInfo {
    TStreamKind Kind = TStreamKind::Other;
    std::string Codec;        // "mpeg2video", "ac3"; "unknown" when not named
    int Channels = 0;         // audio channels, 0 when unknown or not audio
    std::int64_t BitRate = 0; // bits per second, 0 when unknown
    int SampleRate = 0;       // audio samples a second, 0 when unknown or not audio
    std::string Language{};   // the stream's language tag as the file gives it ("eng"), or empty
    double FrameRate = 0;     // video frames a second, 0 when unknown or not video
    double DisplayAspect = 0; // video width / height as shown (the pixels' aspect applied), or 0
    int Id = 0;               // the container's number of the stream (a program stream's 0x1e0)
    // With TProbeLimits::ReadPackets, from every packet of the file: the
    // stream's own bytes (no container headers), and how many packets begin
    // a unit of it (carry a time stamp: a subtitle split over several
    // packets counts once). 0 otherwise.
    std::int64_t Bytes = 0;
    std::int64_t Packets = 0;
};

enum class TProbeStatus {
    Ok,
    Missing,    // no such file
    NotAFile,   // a folder, a device, a pipe
    Unreadable, // exists but cannot be read (permissions, I/O error)
    NotMedia,   // read, but not a media file the library knows, or damaged
    TimedOut,   // reading took longer than allowed
};

struct TMediaInfo {
    std::string Path;
    TProbeStatus Status = TProbeStatus::Ok;
    std::string Error;                // a short reason when Status is not Ok
    std::int64_t Size = 0;            // bytes; 0 when unknown
    std::string Container;            // the demuxer's name: "mpeg", "matroska,webm"
    std::optional<double> Duration;   // seconds; empty when the file does not tell
    std::int64_t DurationMicros = -1; // the same in microseconds, -1 when unknown
    bool DurationEstimated = false;   // guessed from the bit rate, not read from timestamps
    // True when the file is a bare stream (an .m2v, an .ac3) rather than a
    // container that already interleaves its streams.
    bool Elementary = false;
    std::vector<TStreamInfo> Streams;
    bool PacketsRead = false; // every packet was read (TProbeLimits::ReadPackets)

    bool Ok() const { return Status == TProbeStatus::Ok; }
    bool Has(TStreamKind kind) const {
        for (const TStreamInfo& s : Streams) {
            if (s.Kind == kind) {
                return true;
            }
        }
        return false;
    }
    bool HasVideo() const { return Has(TStreamKind::Video); }
    bool HasAudio() const { return Has(TStreamKind::Audio); }
};

// Limits on how much of a file is read and for how long, so that a damaged
// or hostile file ends in an error rather than a hang.
struct TProbeLimits {
    std::int64_t ProbeBytes = 8 * 1024 * 1024; // bytes read to find the streams
    std::int64_t AnalyzeMicros = 10'000'000;   // media time read to find the streams
    std::int64_t TimeoutMillis = 5000;         // wall-clock time per file
    int MaxStreams = 100;                      // streams in one file (a DVD title has at most 41)
    // Read every packet to the end, for each stream's bytes and packets; a
    // stream found only on the way (a program stream's late subtitles) is
    // added. The whole file is read, so its wall-clock limit is its own:
    // a full layer of a DVD from a slow disk.
    bool ReadPackets = false;
    std::int64_t ReadPacketsMillis = 600'000;
};

TMediaInfo ProbeFile(const std::string& path, const TProbeLimits& limits = {});

// "video", "audio", "subtitle", "data", "other".
// One line per stream: "video mpeg2video", "audio ac3 2 ch 192 kbit/s".
// Both inline, for programs that show what a probe found without linking it.
inline const char* KindName(TStreamKind kind) {
    switch (kind) {
    case TStreamKind::Video:
        return "video";
    case TStreamKind::Audio:
        return "audio";
    case TStreamKind::Subtitle:
        return "subtitle";
    case TStreamKind::Data:
        return "data";
    case TStreamKind::Other:
        break;
    }
    return "other";
}

inline std::string StreamText(const TStreamInfo& stream) {
    std::string text = KindName(stream.Kind);
    text += ' ';
    text += stream.Codec;
    if (stream.Channels > 0) {
        text += ' ' + std::to_string(stream.Channels) + " ch";
    }
    if (stream.BitRate > 0) {
        text += ' ' + std::to_string((stream.BitRate + 500) / 1000) + " kbit/s";
    }
    return text;
}

} // namespace vantrel::probe
