#include "engine/disc_handoff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/constants.h"
#include "engine/precision.h"

namespace vantrel {
namespace {

std::string Kilobits(double kbps) {
    return std::to_string(Trunc64(kbps)) + "k";
}

// ffmpeg's encoder of a track, at the rate the plan counted for it.
TEncoderAudio TrackEncoder(const TDiscAudio& track) {
    if (track.Codec == TAudioCodec::Pcm) {
        TEncoderAudio a;
        a.Codec = TAudioCodec::Pcm;
        // ffmpeg's DVD muxer takes big-endian 16-bit samples only.
        TDiscAudio sixteen = track;
        sixteen.BitsPerSample = 16;
        a.Encoder = "pcm_s16be";
        a.Kbps = Trunc64(AudioBitsPerSecond(sixteen) / 1000);
        a.Channels = track.Channels;
        return a;
    }
    TEncoderAudio a = EncoderAudio("", track.Kbps, 1000, track.Codec);
    if (!a.Fault.empty()) {
        throw TEncoderAudioFault(a.Fault);
    }
    a.Channels = track.Channels;
    return a;
}

// Each track mapped from the source's audio stream of the same index and
// encoded with its own codec, rate and channels.
std::vector<std::string> AudioArgs(const TDiscTitle& title) {
    std::vector<std::string> args = {"-map", "0:v:0"};
    for (std::size_t n = 0; n < title.Audio.size(); ++n) {
        const TEncoderAudio a = TrackEncoder(title.Audio[n]);
        const std::string at = ":a:" + std::to_string(n);
        args.insert(args.end(), {"-map", "0" + at, "-c" + at, a.Encoder});
        if (a.Codec == TAudioCodec::Pcm) {
            // Frames that fill one time-stamped LPCM packet, as the classic
            // hand-off gives them (engine/encoder_args.cpp).
            const int samples = 2016 / (2 * std::max(a.Channels, 1));
            args.insert(args.end(), {"-filter" + at, "asetnsamples=n=" + std::to_string(samples)});
        } else {
            args.insert(args.end(), {"-b" + at, Kilobits(static_cast<double>(a.Kbps))});
        }
        args.insert(args.end(), {"-ar" + at, std::to_string(title.Audio[n].SampleRate), "-ac" + at,
                                 std::to_string(a.Channels)});
    }
    return args;
}

std::string Xml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string AudioFormat(TAudioCodec codec) {
    switch (codec) {
    case TAudioCodec::Ac3:
        return "ac3";
    case TAudioCodec::Pcm:
        return "pcm";
    case TAudioCodec::Dts:
        return "dts";
    default:
        return "mp2";
    }
}

// The attributes of a title set's titles: one layout per set, its first
// title's (the plan names a set whose titles differ).
std::string TitleSetAttributes(const TDiscTitle& first) {
    std::string xml = "      <video format=\"";
    xml += TvSystemOf(first.Frames) == TTvSystem::Pal ? "pal" : "ntsc";
    xml += std::string("\" aspect=\"") + (first.Aspect == TAspect::Wide16x9 ? "16:9" : "4:3") +
           "\"/>\n";
    for (const TDiscAudio& a : first.Audio) {
        xml += "      <audio format=\"" + AudioFormat(a.Codec) + "\" channels=\"" +
               std::to_string(a.Channels) + "\" samplerate=\"" +
               std::to_string(a.SampleRate / 1000) + "khz\"";
        if (!a.Language.empty()) {
            xml += " lang=\"" + Xml(a.Language) + "\"";
        }
        xml += "/>\n";
    }
    for (const TDiscSubtitles& s : first.Subtitles) {
        xml += "      <subpicture";
        if (!s.Language.empty()) {
            xml += " lang=\"" + Xml(s.Language) + "\"";
        }
        xml += "/>\n";
    }
    return xml;
}

std::string Chapters(const TDiscTitle& title) {
    std::string list = "0";
    for (const double at : title.Chapters) {
        if (at > 0) {
            list += "," + ChapterTime(at);
        }
    }
    return list;
}

// The font spumux draws text subtitles in, found through fontconfig.
constexpr const char* SubtitleFont = "DejaVuSans.ttf";

// spumux's description of a subtitle stream made from an SRT file: the
// text at the bottom of the picture in the title's TV system.
std::string SubtitleXml(const std::string& srt, TTvSystem system) {
    const bool pal = system == TTvSystem::Pal;
    return std::string("<subpictures format=\"") + (pal ? "PAL" : "NTSC") +
           "\">\n  <stream>\n    <textsub filename=\"" + Xml(srt) +
           "\" characterset=\"UTF-8\" font=\"" + SubtitleFont +
           "\" fontsize=\"28.0\" horizontal-alignment=\"center\" vertical-alignment=\"bottom\" "
           "movie-width=\"720\" movie-height=\"" +
           (pal ? "576" : "480") + "\" subtitle-fps=\"" + (pal ? "25" : "29.97") +
           "\"/>\n  </stream>\n</subpictures>\n";
}

// A menu's encode at the rates it is planned at, constant so that it comes
// out at its planned size even on a plain background; without a source, a
// black one.
TEncoderCommand MenuEncode(const TDiscMenu& menu, TTvSystem system, TAspect aspect,
                           const std::string& name) {
    TEncoderRequest req;
    req.RecommendedBitrate = menu.VideoKbps;
    req.AudioKbps = menu.AudioKbps;
    req.AudioCodec = menu.AudioKbps > 0 ? TAudioCodec::Ac3 : TAudioCodec::None;
    req.System = system;
    req.Aspect = aspect;
    const bool pal = system == TTvSystem::Pal;
    const std::string seconds = ChapterTime(menu.Seconds);
    if (menu.Source.empty()) {
        req.Input = {"-f", "lavfi", "-i",
                     std::string("color=c=black:s=") +
                         (pal ? "720x576:r=25" : "720x480:r=30000/1001")};
    } else if (menu.Kind == TMenuKind::Still) {
        req.Input = {"-loop", "1", "-i", menu.Source};
    } else {
        req.Input = {"-i", menu.Source};
    }
    if (req.AudioCodec != TAudioCodec::None) {
        // Silence beside a background that has no sound of its own.
        req.Input.insert(req.Input.end(), {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo"});
    }
    req.Input.insert(req.Input.end(), {"-t", seconds});
    req.Output = name;
    req.PassLog = name.substr(0, name.size() - 4);
    return FfmpegDvdCommand(req);
}

std::string MenusXml(const std::vector<std::string>& vobs, const TDiscTitle* first,
                     const std::string& indent) {
    const bool pal = first == nullptr || TvSystemOf(first->Frames) == TTvSystem::Pal;
    std::string xml =
        indent + "<menus>\n" + indent + "  <video format=\"" + (pal ? "pal" : "ntsc") + "\"";
    if (first != nullptr && !vobs.empty()) {
        xml += std::string(" aspect=\"") + (first->Aspect == TAspect::Wide16x9 ? "16:9" : "4:3") +
               "\"";
    }
    xml += "/>\n";
    for (const std::string& vob : vobs) {
        xml += indent + "  <pgc>\n" + indent + "    <vob file=\"" + Xml(vob) + "\"/>\n" + indent +
               "  </pgc>\n";
    }
    return xml + indent + "</menus>\n";
}

} // namespace

std::string TitleEncodeName(int set, int title) {
    return "title-" + std::to_string(set) + "-" + std::to_string(title) + ".mpg";
}

std::string ChapterTime(double seconds) {
    const long long ms = std::llround(static_cast<Ext>(seconds) * 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return text;
}

TDiscHandoff DiscHandoff(const TDiscProject& project, const TDiscPlan& plan,
                         const TDiscHandoffFiles& files) {
    if (!plan.Faults.empty()) {
        throw std::invalid_argument("the disc has no plan to hand off: " + plan.Faults[0].Where +
                                    ": " + plan.Faults[0].What);
    }
    if (plan.TitleSets.size() != project.TitleSets.size()) {
        throw std::invalid_argument("the plan is not this disc's");
    }
    TDiscHandoff out;
    const TDiscTitle* firstTitle =
        project.TitleSets.empty() || project.TitleSets.front().Titles.empty()
            ? nullptr
            : &project.TitleSets.front().Titles.front();
    // A menu of set S (0: the disc's own) encoded, or the user's own file
    // named where the XML looks for it.
    const auto menus = [&](const std::vector<TDiscMenu>& list, int set, const TDiscTitle* first) {
        std::vector<std::string> vobs;
        for (std::size_t m = 0; m < list.size(); ++m) {
            const std::string name =
                "menu-" + std::to_string(set) + "-" + std::to_string(m + 1) + ".mpg";
            vobs.push_back(name);
            if (list[m].EncodedBytes) {
                out.Notes.push_back(name +
                                    ": the menu's own file, measured: put it here by this name");
                continue;
            }
            const TEncoderCommand cmd =
                MenuEncode(list[m], first == nullptr ? TTvSystem::Pal : TvSystemOf(first->Frames),
                           first == nullptr ? TAspect::Standard4x3 : first->Aspect, name);
            out.Commands.push_back({cmd.Pass1, {}, {}, {}, {}});
            out.Commands.push_back({cmd.Pass2, {}, {}, {}, {}});
            if (list[m].Buttons) {
                out.Notes.push_back(name + ": its buttons are counted but not made");
            }
        }
        return vobs;
    };
    // The disc's own domain needs a TV system even without menus: its
    // first title's.
    std::string xml = "<dvdauthor dest=\"" + Xml(files.Folder) + "\">\n  <vmgm>\n" +
                      MenusXml(menus(project.Menus, 0, firstTitle), firstTitle, "    ") +
                      "  </vmgm>\n";
    for (std::size_t s = 0; s < project.TitleSets.size(); ++s) {
        const TDiscTitleSet& set = project.TitleSets[s];
        const TTitleSetPlan& setPlan = plan.TitleSets[s];
        if (!setPlan.LayoutFault.empty()) {
            out.Notes.push_back("title set " + std::to_string(s + 1) + ": " + setPlan.LayoutFault);
        }
        xml += "  <titleset>\n";
        if (!set.Menus.empty()) {
            xml += MenusXml(menus(set.Menus, static_cast<int>(s) + 1, &set.Titles.front()),
                            &set.Titles.front(), "    ");
        }
        xml += "    <titles>\n" + TitleSetAttributes(set.Titles.front());
        for (std::size_t t = 0; t < set.Titles.size(); ++t) {
            const TDiscTitle& title = set.Titles[t];
            const TTitlePlan& titlePlan = setPlan.Titles[t];
            const int S = static_cast<int>(s) + 1;
            const int T = static_cast<int>(t) + 1;
            const std::string name = TitleEncodeName(S, T);
            for (std::size_t n = 0; n < title.Audio.size(); ++n) {
                if (title.Audio[n].Codec == TAudioCodec::Pcm &&
                    title.Audio[n].BitsPerSample != 16) {
                    out.Notes.push_back(name + ": audio track " + std::to_string(n + 1) +
                                        " in 16-bit LPCM, the only kind ffmpeg's DVD muxer "
                                        "writes, instead of the planned " +
                                        std::to_string(title.Audio[n].BitsPerSample) + " bits");
                }
            }
            const bool fromText =
                std::any_of(title.Subtitles.begin(), title.Subtitles.end(),
                            [](const TDiscSubtitles& x) { return !x.Srt.empty(); });
            for (std::size_t n = 0; n < title.Subtitles.size(); ++n) {
                if (title.Subtitles[n].Srt.empty()) {
                    out.Notes.push_back(name + ": subtitle stream " + std::to_string(n + 1) +
                                        " is counted but not made: it has no SRT file");
                }
            }
            TEncoderRequest req;
            req.RecommendedBitrate = titlePlan.Kbps;
            req.BitsPerKilobit = project.Settings.KilobitSize == 0 ? 1000 : 1024;
            // ffmpeg's DVD muxer underflows once video, audio and subpictures
            // together pass the DVD's video rate, as the classic passes keep
            // them (engine/encoder_args.h): the pack headers need the rest of
            // the multiplex rate.
            std::int64_t ceiling =
                Trunc64(DvdMaxVideoKbps) - static_cast<std::int64_t>(title.Subtitles.size()) *
                                               SubtitleShareKbps(req.BitsPerKilobit);
            for (const TDiscAudio& track : title.Audio) {
                ceiling -= TrackEncoder(track).Kbps;
            }
            if (static_cast<Ext>(titlePlan.Kbps) * req.BitsPerKilobit / 1000 > ceiling) {
                req.RecommendedBitrate =
                    static_cast<double>(static_cast<Ext>(ceiling) * 1000 / req.BitsPerKilobit);
                out.Notes.push_back(
                    name + ": video at " + std::to_string(ceiling) +
                    " kbit/s instead of the planned " +
                    std::to_string(
                        Trunc64(static_cast<Ext>(titlePlan.Kbps) * req.BitsPerKilobit / 1000)) +
                    ", so that video, audio and subpictures stay within the DVD's " +
                    std::to_string(Trunc64(DvdMaxVideoKbps)) + " kbit/s");
            }
            req.AudioCodec = TAudioCodec::None; // the tracks follow, one by one
            req.SubtitleStreams = static_cast<int>(title.Subtitles.size());
            req.System = TvSystemOf(title.Frames);
            req.Aspect = title.Aspect;
            const std::string source = title.Source.empty() ? "title-" + std::to_string(S) + "-" +
                                                                  std::to_string(T) + ".source"
                                                            : title.Source;
            req.Input = {"-i", source};
            const std::string stem = name.substr(0, name.size() - 4);
            // With subtitles from text the encode is the first of a chain:
            // spumux adds one stream at a time, the last step writes `name`.
            req.Output = fromText ? stem + ".0.mpg" : name;
            req.PassLog = stem;
            TEncoderCommand cmd = FfmpegDvdCommand(req);
            // The plan held video, every track and the subpictures within
            // the DVD's rates already; only the tracks replace "-an".
            for (auto at = cmd.Pass2.begin(); at != cmd.Pass2.end(); ++at) {
                if (*at == "-an") {
                    const std::vector<std::string> audio = AudioArgs(title);
                    at = cmd.Pass2.erase(at);
                    cmd.Pass2.insert(at, audio.begin(), audio.end());
                    break;
                }
            }
            for (const std::string& note : cmd.Notes) {
                out.Notes.push_back(name + ": " + note);
            }
            out.Commands.push_back({cmd.Pass1, {}, {}, {}, {}});
            out.Commands.push_back({cmd.Pass2, {}, {}, {}, {}});
            std::string last = req.Output;
            for (std::size_t n = 0; n < title.Subtitles.size(); ++n) {
                if (title.Subtitles[n].Srt.empty()) {
                    continue;
                }
                const bool final = std::none_of(
                    title.Subtitles.begin() + static_cast<std::ptrdiff_t>(n) + 1,
                    title.Subtitles.end(), [](const TDiscSubtitles& x) { return !x.Srt.empty(); });
                const std::string next = final ? name : stem + "." + std::to_string(n + 1) + ".mpg";
                const std::string spu = stem + ".sub" + std::to_string(n + 1) + ".xml";
                out.Commands.push_back({{"spumux", "-s", std::to_string(n), spu},
                                        spu,
                                        SubtitleXml(title.Subtitles[n].Srt, req.System),
                                        last,
                                        next});
                last = next;
            }
            xml += "      <pgc>\n        <vob file=\"" + Xml(name) + "\" chapters=\"" +
                   Chapters(title) + "\"/>\n      </pgc>\n";
        }
        xml += "    </titles>\n  </titleset>\n";
    }
    xml += "</dvdauthor>\n";
    out.Xml = xml;
    out.Commands.push_back({{"dvdauthor", "-x", files.Xml}, files.Xml, xml, {}, {}});
    out.Commands.push_back(
        {{"genisoimage", "-dvd-video", "-V", files.Volume, "-o", files.Image, files.Folder},
         {},
         {},
         {},
         {}});
    return out;
}

} // namespace vantrel
