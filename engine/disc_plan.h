#pragma once
// A disc project planned: every title's video rate as high as the disc and
// the DVD's limits allow, the menus, the structure the format adds per title
// set, and the verdict. Once titles or menus carry their measured sizes,
// those bytes are fixed and the rest is planned again into what remains.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/disc_project.h"
#include "engine/vbr_range.h"

namespace vantrel {

// What holds a title's rate where it is.
enum class TTitleBound {
    Capacity,  // the disc: the rate is its share of what the disc has left
    Video,     // the DVD's 9800 kbit/s of video
    Multiplex, // the 9800 kbit/s of video, audio and subpictures together
    Fixed,     // the project gives the rate
    Encoded,   // the video is encoded: its measured bytes
};

struct TTitlePlan {
    double Kbps = 0;        // the settings' kilobits; a measured title's delivered rate
    double EarlierKbps = 0; // the same title planned without any measured size
    double CeilingKbps = 0; // the highest rate the DVD's limits leave it, aligned
    TTitleBound Bound = TTitleBound::Capacity;
    std::optional<TVbrRange> Vbr;
    double VideoBytes = 0;
    double AudioBytes = 0;
    double SubtitleBytes = 0;
};

struct TMenuPlan {
    double Bytes = 0;        // its VOB file
    double EarlierBytes = 0; // planned without its measured size
    bool Encoded = false;
};

struct TTitleSetPlan {
    std::vector<TTitlePlan> Titles;
    std::vector<TMenuPlan> Menus;
    // The VOB files of its titles and its IFO and BUP files, as authored.
    std::int64_t Bytes = 0;
    std::int64_t StructureBytes = 0; // of those, beyond the bare streams
    // Empty, or which titles' stream layouts differ and what to do about it.
    std::string LayoutFault;
};

enum class TDiscVerdict {
    Fits,          // within the capacity less the reserve
    FitsInReserve, // uses part of the reserve
    Over,          // larger than the capacity
};

struct TDiscPlan {
    std::vector<TDiscFault> Faults; // not planned when any
    std::vector<TTitleSetPlan> TitleSets;
    std::vector<TMenuPlan> Menus; // the disc's own
    double Capacity = 0;
    double Reserve = 0;
    std::int64_t MenuBytes = 0; // every menu, the title sets' included
    std::int64_t SlideBytes = 0;
    std::int64_t DvdRomBytes = 0;
    std::int64_t VmgBytes = 0;        // VIDEO_TS.IFO and its BUP
    std::int64_t FileSystemBytes = 0; // ISO 9660 and UDF
    std::int64_t DiscBytes = 0;       // the estimated image
    TDiscVerdict Verdict = TDiscVerdict::Over;
    // Capacity less reserve less the image: spare when positive; the reserve
    // used, or more, when negative.
    double FreeBytes = 0;
    // What holds the rates down: "the capacity", "the DVD's limits", "the
    // fixed rates" (or "the encoded sizes"), or what alone overfills the disc.
    std::string Binding;
    bool Replanned = false; // some sizes were measured
};

// Plans the project; faults leave the rest of the plan empty.
TDiscPlan PlanDisc(const TDiscProject& project);

// "Fits", "FitsInReserve", "Over"; "Video", "Multiplex", ... as JSON names them.
std::string VerdictName(TDiscVerdict verdict);
std::string BoundName(TTitleBound bound);

} // namespace vantrel
