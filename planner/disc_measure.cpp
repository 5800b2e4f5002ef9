#include "planner/disc_measure.h"

#include <algorithm>
#include <charconv>

#include "engine/disc_handoff.h"
#include "engine/shown_name.h"
#include "planner/parse.h"
#include "probe/media_probe.h"
#include "probe/probe_loader.h"

namespace vantrel::plan {

namespace {

using probe::TMediaInfo;
using probe::TStreamInfo;
using probe::TStreamKind;

TAudioCodec MeasuredCodec(const std::string& codec) {
    if (codec == "ac3") {
        return TAudioCodec::Ac3;
    }
    if (codec == "mp1" || codec == "mp2" || codec == "mp3") {
        return TAudioCodec::MpegAudio;
    }
    if (codec.starts_with("pcm_")) {
        return TAudioCodec::Pcm;
    }
    if (codec == "dts") {
        return TAudioCodec::Dts;
    }
    return TAudioCodec::None;
}

const char* CodecText(TAudioCodec codec) {
    switch (codec) {
    case TAudioCodec::Ac3:
        return "AC-3";
    case TAudioCodec::MpegAudio:
        return "MPEG audio";
    case TAudioCodec::Pcm:
        return "LPCM";
    case TAudioCodec::Dts:
        return "DTS";
    case TAudioCodec::None:
        break;
    }
    return "other";
}

std::string Streams(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? " stream" : " streams");
}

TMediaInfo MeasureFile(const std::string& path) {
    TMediaInfo info;
#if VANTREL_HAVE_PROBE
    // Loaded at the first use, and only then.
    static const probe::TLoadedProbe module = probe::LoadProbeModule();
    if (module.Measure == nullptr) {
        throw TUsageError(ShownName(path) + ": reading media files is not available (" +
                          module.Error + ")");
    }
    module.Measure(path.c_str(), &info);
#else
    throw TUsageError(ShownName(path) +
                      ": reading media files is not available (this program was built without "
                      "libavformat)");
#endif
    if (!info.Ok()) {
        throw TUsageError(ShownName(path) + ": " + info.Error);
    }
    return info;
}

} // namespace

TTitleMeasure MeasureTitleEncode(const std::vector<std::string>& files) {
    if (files.empty()) {
        throw TUsageError("no file of the title's encode given");
    }
    TTitleMeasure m;
    m.File = files.front();
    bool video = false;
    for (const std::string& file : files) {
        TMediaInfo info = MeasureFile(file);
        std::stable_sort(info.Streams.begin(), info.Streams.end(),
                         [](const TStreamInfo& a, const TStreamInfo& b) { return a.Id < b.Id; });
        for (const TStreamInfo& s : info.Streams) {
            const auto bytes = static_cast<double>(s.Bytes);
            if (s.Kind == TStreamKind::Video) {
                if (video) {
                    throw TUsageError(ShownName(file) +
                                      ": a second video stream: a title's encode holds one");
                }
                video = true;
                m.File = file;
                m.VideoBytes = bytes;
                m.Seconds = info.Duration.value_or(0);
            } else if (s.Kind == TStreamKind::Audio) {
                m.AudioBytes.push_back(bytes);
                m.AudioCodecs.push_back(MeasuredCodec(s.Codec));
            } else if (s.Kind == TStreamKind::Subtitle) {
                m.SubtitleBytes.push_back(bytes);
            }
        }
    }
    if (!video) {
        throw TUsageError(ShownName(files.front()) +
                          (files.size() == 1 ? "" : " and the files with it") +
                          ": no video stream: a title's encode holds its video");
    }
    return m;
}

void ApplyTitleMeasure(TDiscProject& project, int set, int title, const TTitleMeasure& measure) {
    const std::string head = ShownName(measure.File) + ": ";
    if (set < 0 || static_cast<std::size_t>(set) >= project.TitleSets.size() || title < 0 ||
        static_cast<std::size_t>(title) >= project.TitleSets[set].Titles.size()) {
        throw TUsageError(head + "the project has no title " + std::to_string(title + 1) +
                          " in title set " + std::to_string(set + 1));
    }
    TDiscTitle t = project.TitleSets[set].Titles[title];
    const std::string which =
        "title " + std::to_string(title + 1) + " of title set " + std::to_string(set + 1);
    if (measure.AudioBytes.size() != t.Audio.size()) {
        throw TUsageError(head + "holds " + Streams(measure.AudioBytes.size(), "audio") + "; " +
                          which + " has " + std::to_string(t.Audio.size()) + " audio tracks");
    }
    if (measure.SubtitleBytes.size() != t.Subtitles.size()) {
        throw TUsageError(head + "holds " + Streams(measure.SubtitleBytes.size(), "subpicture") +
                          "; " + which + " has " + std::to_string(t.Subtitles.size()) +
                          " subtitle streams");
    }
    const bool byCodec = measure.AudioCodecs.size() == measure.AudioBytes.size();
    std::vector<bool> taken(measure.AudioBytes.size(), false);
    for (std::size_t k = 0; k < t.Audio.size(); ++k) {
        std::size_t j = k;
        if (byCodec) {
            j = 0;
            while (j < taken.size() && (taken[j] || measure.AudioCodecs[j] != t.Audio[k].Codec)) {
                ++j;
            }
            if (j == taken.size()) {
                throw TUsageError(head + "has no " + CodecText(t.Audio[k].Codec) +
                                  " stream for audio track " + std::to_string(k + 1) + " of " +
                                  which);
            }
        }
        taken[j] = true;
        t.Audio[k].EncodedBytes = measure.AudioBytes[j];
    }
    for (std::size_t k = 0; k < t.Subtitles.size(); ++k) {
        t.Subtitles[k].EncodedBytes = measure.SubtitleBytes[k];
    }
    t.EncodedVideoBytes = measure.VideoBytes;
    project.TitleSets[set].Titles[title] = std::move(t);
}

std::optional<std::pair<int, int>> TitleOfEncodeName(std::string_view fileName) {
    if (const std::size_t slash = fileName.rfind('/'); slash != std::string_view::npos) {
        fileName.remove_prefix(slash + 1);
    }
    // The first two numbers in the name, which must then be the name the
    // hand-off gives that title.
    int numbers[2] = {0, 0};
    const char* at = fileName.data();
    const char* end = fileName.data() + fileName.size();
    for (int& n : numbers) {
        at = std::find_if(at, end, [](char c) { return c >= '0' && c <= '9'; });
        const auto [next, ec] = std::from_chars(at, std::min(end, at + 2), n);
        if (ec != std::errc()) {
            return std::nullopt;
        }
        at = next;
    }
    const auto [set, title] = numbers;
    if (set < 1 || title < 1 || TitleEncodeName(set, title) != fileName) {
        return std::nullopt;
    }
    return std::pair{set - 1, title - 1};
}

} // namespace vantrel::plan
