#include "probe/media_probe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace vantrel::probe {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Demuxers that read one bare stream; everything else is a container that
// already carries its streams multiplexed. A WAV, W64 or AIFF file holds one
// PCM stream behind a header: the authoring tools multiplex it as LPCM.
constexpr std::array<std::string_view, 21> ElementaryDemuxers = {
    "mpegvideo", "m4v", "h261",  "h263", "h264", "hevc",  "vc1",
    "cavsvideo", "ac3", "eac3",  "mp3",  "dts",  "dtshd", "aac",
    "truehd",    "mlp", "s337m", "loas", "wav",  "w64",   "aiff"};

struct TDeadline {
    Clock::time_point End;
};

// A nonzero return makes the library abandon the blocking operation, normally with AVERROR_EXIT.
int Interrupt(void* opaque) {
    return Clock::now() > static_cast<TDeadline*>(opaque)->End ? 1 : 0;
}

// Set when the library refused a stream beyond the limit: it then fails as
// if out of memory, and says why only in a message.
thread_local bool StreamLimitReached = false;

void LibraryMessage(void*, int, const char* format, va_list) {
    if (format != nullptr && std::strstr(format, "max_streams") != nullptr) {
        StreamLimitReached = true;
    }
}

void QuietLibrary() {
    // The library's own messages would go to the user's terminal.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_log_set_callback(&LibraryMessage);
    });
}

// Whether the whole file reads without an error, for a file of at most
// `most` bytes: a demuxer that met the end of such a file where its header
// goes on found a file cut short, not a failing disc.
bool ReadsToItsEnd(const std::string& path, std::int64_t size, std::int64_t most) {
    if (size > most) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::array<char, 65536> buf{};
    std::int64_t read = 0;
    while (in.read(buf.data(), buf.size()) || in.gcount() > 0) {
        read += in.gcount();
    }
    return read == size;
}

// Works on its own copy and drops duration and streams, so a failure found late carries no
// half-filled data; Path, Size and Container stay.
TMediaInfo Failed(TMediaInfo info, TProbeStatus status, std::string why) {
    info.Status = status;
    info.Error = std::move(why);
    info.Duration.reset();
    info.DurationMicros = -1;
    info.Streams.clear();
    return info;
}

TStreamKind KindOf(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return TStreamKind::Video;
    case AVMEDIA_TYPE_AUDIO:
        return TStreamKind::Audio;
    case AVMEDIA_TYPE_SUBTITLE:
        return TStreamKind::Subtitle;
    case AVMEDIA_TYPE_DATA:
        return TStreamKind::Data;
    default:
        return TStreamKind::Other;
    }
}

std::string LibraryError(int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> buf{};
    av_strerror(code, buf.data(), buf.size());
    return buf.data();
}

// avformat_close_input closes the file as well as freeing the context, and wants the address of a
// pointer, here the local parameter.
struct TContextCloser {
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};

// The running time of a bare MPEG-1/2 video stream, from its pictures: the
// raw stream has no time stamps, and the library's guess from the sequence
// header's rate is wrong for VBR, whose header carries the maximum. Each
// frame picture shows two fields and a third with repeat_first_field (3:2
// pulldown), each field picture one; the frame rate is the sequence
// header's. Empty when the stream has no sequence header or no picture, or
// when reading it outlasts `deadline`.
std::optional<std::int64_t> MpegVideoMicros(const std::string& path, const TDeadline& deadline) {
    static constexpr std::array<double, 9> FrameRates = {
        0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60};
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buf(1 << 20);
    double rate = 0;
    bool progressiveSequence = false;
    std::int64_t fields = 0;
    int pictureFields = 0; // of the picture being read, counted when the next starts
    int zeros = 0;
    bool atCode = false;
    unsigned char code = 0;
    std::array<unsigned char, 4> head{};
    std::size_t wanted = 0; // bytes of `head` still to read after a start code
    std::size_t have = 0;
    const auto headerRead = [&] {
        if (code == 0xB3 && rate == 0) {
            const std::size_t rateCode = head[3] & 0x0F;
            rate = rateCode < FrameRates.size() ? FrameRates[rateCode] : 0;
        } else if (code == 0xB5 && (head[0] >> 4) == 1) {
            progressiveSequence = ((head[1] >> 3) & 1) != 0;
        } else if (code == 0xB5 && (head[0] >> 4) == 8) {
            const bool frame = (head[2] & 3) == 3;
            const bool topFirst = (head[3] >> 7) != 0;
            const bool repeat = ((head[3] >> 1) & 1) != 0;
            pictureFields = !frame                ? 1
                            : progressiveSequence ? (repeat ? (topFirst ? 6 : 4) : 2)
                                                  : (repeat ? 3 : 2);
        }
    };
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        if (Clock::now() > deadline.End) {
            return std::nullopt;
        }
        const auto n = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buf[i]);
            if (have < wanted) {
                head[have++] = c;
                if (have == wanted) {
                    headerRead();
                }
            }
            if (atCode) {
                atCode = false;
                zeros = 0;
                code = c;
                have = 0;
                wanted = c == 0xB3 || c == 0xB5 ? head.size() : 0;
                if (c == 0x00) {
                    fields += pictureFields;
                    pictureFields = 2;
                }
                continue;
            }
            if (c == 1 && zeros >= 2) {
                atCode = true;
                wanted = have; // a header cut short by the next start code ends here
            }
            zeros = c == 0 ? zeros + 1 : 0;
        }
    }
    fields += pictureFields;
    if (rate <= 0 || fields <= 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::llround(static_cast<double>(fields) * 1e6 / (2 * rate)));
}

TStreamInfo StreamInfoOf(AVFormatContext* ctx, unsigned i) {
    AVStream* st = ctx->streams[i];
    const AVCodecParameters* par = st->codecpar;
    TStreamInfo s;
    s.Kind = KindOf(par->codec_type);
    s.Id = st->id;
    const char* name = avcodec_get_name(par->codec_id);
    s.Codec = name != nullptr && par->codec_id != AV_CODEC_ID_NONE ? name : "unknown";
    if (s.Kind == TStreamKind::Audio) {
        s.Channels = std::max(0, par->ch_layout.nb_channels);
    }
    s.BitRate = std::max<std::int64_t>(0, par->bit_rate);
    if (const AVDictionaryEntry* lang = av_dict_get(st->metadata, "language", nullptr, 0)) {
        s.Language = lang->value;
    }
    if (s.Kind == TStreamKind::Audio) {
        s.SampleRate = std::max(0, par->sample_rate);
    } else if (s.Kind == TStreamKind::Video) {
        const AVRational fps = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0
                                   ? st->avg_frame_rate
                                   : st->r_frame_rate;
        s.FrameRate = fps.num > 0 && fps.den > 0 ? av_q2d(fps) : 0;
        const AVRational sar = av_guess_sample_aspect_ratio(ctx, st, nullptr);
        if (par->width > 0 && par->height > 0) {
            const double pixel = sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0;
            s.DisplayAspect = pixel * par->width / par->height;
        }
    }
    return s;
}

// Every packet to the end, summed per stream into `info`; a stream first
// met on the way is added. Empty, or why the file could not be read to its
// end.
std::optional<std::string> ReadEveryPacket(AVFormatContext* ctx, TMediaInfo& info) {
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return "out of memory";
    }
    int rc = 0;
    while ((rc = av_read_frame(ctx, packet)) >= 0) {
        while (info.Streams.size() < ctx->nb_streams) {
            info.Streams.push_back(StreamInfoOf(ctx, static_cast<unsigned>(info.Streams.size())));
        }
        const auto index = static_cast<std::size_t>(packet->stream_index);
        if (index < info.Streams.size()) {
            TStreamInfo& s = info.Streams[index];
            s.Bytes += std::max(0, packet->size);
            if (packet->pts != AV_NOPTS_VALUE || packet->dts != AV_NOPTS_VALUE) {
                ++s.Packets;
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (rc == AVERROR_EOF) {
        info.PacketsRead = true;
        return std::nullopt;
    }
    return LibraryError(rc);
}

} // namespace

TMediaInfo ProbeFile(const std::string& path, const TProbeLimits& limits) {
    QuietLibrary();
    TMediaInfo info;
    info.Path = path;

    // Only regular files: a pipe or a device would block the read, and a
    // folder is no media.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return Failed(info, TProbeStatus::Unreadable, ec.message());
        }
        return Failed(info, TProbeStatus::Missing, "no such file");
    }
    if (!fs::is_regular_file(status)) {
        return Failed(info, TProbeStatus::NotAFile,
                      fs::is_directory(status) ? "a folder, not a file" : "not a regular file");
    }
    const auto size = fs::file_size(path, ec);
    if (!ec) {
        info.Size = static_cast<std::int64_t>(size);
    }
    {
        std::ifstream in(path, std::ios::binary);
        char byte = 0;
        if (!in || (!in.read(&byte, 1) && info.Size > 0)) {
            return Failed(info, TProbeStatus::Unreadable, "cannot be read (permission denied?)");
        }
    }
    if (info.Size == 0) {
        return Failed(info, TProbeStatus::NotMedia, "empty file");
    }

    TDeadline deadline{Clock::now() + std::chrono::milliseconds(limits.TimeoutMillis)};
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        return Failed(info, TProbeStatus::Unreadable, "out of memory");
    }
    raw->interrupt_callback.callback = &Interrupt;
    raw->interrupt_callback.opaque = &deadline;
    raw->max_streams = limits.MaxStreams;
    StreamLimitReached = false;
    const auto tooManyStreams = [&] {
        return Failed(info, TProbeStatus::NotMedia,
                      "more than " + std::to_string(limits.MaxStreams) +
                          " streams, the most this reader takes");
    };

    AVDictionary* options = nullptr;
    // Local files only: a playlist must not make the library open network
    // addresses or other protocols.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set_int(&options, "probesize", limits.ProbeBytes, 0);
    av_dict_set_int(&options, "formatprobesize", std::min<std::int64_t>(limits.ProbeBytes, 1 << 20),
                    0);
    av_dict_set_int(&options, "analyzeduration", limits.AnalyzeMicros, 0);
    // "file:" keeps a name with a colon from being read as a protocol.
    const std::string url = "file:" + path;
    int rc = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // avformat_open_input frees the context on failure.
        if (Clock::now() > deadline.End || rc == AVERROR_EXIT) {
            return Failed(info, TProbeStatus::TimedOut, "reading took too long");
        }
        if (StreamLimitReached) {
            return tooManyStreams();
        }
        if ((rc == AVERROR(EIO) || rc == AVERROR_EOF) &&
            ReadsToItsEnd(path, info.Size, limits.ProbeBytes)) {
            return Failed(info, TProbeStatus::NotMedia,
                          "ends before its header does (cut short, or a copy not finished)");
        }
        if (rc == AVERROR(EACCES) || rc == AVERROR(EIO)) {
            return Failed(info, TProbeStatus::Unreadable, LibraryError(rc));
        }
        if (rc == AVERROR(ENOENT)) {
            return Failed(info, TProbeStatus::Missing, "no such file");
        }
        return Failed(info, TProbeStatus::NotMedia, "not a media file, or damaged");
    }
    std::unique_ptr<AVFormatContext, TContextCloser> ctx(raw);
    ctx->probesize = limits.ProbeBytes;
    ctx->max_analyze_duration = limits.AnalyzeMicros;

    rc = avformat_find_stream_info(ctx.get(), nullptr);
    if (Clock::now() > deadline.End) {
        return Failed(info, TProbeStatus::TimedOut, "reading took too long");
    }
    if (StreamLimitReached) {
        return tooManyStreams();
    }
    if (rc < 0) {
        return Failed(info, TProbeStatus::NotMedia, "not a media file, or damaged");
    }

    info.Container =
        ctx->iformat != nullptr && ctx->iformat->name != nullptr ? ctx->iformat->name : "";
    std::int64_t longest = -1;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        info.Streams.push_back(StreamInfoOf(ctx.get(), i));
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0 && st->time_base.den > 0) {
            longest = std::max(longest, av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q));
        }
    }
    const bool anyAudioVideo = std::any_of(info.Streams.begin(), info.Streams.end(), [](auto& s) {
        return s.Kind == TStreamKind::Video || s.Kind == TStreamKind::Audio;
    });
    if (!anyAudioVideo) {
        return Failed(info, TProbeStatus::NotMedia, "no video or audio in it");
    }
    if (limits.ReadPackets) {
        deadline.End = Clock::now() + std::chrono::milliseconds(limits.ReadPacketsMillis);
        const std::optional<std::string> why = ReadEveryPacket(ctx.get(), info);
        if (Clock::now() > deadline.End) {
            return Failed(info, TProbeStatus::TimedOut, "reading took too long");
        }
        if (StreamLimitReached) {
            return tooManyStreams();
        }
        if (why) {
            return Failed(info, TProbeStatus::NotMedia, "cannot be read to its end: " + *why);
        }
    }
    info.Elementary = info.Streams.size() == 1 &&
                      std::find(ElementaryDemuxers.begin(), ElementaryDemuxers.end(),
                                std::string_view(info.Container)) != ElementaryDemuxers.end();

    std::int64_t micros = -1;
    if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0) {
        micros = ctx->duration;
    } else if (longest > 0) {
        micros = longest;
    }
    bool counted = false;
    if (info.Elementary && info.Container == "mpegvideo") {
        if (const auto pictures = MpegVideoMicros(path, deadline)) {
            micros = *pictures;
            counted = true;
        }
    }
    if (micros > 0) {
        info.DurationMicros = micros;
        info.Duration = static_cast<double>(micros) / AV_TIME_BASE;
        // PCM's rate is its samples': a time from it is exact.
        const bool pcm = info.Streams.size() == 1 && info.Streams[0].Codec.starts_with("pcm_");
        info.DurationEstimated =
            !counted && !pcm && ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    }
    return info;
}

} // namespace vantrel::probe
