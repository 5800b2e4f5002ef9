#pragma once
// A title of the disc project made from what a media file holds: its frame
// rate, its picture's shape and its audio tracks turned into what a DVD
// carries. The planner reads the files (probe/), this says what they become.

#include <string>
#include <string_view>

#include "engine/disc_project.h"

namespace vantrel {

// The frame rate a DVD title of this source has: 25 and 50 are PAL,
// 23.976 and 24 film, 29.97, 30, 59.94 and 60 NTSC; any other rate the one
// of those it is nearest (by ratio), which `exact` says it was not.
TFrameRate DiscFrameRateOf(double framesPerSecond, bool* exact = nullptr);

// 16:9 for a picture shown wider than the midpoint of 4:3 and 16:9, 4:3
// otherwise (a picture of unknown shape included).
TAspect DiscAspectOf(double displayAspect);

// An audio stream of a source file as the probe names it.
struct TSourceAudio {
    std::string Codec;    // the demuxing library's name: "ac3", "aac", "pcm_s24le"
    int Channels = 0;     // 0 when unknown
    int SampleRate = 0;   // 0 when unknown
    double Kbps = 0;      // kilobits of 1000 bits a second, 0 when unknown
    std::string Language; // as the file tags it, "eng" or "en"; may be empty
};

// The track a DVD carries for it. AC-3 at 48 kHz within the DVD's AC-3
// rate is kept as it is, copied at its own rate; MPEG audio is encoded again as
// MPEG audio and any other codec as AC-3, at the rate a project gives a
// track it does not give one (TDiscAudio's, 192 kbit/s); PCM becomes LPCM
// of 16 or 24 bits. Channels beyond what the codec carries on a DVD are
// mixed down to its most.
TDiscAudio DiscAudioOf(const TSourceAudio& source);

// The two-letter ISO 639-1 code a DVD takes for a language tag of two or
// three letters (ISO 639-2, either form: "ger" and "deu" are "de"); empty
// for "und", an unknown code or no tag.
std::string DvdLanguageOf(std::string_view tag);

} // namespace vantrel
