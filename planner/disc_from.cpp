#include "planner/disc_from.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_sources.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/disc_file.h"
#include "planner/media.h"

namespace vantrel::plan {

namespace {

using Json = nlohmann::ordered_json;
using probe::TMediaInfo;
using probe::TStreamKind;

constexpr const char* Option = "--from";

std::string FrameRateName(TFrameRate rate) {
    switch (rate) {
    case TFrameRate::Pal25:
        return "pal";
    case TFrameRate::Ntsc2997:
        return "ntsc";
    case TFrameRate::Film23976:
        break;
    }
    return "film";
}

int TargetIndex(const std::string& text) {
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    const int index = !number ? PickEntry("--target", text, TargetTextsToMatch(text), "target")
                      : text.size() <= 3 ? std::stoi(text)
                                         : 0;
    if (index < 1 || index >= TargetCount) {
        throw TUsageError("--target: " + text + " is no target: 1 to " +
                          std::to_string(TargetCount - 1));
    }
    if (index == UserDefinedTarget) {
        throw TUsageError("--target: the user-defined target needs its capacity in bytes: give "
                          "a disc target, and then the file's \"capacity\" in its place");
    }
    return index;
}

// Streams beyond what a DVD title holds are left out, with a notice.
template <class T>
void KeepFirst(std::vector<T>& list, std::size_t most, const std::string& head, const char* what,
               TNotices& notices) {
    if (list.size() > most) {
        notices.push_back(head + "the first " + std::to_string(most) + " of its " +
                          std::to_string(list.size()) + " " + what +
                          ", the most a DVD title holds");
        list.resize(most);
    }
}

} // namespace

TDiscTitle DiscTitleOf(const TMediaInfo& info, TNotices& notices, std::string_view option) {
    const std::string head =
        (option.empty() ? std::string() : std::string(option) + ": ") + ShownName(info.Path) + ": ";
    const auto video = std::find_if(info.Streams.begin(), info.Streams.end(),
                                    [](const auto& s) { return s.Kind == TStreamKind::Video; });
    if (video == info.Streams.end()) {
        throw TUsageError(head + "has no video: a title is made from a video file");
    }
    TDiscTitle t;
    t.Name = std::filesystem::path(info.Path).filename().string();
    t.Source = info.Path; // what the hand-off encodes
    t.Seconds = *info.Duration;
    bool exact = false;
    t.Frames = DiscFrameRateOf(video->FrameRate, &exact);
    if (!exact) {
        const std::string rate =
            video->FrameRate > 0
                ? ShortNumber(std::round(video->FrameRate * 1000) / 1000) + " frames a second"
                : "its frame rate is not known";
        notices.push_back(head + rate + ": planned as " + FrameRateName(t.Frames));
    }
    t.Aspect = DiscAspectOf(video->DisplayAspect);
    for (const probe::TStreamInfo& s : info.Streams) {
        if (s.Kind == TStreamKind::Audio) {
            t.Audio.push_back(DiscAudioOf({.Codec = s.Codec,
                                           .Channels = s.Channels,
                                           .SampleRate = s.SampleRate,
                                           .Kbps = static_cast<double>(s.BitRate) / 1000,
                                           .Language = s.Language}));
        } else if (s.Kind == TStreamKind::Subtitle) {
            TDiscSubtitles sub;
            sub.Language = DvdLanguageOf(s.Language);
            sub.Subtitles = static_cast<int>(std::min<std::int64_t>(s.Packets, INT_MAX));
            // A DVD's own subtitles are copied; any other kind the author
            // gives again, as text or pictures.
            sub.Copy = s.Codec == "dvd_subtitle";
            t.Subtitles.push_back(sub);
        }
    }
    KeepFirst(t.Audio, DvdMaxAudioStreams, head, "audio tracks", notices);
    KeepFirst(t.Subtitles, DvdMaxSubpictureStreams, head, "subtitle streams", notices);
    return t;
}

Json DiscProjectFromMedia(const TFromMedia& from, TNotices& notices) {
    std::vector<TMediaInfo> files = ReadMedia(Option, from.Files, true);
    // A file's subtitles are counted from its packets, which means reading
    // all of it: only where it has a subtitle stream, or is a program stream,
    // whose streams show as their packets come (a first subtitle minutes in).
    for (TMediaInfo& info : files) {
        if (info.Has(TStreamKind::Subtitle) || info.Container == "mpeg") {
            info = std::move(ReadMedia(Option, {info.Path}, true, {}, true).front());
        }
    }
    TDiscProject p = NewDiscProject(TargetIndex(from.Target), 0, TCalcSettings{});
    p.TitleSets.clear();
    for (const TMediaInfo& info : files) {
        if (from.TitleSetEach || p.TitleSets.empty()) {
            p.TitleSets.emplace_back();
        }
        const TDiscTitle& title =
            p.TitleSets.back().Titles.emplace_back(DiscTitleOf(info, notices, Option));
        // What the hand-off cannot copy the project's author gives again.
        for (std::size_t n = 0; n < title.Subtitles.size(); ++n) {
            if (!title.Subtitles[n].Copy) {
                notices.push_back(std::string(Option) + ": " + ShownName(info.Path) +
                                  ": subtitle stream " + std::to_string(n + 1) +
                                  " is not a DVD's: give it its \"srt\" file (a text stream "
                                  "comes out as one with ffmpeg -i FILE -map 0:s:" +
                                  std::to_string(n) + " sub.srt) or its \"pictures\"");
            }
        }
    }
    // What the disc planner refuses is said of the file it came from.
    const std::vector<TDiscFault> faults = DiscProjectFaults(p);
    if (!faults.empty()) {
        const TDiscFault& f = faults.front();
        std::string where = f.Where;
        std::size_t title = 0;
        for (std::size_t s = 0; s < p.TitleSets.size(); ++s) {
            for (std::size_t t = 0; t < p.TitleSets[s].Titles.size(); ++t, ++title) {
                const std::string at =
                    "titlesets[" + std::to_string(s) + "].titles[" + std::to_string(t) + "]";
                if (where.starts_with(at) && title < files.size()) {
                    throw TUsageError(std::string(Option) + ": " + ShownName(files[title].Path) +
                                      ": " + where.substr(std::min(where.size(), at.size() + 1)) +
                                      ": " + f.What);
                }
            }
        }
        throw TUsageError(std::string(Option) + ": " + (where.empty() ? "" : where + ": ") +
                          f.What);
    }
    Json j = DiscProjectToJson(p);
    // The target as it was given, so that the file says it as its author did.
    const bool index = std::all_of(from.Target.begin(), from.Target.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
    j["target"] = index ? Json(p.Target) : Json(from.Target);
    return j;
}

} // namespace vantrel::plan
