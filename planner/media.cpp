#include "planner/media.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/budget.h"
#include "engine/dvd_structure.h"
#include "engine/encoder_args.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/report.h"
#include "probe/probe_loader.h"

namespace vantrel::plan {

namespace {

namespace fs = std::filesystem;
using probe::TMediaInfo;

// A .pcm or .lpcm file as raw samples of `layout`: no header tells the
// library what they are. Empty (no Path) for any other name, and for what is
// not a regular file, which the probe names.
[[maybe_unused]] TMediaInfo RawPcm(const std::string& path, const TPcmLayout& layout) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code ec;
    if ((ext != ".pcm" && ext != ".lpcm") || !fs::is_regular_file(path, ec)) {
        return {};
    }
    TMediaInfo info;
    info.Path = path;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0) {
        info.Status = probe::TProbeStatus::NotMedia;
        info.Error = ec ? ec.message() : "empty file";
        return info;
    }
    info.Size = static_cast<std::int64_t>(size);
    info.Container = "pcm";
    info.Elementary = true;
    const double seconds = RawPcmSeconds(info.Size, layout);
    info.Duration = seconds;
    info.DurationMicros = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    info.Streams.push_back(
        {probe::TStreamKind::Audio, "pcm", layout.Channels,
         static_cast<std::int64_t>(layout.SampleRate) * layout.Bits * layout.Channels});
    return info;
}

} // namespace

TPcmLayout ParsePcmLayout(std::string_view option, const std::string& text) {
    const std::string head = std::string(option) + ": \"" + ShownName(text) + "\" ";
    TPcmLayout layout;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &layout.SampleRate, &layout.Bits, &layout.Channels,
                    &rest) != 3) {
        throw TUsageError(head + "is not HZ:BITS:CHANNELS, e.g. 48000:16:2");
    }
    if (layout.SampleRate != 48000 && layout.SampleRate != 96000) {
        throw TUsageError(head + "has a sample rate a DVD's LPCM does not: 48000 or 96000");
    }
    if (layout.Bits != 16 && layout.Bits != 20 && layout.Bits != 24) {
        throw TUsageError(head + "has bits a DVD's LPCM does not: 16, 20 or 24");
    }
    if (layout.Channels < 1 || layout.Channels > 8) {
        throw TUsageError(head + "has channels a DVD's LPCM does not: 1 to 8");
    }
    return layout;
}

bool MediaAvailable() {
#if VANTREL_HAVE_PROBE
    return true;
#else
    return false;
#endif
}

std::vector<TMediaInfo> ReadMedia(std::string_view option, const std::vector<std::string>& paths,
                                  bool needDuration, const TPcmLayout& pcm, bool everyPacket) {
    const std::string opt(option);
    std::vector<TMediaInfo> files;
#if VANTREL_HAVE_PROBE
    // Loaded at the first use, and only then.
    static const probe::TLoadedProbe module = probe::LoadProbeModule();
    if (module.Probe == nullptr) {
        throw TUsageError(opt + ": reading media files is not available (" + module.Error + ")");
    }
    for (const std::string& path : paths) {
        TMediaInfo info = RawPcm(path, pcm);
        if (info.Path.empty()) {
            (everyPacket ? module.Measure : module.Probe)(path.c_str(), &info);
        }
        if (!info.Ok()) {
            throw TUsageError(opt + ": " + ShownName(path) + ": " + info.Error);
        }
        if (needDuration && !info.Duration) {
            throw TUsageError(opt + ": " + ShownName(path) + ": its running time is not known");
        }
        if (info.Duration) {
            if (const auto why = ImpossibleRunningTime(info.DurationMicros, info.Size)) {
                throw TUsageError(opt + ": " + ShownName(path) + ": " + *why);
            }
        }
        files.push_back(std::move(info));
    }
#else
    (void)paths;
    (void)needDuration;
    (void)pcm;
    (void)everyPacket;
    throw TUsageError(opt + ": reading media files is not available (this vantrel-plan was built "
                            "without libavformat)");
#endif
    return files;
}

// Makes one video time out of all the files together. DurationMicros is used without a look at
// Duration, so files of unknown length should be turned away earlier, which ReadMedia does when
// needDuration is set.
THms MediaVideoTime(std::string_view option, const std::vector<TMediaInfo>& files,
                    TNotices& notices) {
    std::vector<std::int64_t> micros;
    for (const TMediaInfo& f : files) {
        micros.push_back(f.DurationMicros);
    }
    const std::int64_t seconds = MediaSeconds(micros);
    // Through the rule of --video, so the hours are limited with its notice.
    std::array<char, 48> text{};
    // Written as h:mm:ss for ParseTime: 3725 seconds become "1:02:05". The hours are not wrapped
    // at 24 or cut here; limiting them is left to ParseTime.
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return ParseTime(option, text.data(), notices);
}

std::vector<TEncodedFile> EncodedFiles(const std::vector<TMediaInfo>& files, bool menus) {
    std::vector<TEncodedFile> out;
    std::int64_t total = 0;
    for (const TMediaInfo& f : files) {
        if (f.Size > MaxEncodedBytes - total) {
            throw TUsageError(std::string(menus ? "--encoded-menu" : "--encoded") +
                              ": the files hold more than " + std::to_string(MaxEncodedBytes) +
                              " bytes together, more than a plan counts");
        }
        total += std::max<std::int64_t>(f.Size, 0);
        TEncodedFile e;
        e.Bytes = static_cast<double>(f.Size);
        e.Seconds = f.Duration;
        e.Elementary = f.Elementary;
        e.HasVideo = f.HasVideo();
        e.HasAudio = f.HasAudio();
        e.HasSubtitles = f.Has(probe::TStreamKind::Subtitle);
        e.Menu = menus;
        out.push_back(e);
    }
    return out;
}

std::string RunningTimeText(double seconds) {
    const auto millis = static_cast<long long>(std::llround(seconds * 1000));
    std::array<char, 48> buf{};
    std::snprintf(buf.data(), buf.size(), "%lld:%02lld:%02lld.%03lld", millis / 3600000,
                  millis / 60000 % 60, millis / 1000 % 60, millis % 1000);
    return buf.data();
}

} // namespace vantrel::plan
