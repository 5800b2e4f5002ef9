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

// ffmpeg's encoder of a track, at the rate the plan counted for it. A
// copied track keeps the rate the source holds, in whole kilobits at least,
// whether or not it is one of the encoder's rates.
TEncoderAudio TrackEncoder(const TDiscAudio& track) {
    if (track.Copy) {
        TEncoderAudio a;
        a.Codec = track.Codec;
        a.Encoder = "copy";
        a.Kbps = static_cast<std::int64_t>(std::ceil(static_cast<Ext>(track.Kbps)));
        a.Channels = track.Channels;
        return a;
    }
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

bool MadeBySpumux(const TDiscSubtitles& s) {
    return !s.Srt.empty() || !s.Pictures.empty();
}

// The title's subtitle streams in the order the disc numbers them: ffmpeg
// muxes the copied ones first, spumux adds the others after them.
std::vector<std::size_t> SubtitleOrder(const TDiscTitle& title) {
    std::vector<std::size_t> order;
    for (const bool copied : {true, false}) {
        for (std::size_t n = 0; n < title.Subtitles.size(); ++n) {
            if (title.Subtitles[n].Copy == copied) {
                order.push_back(n);
            }
        }
    }
    return order;
}

// Each track mapped from the source's audio stream of the same index and
// encoded with its own codec, rate and channels, or copied; then the
// subtitle streams copied from the source's of the same index.
std::vector<std::string> StreamArgs(const TDiscTitle& title) {
    std::vector<std::string> args = {"-map", "0:v:0"};
    for (std::size_t n = 0; n < title.Audio.size(); ++n) {
        const TEncoderAudio a = TrackEncoder(title.Audio[n]);
        const std::string at = ":a:" + std::to_string(n);
        args.insert(args.end(), {"-map", "0" + at, "-c" + at, a.Encoder});
        if (title.Audio[n].Copy) {
            continue;
        }
        if (a.Codec == TAudioCodec::Pcm) {
            // One LPCM frame a packet to the muxer, so that each pack's time
            // stamp is that of the first frame in it (planner/lpcm_packets.h).
            args.insert(args.end(),
                        {"-filter" + at, "asetnsamples=n=" + std::to_string(DvdLpcmFrameSamples)});
        } else {
            args.insert(args.end(), {"-b" + at, Kilobits(static_cast<double>(a.Kbps))});
        }
        args.insert(args.end(), {"-ar" + at, std::to_string(title.Audio[n].SampleRate), "-ac" + at,
                                 std::to_string(a.Channels)});
    }
    int copied = 0;
    for (std::size_t n = 0; n < title.Subtitles.size(); ++n) {
        if (title.Subtitles[n].Copy) {
            args.insert(args.end(), {"-map", "0:s:" + std::to_string(n),
                                     "-c:s:" + std::to_string(copied++), "copy"});
        }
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
    for (const std::size_t n : SubtitleOrder(first)) {
        xml += "      <subpicture";
        if (!first.Subtitles[n].Language.empty()) {
            xml += " lang=\"" + Xml(first.Subtitles[n].Language) + "\"";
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

// spumux's description of a subtitle stream: from an SRT file, the text at
// the bottom of the picture in the title's TV system; from pictures, each
// shown over its times. The frame rate is the movie's: spumux's
// subtitle-fps is for subtitles timed in frames and made it drop all but
// two of an SRT file's subtitles.
std::string SubtitleXml(const TDiscSubtitles& stream, TTvSystem system) {
    const bool pal = system == TTvSystem::Pal;
    std::string xml =
        std::string("<subpictures format=\"") + (pal ? "PAL" : "NTSC") + "\">\n  <stream>\n";
    if (!stream.Srt.empty()) {
        xml += "    <textsub filename=\"" + Xml(stream.Srt) + "\" characterset=\"UTF-8\" font=\"" +
               SubtitleFont +
               "\" fontsize=\"28.0\" horizontal-alignment=\"center\" vertical-alignment=\"bottom\" "
               "movie-width=\"720\" movie-height=\"" +
               (pal ? "576" : "480") + "\" movie-fps=\"" + (pal ? "25" : "29.97") + "\"/>\n";
    }
    for (const TSubtitlePicture& p : stream.Pictures) {
        xml += "    <spu start=\"" + ChapterTime(p.Start) + "\" end=\"" + ChapterTime(p.End) +
               "\" image=\"" + Xml(p.File) + "\"/>\n";
    }
    return xml + "  </stream>\n</subpictures>\n";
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
        // A looped picture is read at 25 frames a second unless told; at
        // another TV system's rate pass 2 outran pass 1's log.
        req.Input = {"-framerate", pal ? "25" : "30000/1001", "-loop", "1", "-i", menu.Source};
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

// A menu as the XML authors it: its file and, with buttons, what each
// button jumps to.
struct TMenuPgc {
    std::string Vob;
    TMenuKind Kind = TMenuKind::Still;
    std::vector<std::string> Jumps;
};

std::string MenusXml(const std::vector<TMenuPgc>& pgcs, const TDiscTitle* first,
                     const std::string& indent) {
    const bool pal = first == nullptr || TvSystemOf(first->Frames) == TTvSystem::Pal;
    std::string xml =
        indent + "<menus>\n" + indent + "  <video format=\"" + (pal ? "pal" : "ntsc") + "\"";
    if (first != nullptr && !pgcs.empty()) {
        xml += std::string(" aspect=\"") + (first->Aspect == TAspect::Wide16x9 ? "16:9" : "4:3") +
               "\"";
    }
    xml += "/>\n";
    for (const TMenuPgc& pgc : pgcs) {
        xml += indent + "  <pgc>\n";
        for (std::size_t b = 0; b < pgc.Jumps.size(); ++b) {
            xml += indent + "    <button name=\"b" + std::to_string(b + 1) + "\">" + pgc.Jumps[b] +
                   "</button>\n";
        }
        // A menu with buttons waits for the viewer: a still one holds its
        // last picture, a motion one plays again.
        const bool waits = !pgc.Jumps.empty();
        xml += indent + "    <vob file=\"" + Xml(pgc.Vob) + "\"" +
               (waits && pgc.Kind == TMenuKind::Still ? " pause=\"inf\"" : "") + "/>\n";
        if (waits && pgc.Kind == TMenuKind::Motion) {
            xml += indent + "    <post>jump cell 1;</post>\n";
        }
        xml += indent + "  </pgc>\n";
    }
    return xml + indent + "</menus>\n";
}

struct TButtonBox {
    int X0, Y0, X1, Y1;
};

// The buttons' area: the picture's title-safe middle. The overlay covers
// only it, so that spumux's subpicture stays within one pack.
constexpr int ButtonsLeft = 72;
constexpr int ButtonsTop = 96;
constexpr int ButtonsWidth = 576;
constexpr int ButtonRows = 6;

int ButtonsHeight(TTvSystem system) {
    return (system == TTvSystem::Pal ? 576 : 480) - 2 * ButtonsTop;
}

// Buttons in columns of six, each corner on an even line and column as
// spumux wants them.
std::vector<TButtonBox> ButtonBoxes(std::size_t count, TTvSystem system) {
    const int columns = static_cast<int>((count + ButtonRows - 1) / ButtonRows);
    const int columnWidth = ButtonsWidth / std::max(columns, 1) / 2 * 2;
    const int rowHeight = ButtonsHeight(system) / ButtonRows / 2 * 2;
    std::vector<TButtonBox> boxes;
    for (std::size_t b = 0; b < count; ++b) {
        const int x0 = ButtonsLeft + static_cast<int>(b) / ButtonRows * columnWidth;
        const int y0 = ButtonsTop + static_cast<int>(b) % ButtonRows * rowHeight;
        boxes.push_back({x0, y0, x0 + columnWidth - 24, y0 + rowHeight * 3 / 4 / 2 * 2});
    }
    return boxes;
}

// ffmpeg's command for a picture of the buttons' area with a bar under each
// button in one colour on a transparent ground: two colours, within
// spumux's four, and few runs a line (a full outline took about 460 bytes a
// button, and a whole-frame picture 1150 bytes of empty lines).
// A pass that writes a file the hand-off names and makes again on every
// run: a script run again after the disc was planned again replaces it,
// where ffmpeg would ask and stop.
std::vector<std::string> OwnOutput(std::vector<std::string> pass) {
    pass.insert(pass.begin() + 1, "-y");
    return pass;
}

std::vector<std::string> ButtonPicture(const std::vector<TButtonBox>& boxes, TTvSystem system,
                                       const std::string& colour, const std::string& file) {
    constexpr int Bar = 6;
    std::string bars = "format=rgba";
    for (const TButtonBox& b : boxes) {
        bars += ",drawbox=x=" + std::to_string(b.X0 - ButtonsLeft) +
                ":y=" + std::to_string(b.Y1 - ButtonsTop - Bar) +
                ":w=" + std::to_string(b.X1 - b.X0) + ":h=" + std::to_string(Bar) +
                ":color=" + colour + ":t=fill";
    }
    return {"ffmpeg",
            "-y",
            "-f",
            "lavfi",
            "-i",
            "color=c=black@0:s=" + std::to_string(ButtonsWidth) + "x" +
                std::to_string(ButtonsHeight(system)),
            "-vf",
            bars,
            "-frames:v",
            "1",
            "-update",
            "1",
            file};
}

// spumux's description of a menu's buttons: the highlight and select
// pictures over the buttons' area for the whole menu, forced on, and each
// button's box.
std::string ButtonsXml(const std::vector<TButtonBox>& boxes, TTvSystem system,
                       const std::string& highlight, const std::string& select) {
    std::string xml =
        std::string("<subpictures format=\"") + (system == TTvSystem::Pal ? "PAL" : "NTSC") +
        "\">\n  <stream>\n    <spu start=\"0:00:00.000\" highlight=\"" + Xml(highlight) +
        "\" select=\"" + Xml(select) + "\" force=\"yes\" xoffset=\"" + std::to_string(ButtonsLeft) +
        "\" yoffset=\"" + std::to_string(ButtonsTop) + "\">\n";
    // A button's box within the picture, which spumux moves by the offset.
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        xml += "      <button name=\"b" + std::to_string(b + 1) + "\" x0=\"" +
               std::to_string(boxes[b].X0 - ButtonsLeft) + "\" y0=\"" +
               std::to_string(boxes[b].Y0 - ButtonsTop) + "\" x1=\"" +
               std::to_string(boxes[b].X1 - ButtonsLeft) + "\" y1=\"" +
               std::to_string(boxes[b].Y1 - ButtonsTop) + "\"/>\n";
    }
    return xml + "    </spu>\n  </stream>\n</subpictures>\n";
}

} // namespace

std::string TitleEncodeName(int set, int title) {
    return "title-" + std::to_string(set) + "-" + std::to_string(title) + ".mpg";
}

std::string MenuEncodeName(int set, int menu) {
    return "menu-" + std::to_string(set) + "-" + std::to_string(menu) + ".mpg";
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
    // A menu of set S (0: the disc's own) encoded, with its buttons jumping
    // to `jumps`, or the user's own file named where the XML looks for it.
    const auto menus = [&](const std::vector<TDiscMenu>& list, int set, const TDiscTitle* first,
                           std::vector<std::string> jumps) {
        const TTvSystem system = first == nullptr ? TTvSystem::Pal : TvSystemOf(first->Frames);
        if (jumps.size() > static_cast<std::size_t>(DvdMaxButtons)) {
            // Named for all of the domain's menus: "menu-S-*.mpg".
            std::string every = MenuEncodeName(set, 0);
            every.replace(every.rfind('0'), 1, "*");
            out.Notes.push_back(every + ": buttons for the first " + std::to_string(DvdMaxButtons) +
                                " of its " + std::to_string(jumps.size()) +
                                ", the most a menu holds");
            jumps.resize(DvdMaxButtons);
        }
        std::vector<TMenuPgc> pgcs;
        for (std::size_t m = 0; m < list.size(); ++m) {
            const std::string name = MenuEncodeName(set, static_cast<int>(m) + 1);
            const std::string stem = name.substr(0, name.size() - 4);
            pgcs.push_back({name, list[m].Kind, {}});
            if (list[m].EncodedBytes) {
                // Its buttons jump as the hand-off's own would: a menu this
                // hand-off made, measured and fed back, holds spumux's b1...
                std::string note =
                    name + ": the menu's own file, measured: put it here by this name";
                if (list[m].Buttons && !jumps.empty()) {
                    pgcs.back().Jumps = jumps;
                    note += ", its buttons named b1 to b" + std::to_string(jumps.size());
                }
                out.Notes.push_back(note);
                continue;
            }
            const bool buttons = list[m].Buttons;
            const TEncoderCommand cmd =
                MenuEncode(list[m], system, first == nullptr ? TAspect::Standard4x3 : first->Aspect,
                           buttons ? stem + ".0.mpg" : name);
            out.Commands.push_back({cmd.Pass1, {}, {}, {}, {}});
            out.Commands.push_back({OwnOutput(cmd.Pass2), {}, {}, {}, {}});
            if (!buttons) {
                continue;
            }
            // The bars light up yellow where the viewer is and red when
            // chosen; spumux adds them as the menu's subpicture.
            const std::vector<TButtonBox> boxes = ButtonBoxes(jumps.size(), system);
            const std::string highlight = stem + ".highlight.png";
            const std::string select = stem + ".select.png";
            out.Commands.push_back(
                {ButtonPicture(boxes, system, "yellow", highlight), {}, {}, {}, {}});
            out.Commands.push_back({ButtonPicture(boxes, system, "red", select), {}, {}, {}, {}});
            const std::string spu = stem + ".buttons.xml";
            out.Commands.push_back({{"spumux", spu},
                                    spu,
                                    ButtonsXml(boxes, system, highlight, select),
                                    stem + ".0.mpg",
                                    name});
            pgcs.back().Jumps = jumps;
        }
        return pgcs;
    };
    // The disc's menu offers the title sets: each one's menu where it has
    // one, else its first title (counted over the disc).
    std::vector<std::string> setJumps;
    for (std::size_t s = 0, first = 1; s < project.TitleSets.size(); ++s) {
        setJumps.push_back(project.TitleSets[s].Menus.empty()
                               ? "jump title " + std::to_string(first) + ";"
                               : "jump titleset " + std::to_string(s + 1) + " menu;");
        first += project.TitleSets[s].Titles.size();
    }
    // The disc's own domain needs a TV system even without menus: its
    // first title's.
    std::string xml = "<dvdauthor dest=\"" + Xml(files.Folder) + "\">\n  <vmgm>\n" +
                      MenusXml(menus(project.Menus, 0, firstTitle, setJumps), firstTitle, "    ") +
                      "  </vmgm>\n";
    for (std::size_t s = 0; s < project.TitleSets.size(); ++s) {
        const TDiscTitleSet& set = project.TitleSets[s];
        const TTitleSetPlan& setPlan = plan.TitleSets[s];
        if (!setPlan.LayoutFault.empty()) {
            out.Notes.push_back("title set " + std::to_string(s + 1) + ": " + setPlan.LayoutFault);
        }
        xml += "  <titleset>\n";
        if (!set.Menus.empty()) {
            std::vector<std::string> titleJumps;
            for (std::size_t t = 0; t < set.Titles.size(); ++t) {
                titleJumps.push_back("jump title " + std::to_string(t + 1) + ";");
            }
            xml +=
                MenusXml(menus(set.Menus, static_cast<int>(s) + 1, &set.Titles.front(), titleJumps),
                         &set.Titles.front(), "    ");
        }
        xml += "    <titles>\n" + TitleSetAttributes(set.Titles.front());
        for (std::size_t t = 0; t < set.Titles.size(); ++t) {
            const TDiscTitle& title = set.Titles[t];
            const TTitlePlan& titlePlan = setPlan.Titles[t];
            const int S = static_cast<int>(s) + 1;
            const int T = static_cast<int>(t) + 1;
            const std::string name = TitleEncodeName(S, T);
            const std::string pgc = "      <pgc>\n        <vob file=\"" + Xml(name) +
                                    "\" chapters=\"" + Chapters(title) + "\"/>\n      </pgc>\n";
            if (title.EncodedVideoBytes) {
                // Measured and fed back: its encode is what the plan holds.
                out.Notes.push_back(name +
                                    ": encoded and measured: kept as it is, not encoded again");
                xml += pgc;
                continue;
            }
            for (std::size_t n = 0; n < title.Audio.size(); ++n) {
                if (title.Audio[n].Codec == TAudioCodec::Pcm &&
                    title.Audio[n].BitsPerSample != 16) {
                    out.Notes.push_back(name + ": audio track " + std::to_string(n + 1) +
                                        " in 16-bit LPCM, the only kind ffmpeg's DVD muxer "
                                        "writes, instead of the planned " +
                                        std::to_string(title.Audio[n].BitsPerSample) + " bits");
                }
            }
            const bool fromSpumux =
                std::any_of(title.Subtitles.begin(), title.Subtitles.end(),
                            [](const TDiscSubtitles& x) { return MadeBySpumux(x); });
            const std::vector<std::size_t> order = SubtitleOrder(title);
            for (std::size_t n = 0; n < title.Subtitles.size(); ++n) {
                const TDiscSubtitles& sub = title.Subtitles[n];
                if (!sub.Copy && !MadeBySpumux(sub)) {
                    out.Notes.push_back(
                        name + ": subtitle stream " + std::to_string(n + 1) +
                        " is counted but not made: give it an srt file or its pictures, or "
                        "copy it from the source's DVD subtitle stream " +
                        std::to_string(n));
                }
            }
            if (!std::is_sorted(order.begin(), order.end())) {
                out.Notes.push_back(name + ": the copied subtitle streams come first on the disc, "
                                           "as ffmpeg numbers them, the others after them");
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
            if (project.Vbr && titlePlan.Vbr) {
                // The planned range, its peak kept within what the tracks
                // leave, as the constant rate is above.
                req.Vbr = true;
                req.VbrMinimum = titlePlan.Vbr->Minimum;
                req.VbrMaximum = std::min(
                    titlePlan.Vbr->Maximum,
                    static_cast<double>(static_cast<Ext>(ceiling) * 1000 / req.BitsPerKilobit));
            } else if (project.Vbr) {
                out.Notes.push_back(name + ": constant bitrate, as its rate has no variable range");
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
            // With subtitles from text or pictures the encode is the first of
            // a chain: spumux adds one stream at a time, the last step writes
            // `name`.
            req.Output = fromSpumux ? stem + ".0.mpg" : name;
            req.PassLog = stem;
            TEncoderCommand cmd = FfmpegDvdCommand(req);
            // The plan held video, every track and the subpictures within
            // the DVD's rates already; only the tracks replace "-an".
            for (auto at = cmd.Pass2.begin(); at != cmd.Pass2.end(); ++at) {
                if (*at == "-an") {
                    const std::vector<std::string> audio = StreamArgs(title);
                    at = cmd.Pass2.erase(at);
                    cmd.Pass2.insert(at, audio.begin(), audio.end());
                    break;
                }
            }
            for (const std::string& note : cmd.Notes) {
                out.Notes.push_back(name + ": " + note);
            }
            out.Commands.push_back({cmd.Pass1, {}, {}, {}, {}});
            out.Commands.push_back({OwnOutput(cmd.Pass2), {}, {}, {}, {}});
            std::string last = req.Output;
            for (std::size_t k = 0; k < order.size(); ++k) {
                const TDiscSubtitles& sub = title.Subtitles[order[k]];
                if (!MadeBySpumux(sub)) {
                    continue;
                }
                const bool final =
                    std::none_of(order.begin() + static_cast<std::ptrdiff_t>(k) + 1, order.end(),
                                 [&](std::size_t n) { return MadeBySpumux(title.Subtitles[n]); });
                const std::string next = final ? name : stem + "." + std::to_string(k + 1) + ".mpg";
                const std::string spu = stem + ".sub" + std::to_string(order[k] + 1) + ".xml";
                out.Commands.push_back({{"spumux", "-s", std::to_string(k), spu},
                                        spu,
                                        SubtitleXml(sub, req.System),
                                        last,
                                        next});
                last = next;
            }
            // ffmpeg's muxer miscounts the frames of every LPCM packet; the
            // planner sets them as the packets hold them, so that dvdauthor
            // reads the audio's times without a warning.
            if (std::any_of(title.Audio.begin(), title.Audio.end(),
                            [](const TDiscAudio& a) { return a.Codec == TAudioCodec::Pcm; })) {
                out.Commands.push_back(
                    {{PlannerProgram, "disc", "--lpcm-frames", name}, {}, {}, {}, {}});
            }
            xml += pgc;
        }
        xml += "    </titles>\n  </titleset>\n";
    }
    xml += "</dvdauthor>\n";
    out.Xml = xml;
    out.Commands.push_back({{"dvdauthor", "-x", files.Xml}, files.Xml, xml, {}, {}});
    // The DVD-ROM files go beside VIDEO_TS, where the plan counts them.
    for (const TDvdRomFile& file : project.DvdRomFiles) {
        if (file.Name.empty()) {
            out.Notes.push_back("a DVD-ROM file without a name: put it in " + files.Folder +
                                " before the image is made");
            continue;
        }
        const std::string place = files.Folder + "/" + file.Name;
        const std::size_t folder = place.rfind('/');
        if (folder > files.Folder.size()) {
            out.Commands.push_back(
                {{"mkdir", "-p", "--", place.substr(0, folder)}, {}, {}, {}, {}});
        }
        out.Commands.push_back(
            {{"cp", "--", file.Source.empty() ? file.Name : file.Source, place}, {}, {}, {}, {}});
    }
    if (project.DvdRomBytes > 0) {
        out.Notes.push_back("the DVD-ROM data given as a size: put it in " + files.Folder +
                            " before the image is made");
    }
    out.Commands.push_back(
        {{"genisoimage", "-dvd-video", "-V", files.Volume, "-o", files.Image, files.Folder},
         {},
         {},
         {},
         {}});
    return out;
}

} // namespace vantrel
