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
    int Subtitles = 0;        // how many subtitles they hold, when known
    int TitleSets = 1;
    // The coded pictures: 25 a second in groups of 15 (PAL), or 29.97 in
    // groups of 18 (NTSC, film included: -target ntsc-dvd codes 29.97).
    TTvSystem System = TTvSystem::Pal;
    // The titles of one title set, when known: each starts units of its own
    // and has its tables in the set's IFO. Empty: a title a set, the running
    // time shared equally.
    std::vector<double> TitleSeconds;
    int Chapters = 0; // chapters beyond each title's first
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

// The files of an authored disc, as far as its file system depends on them.
struct TAuthoredFiles {
    std::int64_t VideoTsFiles = 5;  // in VIDEO_TS: the IFO, BUP and VOB files
    std::int64_t VmgIfoSectors = 3; // VIDEO_TS.IFO
    bool VideoTsVob = false;        // the disc has menus of its own
    std::int64_t OtherFiles = 0;    // beside VIDEO_TS and AUDIO_TS, in every folder below
    std::int64_t OtherFolders = 0;  // likewise
};

// genisoimage -dvd-video around dvdauthor's files, in sectors, as measured
// on discs of 1 to 10 title sets, with and without menus and DVD-ROM files
// (every one to the sector): 423 for the ISO 9660 and UDF structures (the
// UDF anchor at sector 256), the root, VIDEO_TS and AUDIO_TS folders and the
// 150 sectors of padding at the end; a UDF file entry for each file; three
// sectors for each further folder; VIDEO_TS's own folder a sector longer in
// each system where its entries fill one (41 ISO 9660 records of 48 bytes
// after "." and "..", UDF's 52 bytes each after 40); and, without a
// VIDEO_TS.VOB, the rest of the 32 sectors dvdauthor's VMG then takes:
// genisoimage starts the first title set where VIDEO_TS.IFO says it is, and
// the IFO and BUP use 6 of them on one title set, 8 on three, 12 on ten.
constexpr std::int64_t AuthoredFileSystemSectors(const TAuthoredFiles& f) {
    const std::int64_t n = f.VideoTsFiles;
    const std::int64_t isoFolder = 1 + (n > 41 ? (n - 41 + 42 - 1) / 42 : 0); // 42 a further sector
    const std::int64_t udfFolder = (40 + 52 * n + 2047) / 2048;
    const std::int64_t vmgRest = 32 - 2 * f.VmgIfoSectors;
    return 423 + n + f.OtherFiles + 3 * f.OtherFolders + (isoFolder - 1) +
           (udfFolder > 1 ? udfFolder - 1 : 0) + (f.VideoTsVob || vmgRest < 0 ? 0 : vmgRest);
}

// The usual disc: one title set of one VOB file, no menus (five files).
inline constexpr std::int64_t DvdFileSystemSectors = AuthoredFileSystemSectors(TAuthoredFiles{});

// dvdauthor ends a title set's VOB file short of 1 GiB and goes on in the
// next (VTS_01_1.VOB, VTS_01_2.VOB, ...): a title of 1.19 GB came out as
// files of 1,073,709,056 and 114,178,048 bytes.
inline constexpr std::int64_t DvdMaxVobBytes = 524272 * DvdSectorBytes;

// The VOB files of a title set's titles: its VOB bytes in files of at most
// DvdMaxVobBytes.
std::int64_t TitleVobFiles(std::int64_t vobBytes);

// VIDEO_TS.IFO as dvdauthor writes it, in sectors, each table from a sector
// of its own: its header, the titles' table (8 bytes and 12 a title), the
// title sets' attributes (8 bytes and 780 a set) and, with menus, their
// tables (MenuTableSectors). Measured 3 sectors on one title set, 4 on
// three, 6 on ten; three more with one to three menus, four with eight.
std::int64_t VmgIfoSectors(std::int64_t titles, std::int64_t titleSets,
                           std::int64_t menuTableSectors);

// What a domain's menus add to its IFO file, and as much again to its BUP
// copy, in sectors: the program chains (290 bytes a menu, after a unit
// table of 24 bytes in VIDEO_TS.IFO and 284 in a title set's IFO), the cells
// (8 bytes and 12 a menu) and the units' addresses (4 bytes and 4 a unit);
// each table in whole sectors. 0 without menus.
std::int64_t MenuTableSectors(bool disc, std::int64_t menus, std::int64_t units);

// A title set's IFO as dvdauthor writes it, without menus, in sectors, each
// table from a sector of its own: its header; the chapters' table (8 bytes,
// 8 a title, 4 a further chapter); the titles' program chains (8 bytes, 290
// a title, 29 a further chapter); their time maps (8 bytes, 4 a title, and
// 4 and 4 an entry, at most 2048 entries a title, a second apart or more);
// the cells (8 bytes, 12 a chapter); the units' addresses (4 bytes, 4 a
// unit). Measured 6 sectors on one title, 7 on twelve, 11 on forty.
std::int64_t VtsIfoSectors(const std::vector<double>& titleSeconds, std::int64_t chapters,
                           TTvSystem system);

// The units of 0.6 s (PAL) or 0.6006 s (NTSC) of a stream of that length.
std::int64_t VideoObjectUnits(double seconds, TTvSystem system);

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
