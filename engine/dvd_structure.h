#pragma once
// What the DVD-Video format adds to bare streams on an authored disc: a
// navigation pack at the start of every video object unit, a pack header and
// a PES header in every 2048-byte sector, the padding where a stream's
// packet is cut short, the IFO and BUP files, and the file system. The
// plan's multiplexing allowance is a flat share of the streams; this part
// has a fixed cost per second, so the share it needs grows as the rate
// falls. Figures measured on ffmpeg program streams authored by dvdauthor
// into genisoimage images.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/budget.h"
#include "engine/calc_state.h"
#include "engine/disc_plans.h"
#include "engine/encoder_args.h"

namespace vantrel {

// The streams of one disc's titles.
struct TDvdStreams {
    double Seconds = 0;    // running time of the titles
    double VideoBytes = 0; // bare MPEG-2 video
    double AudioBytes = 0; // bare audio, all streams
    TAudioCodec AudioCodec = TAudioCodec::Ac3;
    double SubtitleBytes = 0; // subpicture streams
    int TitleSets = 1;
};

struct TDvdStructure {
    std::int64_t VideoObjectUnits = 0; // one navigation pack each
    std::int64_t StreamBytes = 0;      // the bare streams: video, audio, subtitles
    std::int64_t NavigationBytes = 0;
    std::int64_t HeaderBytes = 0;  // pack and PES headers
    std::int64_t PaddingBytes = 0; // packets cut short at unit starts and stream ends
    std::int64_t VobBytes = 0;     // the VOB files: all of the above, in whole sectors
    std::int64_t IfoBytes = 0;     // IFO and BUP files of the VMG and the title sets
    std::int64_t FileSystemBytes = 0;
    std::int64_t DiscBytes = 0; // the image
    // Navigation, headers and padding: what multiplexing adds to the streams.
    std::int64_t MultiplexBytes() const { return NavigationBytes + HeaderBytes + PaddingBytes; }
    // Everything on the disc besides the streams.
    std::int64_t StructureBytes() const { return DiscBytes - StreamBytes; }
};

// The authored disc of these streams as dvdauthor and genisoimage make it,
// with ffmpeg's DVD multiplexing (a unit per 0.6 s group of pictures).
// Measured within 0.13 % of the image size on titles of 10 and 20 s at 1000
// to 9000 kbit/s; a longer title adds the same parts per second and per unit.
TDvdStructure EstimateDvdStructure(const TDvdStreams& streams);

// genisoimage -dvd-video around dvdauthor's files, in sectors, as measured
// on discs of 1 to 10 title sets: 423 for the ISO 9660 and UDF structures
// (the UDF anchor at sector 256), the root, VIDEO_TS and AUDIO_TS folders and
// the 150 sectors of padding at the end; a UDF file entry for each file;
// three sectors for each further folder; and, without a VIDEO_TS.VOB, the 26
// sectors it keeps free after VIDEO_TS.IFO (measured 24 with 3 and 5 title
// sets, 20 with 10).
constexpr std::int64_t AuthoredFileSystemSectors(std::int64_t files, std::int64_t folders,
                                                 bool videoTsVob) {
    return 423 + files + 3 * folders + (videoTsVob ? 0 : 26);
}

// The usual disc: one title set of one VOB file, no menus (five files).
inline constexpr std::int64_t DvdFileSystemSectors = AuthoredFileSystemSectors(5, 0, false);

// Of the estimated disc size against an authored one, in per cent: what the
// tests hold the estimate to, with room above the measured 0.13 %.
inline constexpr double EstimateAccuracyPercent = 0.5;

// Targets a DVD-Video disc is authored for: the DVD media and the size and
// capacity targets (not the CD-R ones).
bool DvdVideoTarget(int target);

// The structure of a fitted plan against what the plan allows for it.
struct TStructureCheck {
    TDvdStructure Estimate;
    double Kbps = 0;           // the plan's recommended rate
    double StreamBytes = 0;    // the plan's video, audio and subtitle bytes
    double NeededBytes = 0;    // multiplexing, and IFO, BUP and file system beyond the
                               // title-set allowance
    double NeededPercent = 0;  // of the streams
    double AllowanceBytes = 0; // the multiplexing allowance
    double AllowancePercent = 0;
    double RaiseToPercent = 0; // the least Multiplex Overhead, two decimals, at which the
                               // project planned again covers its need
    bool Short = false;        // the allowance is smaller than the need
};

// Empty unless the plan is fitted on a DVD-Video target.
// The settings are those the plan was made with: a short allowance is
// planned again at higher overheads to find the one that covers the need,
// which grows as the rate falls.
std::optional<TStructureCheck> CheckDvdStructure(const TProjectInputs& inputs,
                                                 const TCalcSettings& settings,
                                                 const TCalcState& state,
                                                 const TBudgetResult& result);

// The estimate as lines of the budget table: navigation packs, headers,
// padding, IFO and BUP files, file system, and the need against the
// allowance.
std::vector<TBudgetLine> StructureLines(const TStructureCheck& check);

// The lines as a table in the budget's columns, then the warning when the
// allowance is smaller than the need.
std::string StructureTableText(const TStructureCheck& check, std::string_view decimalSeparator,
                               std::string_view groupSeparator);

// "At 1984 kbit/s the DVD-Video structure needs about N MB (X %); the
// allowance is M MB (1.50 %): raise Multiplex Overhead to Y % or the safety
// margin"; empty when the allowance is enough.
std::string StructureWarningText(const TStructureCheck& check, std::string_view decimalSeparator,
                                 std::string_view groupSeparator);

} // namespace vantrel
