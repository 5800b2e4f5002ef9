#pragma once
// A DVD-Video disc as its author lays it out: title sets holding titles,
// each title with its own audio tracks, subtitle streams and chapters, menus
// per title set and for the disc, slides and DVD-ROM files beside VIDEO_TS.
// The classic project (engine/project.h) plans one video time at one rate;
// this one plans every title at its own rate (engine/disc_plan.h).
//
// Units: a title's video rate is in the settings' kilobits (1000 or 1024
// bits) and aligned to their step, as the classic plan's rate is; audio and
// menu rates are what the encoder is given, in kilobits of 1000 bits, as
// are the DVD's limits (engine/constants.h). Sizes are in bytes, times in
// seconds.

#include <optional>
#include <string>
#include <vector>

#include "engine/calc_state.h"
#include "engine/constants.h"
#include "engine/encoder_args.h"

namespace vantrel {

// The longest title or menu: what the video-time fields hold, 24:59:59.
inline constexpr double DiscMaxTitleSeconds = (MaxVideoHours + 1) * 3600.0 - 1;
// Subtitles of a stream: a disc's worth many times over.
inline constexpr int DiscMaxSubtitles = 99999;

// The frame rate of a title's video. Film is 23.976 frames a second carried
// as NTSC with pulldown.
enum class TFrameRate { Pal25, Ntsc2997, Film23976 };

// PAL for 25 frames a second, NTSC otherwise.
TTvSystem TvSystemOf(TFrameRate rate);

struct TDiscAudio {
    TAudioCodec Codec = TAudioCodec::Ac3; // AC-3, MPEG audio or LPCM
    double Kbps = 192;                    // AC-3 and MPEG audio; LPCM's follows from its samples
    int SampleRate = DvdAudioSampleRate;
    int Channels = 2;
    int BitsPerSample = 16;             // LPCM: 16, 20 or 24
    std::string Language;               // ISO 639 code, "en"; may be empty
    std::optional<double> EncodedBytes; // measured size of the encoded track
    // AC-3 the DVD carries as the source holds it: copied, not encoded
    // again, and planned at its own rate.
    bool Copy = false;

    bool operator==(const TDiscAudio&) const = default;
};

// One subtitle given as a picture: a PNG of at most four colours, shown
// from Start to End seconds into the title.
struct TSubtitlePicture {
    std::string File;
    double Start = 0;
    double End = 0;

    bool operator==(const TSubtitlePicture&) const = default;
};

// A subtitle stream; the hand-off makes it from one of its SRT text, its
// pictures or the source's DVD subtitle stream of the same index (Copy).
struct TDiscSubtitles {
    std::string Language;
    int Subtitles = 0;                  // planned at the settings' allowance each
    std::optional<double> EncodedBytes; // measured size of the subpicture stream
    std::string Srt{};                  // the text the hand-off makes the stream from; may be empty
    std::vector<TSubtitlePicture> Pictures{};
    bool Copy = false;

    bool operator==(const TDiscSubtitles&) const = default;
};

enum class TMenuKind { Still, Motion };

// A menu planned at the size of its encode: its rates over its running time
// (a still menu's duration), or the measured size of the user's own files.
struct TDiscMenu {
    TMenuKind Kind = TMenuKind::Still;
    double Seconds = 1;
    bool Buttons = true; // a button overlay: one subpicture at the subtitle allowance
    double VideoKbps = DvdMenuVideoKbps;
    double AudioKbps = DvdMenuAudioKbps; // AC-3; 0 for a silent menu
    std::optional<double> EncodedBytes;  // measured size of its VOB file
    std::string Source; // its background: a picture (still) or video (motion); may be empty

    bool operator==(const TDiscMenu&) const = default;
};

struct TDiscTitle {
    std::string Name;
    std::string Source; // the media file its encode reads; may be empty
    double Seconds = 0;
    TFrameRate Frames = TFrameRate::Pal25;
    TAspect Aspect = TAspect::Wide16x9;
    std::vector<TDiscAudio> Audio;
    std::vector<TDiscSubtitles> Subtitles;
    std::vector<double> Chapters; // start times; a title starts a chapter of its own at 0
    // The title's part of the rate the disc allows, against the others'
    // shares; a fixed rate instead keeps its rate.
    double Share = 1;
    std::optional<double> FixedKbps;
    std::optional<double> EncodedVideoBytes; // measured size of the encoded video

    bool operator==(const TDiscTitle&) const = default;
};

struct TDiscTitleSet {
    std::vector<TDiscTitle> Titles;
    std::vector<TDiscMenu> Menus;

    bool operator==(const TDiscTitleSet&) const = default;
};

struct TDvdRomFile {
    std::string Name; // its place on the disc, beside VIDEO_TS: "extras/notes.pdf"
    double Bytes = 0;
    std::string Source{}; // where the hand-off copies it from; the name when empty

    bool operator==(const TDvdRomFile&) const = default;
};

struct TDiscProject {
    int Target = 0;       // an entry of TargetCatalogue; UserDefinedTarget with Capacity
    double Capacity = 0;  // bytes, for UserDefinedTarget
    double SafetyFactor = // percent of the capacity kept in reserve
        TCalcSettings{}.DefaultSafetyFactor;
    TCalcSettings Settings; // the kilobit, the alignment step and the allowances
    std::vector<TDiscTitleSet> TitleSets{1};
    std::vector<TDiscMenu> Menus; // the disc's own (VMG) menus
    int Slides = 0;
    int SlideDuration = 0; // seconds a slide
    std::vector<TDvdRomFile> DvdRomFiles;
    double DvdRomBytes = 0; // DVD-ROM data given as one figure
    // The titles encoded at a variable bitrate over their planned range,
    // not at a constant one; the plan is the same either way.
    bool Vbr = false;

    bool operator==(const TDiscProject&) const = default;
};

// A new project on a target (a capacity in bytes for UserDefinedTarget) with
// what a DVD author starts from on any target, capacity and size targets
// included: one title set, the settings' default margin.
TDiscProject NewDiscProject(int target, double capacity, const TCalcSettings& settings);

// The capacity of the project's target.
double DiscCapacity(const TDiscProject& project);

// What a project may not hold, each named by where it is
// ("titlesets[1].titles[0].audio[2].rate") and what is wrong with it.
struct TDiscFault {
    std::string Where;
    std::string What;
};

// Every value outside what the disc planner or DVD-Video allows; empty when
// the project can be planned.
std::vector<TDiscFault> DiscProjectFaults(const TDiscProject& project);

// The bits a second of a track takes (LPCM from its samples).
long double AudioBitsPerSecond(const TDiscAudio& audio);

} // namespace vantrel
