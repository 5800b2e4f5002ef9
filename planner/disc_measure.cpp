#include "planner/disc_measure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/disc_handoff.h"
#include "engine/number_text.h"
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

std::string SecondsText(double seconds) {
    return FormatNumber(seconds, "0.00", ".", "");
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
                m.Picture = s.Packets == 1;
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
    // Another title's encode, or one of an older cut, would fix the wrong
    // bytes and plan the rest on them: refused, as the user knows which of
    // the two is right.
    if (measure.Picture) {
        throw TUsageError(head +
                          "its video is one picture, not a title's encode: give the "
                          "encode of " +
                          which + ", which runs " + SecondsText(t.Seconds) + " s");
    }
    if (!(measure.Seconds > 0)) {
        throw TUsageError(head + "its running time cannot be read, so it cannot be held to " +
                          which + ", which runs " + SecondsText(t.Seconds) +
                          " s: give the title's encode as the hand-off writes it");
    }
    if (!(std::fabs(measure.Seconds - t.Seconds) <= TitleTimeTolerance)) {
        throw TUsageError(head + "runs " + SecondsText(measure.Seconds) + " s, but " + which +
                          " runs " + SecondsText(t.Seconds) + " s: give that title's own " +
                          "encode, or, if this is it, set the title's \"seconds\" to " +
                          SecondsText(measure.Seconds) + " in the project");
    }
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

void ApplyMenuFile(TDiscProject& project, int set, int menu, const std::string& file) {
    const bool disc = set == 0;
    std::vector<TDiscMenu>* menus = nullptr;
    if (disc) {
        menus = &project.Menus;
    } else if (set > 0 && static_cast<std::size_t>(set) <= project.TitleSets.size()) {
        menus = &project.TitleSets[set - 1].Menus;
    }
    if (menus == nullptr || menu < 0 || static_cast<std::size_t>(menu) >= menus->size()) {
        throw TUsageError(ShownName(file) + ": the project has no menu " +
                          std::to_string(menu + 1) +
                          (disc ? " of the disc" : " in title set " + std::to_string(set)));
    }
    if (!MeasureFile(file).HasVideo()) {
        throw TUsageError(ShownName(file) + ": no video stream: a menu's file holds its picture");
    }
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error) {
        throw TUsageError(ShownName(file) + ": " + error.message());
    }
    (*menus)[menu].EncodedBytes = static_cast<double>(bytes);
}

namespace {

// The place a hand-off's file name gives, read back through the function
// that makes the name: the first two numbers in it, which must then make
// that very name. Sets below `firstSet` are no place.
template <class TName>
std::optional<std::pair<int, int>> PlaceOfName(std::string_view fileName, int firstSet,
                                               TName name) {
    if (const std::size_t slash = fileName.rfind('/'); slash != std::string_view::npos) {
        fileName.remove_prefix(slash + 1);
    }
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
    const auto [set, item] = numbers;
    if (set < firstSet || item < 1 || name(set, item) != fileName) {
        return std::nullopt;
    }
    return std::pair{set, item - 1};
}

} // namespace

std::optional<std::pair<int, int>> TitleOfEncodeName(std::string_view fileName) {
    const auto place = PlaceOfName(fileName, 1, TitleEncodeName);
    if (!place) {
        return std::nullopt;
    }
    return std::pair{place->first - 1, place->second};
}

std::optional<std::pair<int, int>> MenuOfEncodeName(std::string_view fileName) {
    return PlaceOfName(fileName, 0, MenuEncodeName);
}

} // namespace vantrel::plan
