#include "engine/disc_project.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/media_budget.h"
#include "engine/precision.h"

namespace vantrel {

namespace {

constexpr double MaxTitleSeconds = DiscMaxTitleSeconds;
// Shares are weights against each other: one title at most a million
// times another's rate.
constexpr double MinShare = 1e-3;
constexpr int MaxSubtitles = DiscMaxSubtitles;
// Slides of a disc: a disc's worth many times over.
constexpr int MaxSlides = 99999;

std::string Number(double value) {
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), res.ptr);
}

class TFaults {
public:
    std::vector<TDiscFault> List;

    void Add(std::string where, std::string what) {
        List.push_back({std::move(where), std::move(what)});
    }
    // A size or time: finite and not negative (positive when `positive`),
    // and at most `most`.
    void Amount(const std::string& where, double value, bool positive = false,
                double most = static_cast<double>(MaxEncodedBytes),
                const char* limit = "2^53 bytes a plan counts") {
        if (!std::isfinite(value) || value < 0 || (positive && value == 0)) {
            Add(where, Number(value) + " is not " + (positive ? "above 0" : "0 or more"));
        } else if (value > most) {
            Add(where, Number(value) + " is more than the " + limit);
        }
    }
    void Seconds(const std::string& where, double value) {
        Amount(where, value, true, MaxTitleSeconds, "24:59:59 (89999 s) a title runs at most");
    }
    void Measured(const std::string& where, const std::optional<double>& bytes) {
        if (bytes) {
            Amount(where, *bytes);
        }
    }
};

std::string At(const std::string& where, const char* list, std::size_t index) {
    return where + (where.empty() ? "" : ".") + list + "[" + std::to_string(index) + "]";
}

void AudioFaults(TFaults& f, const std::string& where, const TDiscAudio& a) {
    switch (a.Codec) {
    case TAudioCodec::Ac3:
    case TAudioCodec::MpegAudio: {
        const double most = a.Codec == TAudioCodec::Ac3 ? DvdMaxAc3Kbps : DvdMaxMpegAudioKbps;
        if (!(a.Kbps > 0 && a.Kbps <= most)) {
            f.Add(where + ".rate", Number(a.Kbps) + " kbit/s is not above 0 and at most the " +
                                       Number(most) + " kbit/s of " +
                                       (a.Codec == TAudioCodec::Ac3 ? "AC-3" : "MPEG audio") +
                                       " on a DVD");
        }
        break;
    }
    case TAudioCodec::Pcm:
        if (a.BitsPerSample != 16 && a.BitsPerSample != 20 && a.BitsPerSample != 24) {
            f.Add(where + ".bits", std::to_string(a.BitsPerSample) +
                                       " bits a sample: LPCM on a DVD has 16, 20 or 24");
        } else if (a.Channels >= 1 && AudioBitsPerSecond(a) > DvdMaxLpcmKbps * 1000) {
            f.Add(where + ".channels", std::to_string(a.Channels) + " channels of " +
                                           std::to_string(a.BitsPerSample) +
                                           " bits: more than the " + Number(DvdMaxLpcmKbps) +
                                           " kbit/s of LPCM on a DVD");
        }
        break;
    case TAudioCodec::None:
    case TAudioCodec::Dts:
        f.Add(where + ".codec", "the disc planner takes AC-3, MPEG audio or LPCM");
        break;
    }
    if (a.SampleRate != DvdAudioSampleRate) {
        f.Add(where + ".sampleRate", std::to_string(a.SampleRate) + " Hz: a DVD's audio is " +
                                         std::to_string(DvdAudioSampleRate) + " Hz");
    }
    if (a.Channels < 1 || a.Channels > DvdMaxAudioChannels) {
        f.Add(where + ".channels", std::to_string(a.Channels) + " channels: a DVD track has 1 to " +
                                       std::to_string(DvdMaxAudioChannels));
    }
    if (a.Copy && a.Codec != TAudioCodec::Ac3) {
        f.Add(where + ".copy", "only an AC-3 track is carried as the source holds it; this one is "
                               "encoded with its codec");
    }
    f.Measured(where + ".encodedBytes", a.EncodedBytes);
}

void SubtitleFaults(TFaults& f, const std::string& where, const TDiscSubtitles& s) {
    if (s.Subtitles < 0 || s.Subtitles > MaxSubtitles) {
        f.Add(where + ".count",
              std::to_string(s.Subtitles) + " is not 0 to " + std::to_string(MaxSubtitles));
    }
    f.Measured(where + ".encodedBytes", s.EncodedBytes);
    if ((s.Srt.empty() ? 0 : 1) + (s.Pictures.empty() ? 0 : 1) + (s.Copy ? 1 : 0) > 1) {
        f.Add(where, "a stream is made from one of its srt file, its pictures or the source's "
                     "stream (copy), not from two");
    }
    for (std::size_t i = 0; i < s.Pictures.size(); ++i) {
        const TSubtitlePicture& p = s.Pictures[i];
        const std::string at = At(where, "pictures", i);
        if (p.File.empty()) {
            f.Add(at + ".file", "a picture needs its file");
        }
        if (!(p.Start >= 0 && p.End > p.Start && p.End <= MaxTitleSeconds)) {
            f.Add(at, Number(p.Start) + " to " + Number(p.End) +
                          " s: a picture is shown from a start at or after 0 to a later end");
        }
    }
}

void MenuFaults(TFaults& f, const std::string& where, const TDiscMenu& m) {
    f.Seconds(where + ".seconds", m.Seconds);
    f.Amount(where + ".videoRate", m.VideoKbps, true);
    if (!(m.VideoKbps <= DvdMaxVideoKbps)) {
        f.Add(where + ".videoRate", Number(m.VideoKbps) + " kbit/s is above the DVD's " +
                                        Number(DvdMaxVideoKbps) + " kbit/s of video");
    }
    if (!(m.AudioKbps >= 0 && m.AudioKbps <= DvdMaxAc3Kbps)) {
        f.Add(where + ".audioRate", Number(m.AudioKbps) + " kbit/s is not 0 to the " +
                                        Number(DvdMaxAc3Kbps) + " kbit/s of AC-3");
    }
    f.Measured(where + ".encodedBytes", m.EncodedBytes);
}

void TitleFaults(TFaults& f, const std::string& where, const TDiscTitle& t) {
    f.Seconds(where + ".seconds", t.Seconds);
    if (t.Audio.size() > DvdMaxAudioStreams) {
        f.Add(where + ".audio", std::to_string(t.Audio.size()) +
                                    " tracks: a DVD title has at most " +
                                    std::to_string(DvdMaxAudioStreams));
    }
    for (std::size_t i = 0; i < t.Audio.size(); ++i) {
        AudioFaults(f, At(where, "audio", i), t.Audio[i]);
    }
    if (t.Subtitles.size() > DvdMaxSubpictureStreams) {
        f.Add(where + ".subtitles", std::to_string(t.Subtitles.size()) +
                                        " streams: a DVD title has at most " +
                                        std::to_string(DvdMaxSubpictureStreams));
    }
    for (std::size_t i = 0; i < t.Subtitles.size(); ++i) {
        SubtitleFaults(f, At(where, "subtitles", i), t.Subtitles[i]);
    }
    if (t.Chapters.size() > DvdMaxChapters) {
        f.Add(where + ".chapters", std::to_string(t.Chapters.size()) +
                                       " chapters: a DVD title has at most " +
                                       std::to_string(DvdMaxChapters));
    }
    for (std::size_t i = 0; i < t.Chapters.size(); ++i) {
        const double c = t.Chapters[i];
        if (!(c >= 0 && c < t.Seconds) || (i > 0 && !(c > t.Chapters[i - 1]))) {
            f.Add(At(where, "chapters", i),
                  Number(c) + " s is not after the chapter before and inside the title");
        }
    }
    if (!(t.Share >= MinShare && t.Share <= 1 / MinShare)) {
        f.Add(where + ".share",
              Number(t.Share) + " is not " + Number(MinShare) + " to " + Number(1 / MinShare));
    }
    if (t.FixedKbps) {
        f.Amount(where + ".videoRate", *t.FixedKbps, true);
    }
    f.Measured(where + ".encodedVideoBytes", t.EncodedVideoBytes);
}

} // namespace

TTvSystem TvSystemOf(TFrameRate rate) {
    return rate == TFrameRate::Pal25 ? TTvSystem::Pal : TTvSystem::Ntsc;
}

TDiscProject NewDiscProject(int target, double capacity, const TCalcSettings& settings) {
    TDiscProject p;
    p.Target = target;
    p.Capacity = target == UserDefinedTarget ? capacity : 0;
    p.Settings = settings;
    p.SafetyFactor = settings.DefaultSafetyFactor;
    return p;
}

double DiscCapacity(const TDiscProject& p) {
    return TargetCapacity(p.Target, p.Capacity);
}

long double AudioBitsPerSecond(const TDiscAudio& a) {
    if (a.Codec == TAudioCodec::Pcm) {
        return static_cast<Ext>(a.SampleRate) * a.Channels * a.BitsPerSample;
    }
    return static_cast<Ext>(a.Kbps) * 1000;
}

std::vector<TDiscFault> DiscProjectFaults(const TDiscProject& p) {
    TFaults f;
    if (p.Target < 1 || p.Target >= TargetCount) {
        f.Add("target",
              std::to_string(p.Target) + " is no target: 1 to " + std::to_string(TargetCount - 1));
    } else {
        f.Amount("capacity", DiscCapacity(p), true);
    }
    if (!(p.SafetyFactor >= 0 && p.SafetyFactor < 100)) {
        f.Add("safety", Number(p.SafetyFactor) + " % is not 0 to below 100");
    }
    if (p.Settings.KilobitSize != 0 && p.Settings.KilobitSize != 1) {
        f.Add("settings.kilobit", "a kilobit is 1000 or 1024 bits");
    }
    if (p.TitleSets.empty() || p.TitleSets.size() > DvdMaxTitles) {
        f.Add("titlesets", std::to_string(p.TitleSets.size()) + " title sets: a DVD has 1 to " +
                               std::to_string(DvdMaxTitles));
    }
    std::size_t titles = 0;
    for (std::size_t s = 0; s < p.TitleSets.size(); ++s) {
        const TDiscTitleSet& set = p.TitleSets[s];
        const std::string where = At("", "titlesets", s);
        if (set.Titles.empty()) {
            f.Add(where + ".titles", "a title set holds at least one title");
        }
        titles += set.Titles.size();
        for (std::size_t t = 0; t < set.Titles.size(); ++t) {
            TitleFaults(f, At(where, "titles", t), set.Titles[t]);
        }
        for (std::size_t m = 0; m < set.Menus.size(); ++m) {
            MenuFaults(f, At(where, "menus", m), set.Menus[m]);
        }
    }
    // One TV system for the whole disc: the first title's.
    std::optional<TTvSystem> system;
    for (std::size_t s = 0; s < p.TitleSets.size(); ++s) {
        for (std::size_t t = 0; t < p.TitleSets[s].Titles.size(); ++t) {
            const TTvSystem own = TvSystemOf(p.TitleSets[s].Titles[t].Frames);
            if (!system) {
                system = own;
            } else if (own != *system) {
                f.Add(At(At("", "titlesets", s), "titles", t) + ".frameRate",
                      "a disc is PAL or NTSC throughout, and its first title is " +
                          std::string(*system == TTvSystem::Pal ? "PAL" : "NTSC"));
            }
        }
    }
    if (titles > DvdMaxTitles) {
        f.Add("titlesets", std::to_string(titles) + " titles: a DVD has at most " +
                               std::to_string(DvdMaxTitles));
    }
    for (std::size_t m = 0; m < p.Menus.size(); ++m) {
        MenuFaults(f, At("", "menus", m), p.Menus[m]);
    }
    if (p.Slides < 0 || p.Slides > MaxSlides) {
        f.Add("slides", std::to_string(p.Slides) + " is not 0 to " + std::to_string(MaxSlides));
    }
    if (p.SlideDuration < 0 || p.SlideDuration > 255) {
        f.Add("slideDuration", std::to_string(p.SlideDuration) + " s is not 0 to 255");
    }
    for (std::size_t i = 0; i < p.DvdRomFiles.size(); ++i) {
        const std::string& name = p.DvdRomFiles[i].Name;
        // The hand-off copies the file to this place inside the disc's
        // folder: it may not lead out of it.
        const bool outside = name.starts_with('/') || name == ".." || name.starts_with("../") ||
                             name.ends_with("/..") || name.find("/../") != std::string::npos;
        if (outside) {
            f.Add(At("", "dvdrom", i) + ".name",
                  "\"" + name +
                      "\" is not a place on the disc: a name relative to the disc's root, "
                      "without \"..\" (\"source\" says where the file is read from)");
        }
        f.Amount(At("", "dvdrom", i) + ".bytes", p.DvdRomFiles[i].Bytes);
    }
    f.Amount("dvdromBytes", p.DvdRomBytes);
    return f.List;
}

} // namespace vantrel
