#include "engine/dvd_structure.h"

#include <algorithm>
#include <cmath>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_plans.h"
#include "engine/number_text.h"
#include "engine/precision.h"

namespace vantrel {

namespace {

// A group of pictures of -target pal-dvd (15 frames at 25/s) or ntsc-dvd
// (18 at 29.97/s); dvdauthor starts a unit at each.
Ext FramesPerSecond(TTvSystem system) {
    return system == TTvSystem::Pal ? 25 : 30000.0L / 1001;
}
Ext UnitSeconds(TTvSystem system) {
    return (system == TTvSystem::Pal ? 15 : 18) / FramesPerSecond(system);
}
// Pack header, and a PES header without time stamps.
constexpr std::int64_t PackHeaderBytes = 14;
constexpr std::int64_t PesHeaderBytes = 9;
// Time stamps (presentation and decoding) where a picture starts.
constexpr std::int64_t FrameStampBytes = 10;
// Where a unit starts, the video packet before it is cut short and padded;
// measured 1,090 to 1,340 bytes a unit at 1000 to 9000 kbit/s.
constexpr std::int64_t UnitPaddingBytes = 1200;
// Audio and subpictures: a time stamp in every packet, and the private
// stream's sub-stream header (AC-3 and DTS 4 bytes, LPCM 7 and whole
// samples, subpictures 1).
constexpr std::int64_t StampBytes = 5;

// A title's time map holds at most this many entries.
constexpr std::int64_t MaxTimeMapEntries = 2048;

// Stream bytes that fit in one audio sector. The base is 2048 - 14 - 9 - 5 = 2020; MPEG audio has
// no sub-stream header and keeps it all, AC-3 and DTS keep 2016. A codec of None shares the AC-3
// figure, which has no effect when there are no audio bytes.
std::int64_t AudioPayloadPerSector(TAudioCodec codec) {
    const std::int64_t base = DvdSectorBytes - PackHeaderBytes - PesHeaderBytes - StampBytes;
    switch (codec) {
    case TAudioCodec::MpegAudio:
        return base;
    case TAudioCodec::Pcm:
        // The integer division drops a partial group of 4 bytes, one 16-bit stereo sample: 2013
        // becomes 2012.
        return (base - 7) / 4 * 4;
    case TAudioCodec::Ac3:
    case TAudioCodec::Dts:
    case TAudioCodec::None:
        break;
    }
    return base - 4;
}

std::int64_t Up(Ext bytes, std::int64_t unit) {
    return bytes <= 0 ? 0 : CeilWhole(bytes / unit);
}

std::int64_t Sectors(std::int64_t bytes) {
    return Up(static_cast<Ext>(bytes), DvdSectorBytes);
}

std::string Fixed(double value, std::string_view pattern, std::string_view decimal,
                  std::string_view group) {
    return FormatNumber(value, pattern, decimal, group);
}

} // namespace

TDvdStructure EstimateDvdStructure(const TDvdStreams& in) {
    TDvdStructure d;
    const Ext seconds = std::max<Ext>(in.Seconds, 0);
    const Ext video = std::max<Ext>(in.VideoBytes, 0);
    const Ext audio = std::max<Ext>(in.AudioBytes, 0);
    const Ext subs = std::max<Ext>(in.SubtitleBytes, 0);
    const int titleSets = std::max(in.TitleSets, 1);

    // A unit per group of pictures, each title starting its own.
    std::vector<double> titles = in.TitleSeconds;
    if (titles.empty() && seconds > 0) {
        titles.assign(1, static_cast<double>(seconds / titleSets));
    }
    std::int64_t unitsPerSet = 0;
    for (const double t : titles) {
        unitsPerSet += VideoObjectUnits(t, in.System);
    }
    const int sets = in.TitleSeconds.empty() ? titleSets : 1;
    d.VideoObjectUnits = unitsPerSet * sets;

    const std::int64_t videoHeader = PackHeaderBytes + PesHeaderBytes;
    const std::int64_t videoSectors = Up(video, DvdSectorBytes - videoHeader);
    const std::int64_t audioPayload = AudioPayloadPerSector(in.AudioCodec);
    const std::int64_t audioSectors = Up(audio, audioPayload);
    const std::int64_t subPayload =
        DvdSectorBytes - PackHeaderBytes - PesHeaderBytes - StampBytes - 1;
    // Each subtitle's packets start a pack of their own: spumux added 4
    // sectors for each of 30 subtitles of about 4,350 bytes and dvdauthor
    // took one of them out again, 1 net for each of 2 of 1,067 bytes.
    const std::int64_t subtitles = std::max(in.Subtitles, 0);
    const std::int64_t subSectors =
        subtitles > 0 ? subtitles * Up(subs / subtitles, subPayload) : Up(subs, subPayload);
    const std::int64_t subShort = subtitles > 0 ? subSectors * subPayload - CeilWhole(subs) : 0;

    d.StreamBytes = CeilWhole(video + audio + subs);
    d.NavigationBytes = d.VideoObjectUnits * DvdSectorBytes;
    d.HeaderBytes =
        videoSectors * videoHeader +
        (video > 0 ? CeilWhole(seconds * FramesPerSecond(in.System)) * FrameStampBytes : 0) +
        audioSectors * (DvdSectorBytes - audioPayload) + subSectors * (DvdSectorBytes - subPayload);
    const std::int64_t raw = d.StreamBytes + d.NavigationBytes + d.HeaderBytes +
                             d.VideoObjectUnits * UnitPaddingBytes + subShort;
    d.VobBytes = Sectors(raw) * DvdSectorBytes;
    d.PaddingBytes = d.VobBytes - d.StreamBytes - d.NavigationBytes - d.HeaderBytes;

    // Each IFO has its BUP copy.
    std::int64_t ifoSectors = VmgIfoSectors(1, 1, 0);
    if (!titles.empty()) {
        ifoSectors += sets * VtsIfoSectors(titles, std::max(in.Chapters, 0), in.System);
    }
    d.IfoBytes = 2 * ifoSectors * DvdSectorBytes;
    d.FileSystemBytes = DvdFileSystemSectors * DvdSectorBytes;
    d.DiscBytes = d.VobBytes + d.IfoBytes + d.FileSystemBytes;
    return d;
}

std::int64_t VtsIfoSectors(const std::vector<double>& titleSeconds, std::int64_t chapters,
                           TTvSystem system) {
    const auto titles = static_cast<std::int64_t>(titleSeconds.size());
    std::int64_t units = 0;
    std::int64_t timeMaps = 8 + 4 * titles;
    for (const double t : titleSeconds) {
        units += VideoObjectUnits(t, system);
        // The time map holds at most 2048 entries, so its time unit grows
        // with the running time.
        const Ext seconds = std::max<Ext>(t, 0);
        const Ext unit = std::max<Ext>(1, std::ceil(seconds / MaxTimeMapEntries));
        timeMaps += 4 + 4 * CeilWhole(seconds / unit);
    }
    return 1 + Sectors(8 + 8 * titles + 4 * chapters) + Sectors(8 + 290 * titles + 29 * chapters) +
           Sectors(timeMaps) + Sectors(8 + 12 * (titles + chapters)) + Sectors(4 + 4 * units);
}

std::int64_t VideoObjectUnits(double seconds, TTvSystem system) {
    return seconds > 0 ? CeilWhole(seconds / UnitSeconds(system) - 1e-9L) : 0;
}

std::int64_t TitleVobFiles(std::int64_t vobBytes) {
    return std::max<std::int64_t>(1, (vobBytes + DvdMaxVobBytes - 1) / DvdMaxVobBytes);
}

std::int64_t VmgIfoSectors(std::int64_t titles, std::int64_t titleSets,
                           std::int64_t menuTableSectors) {
    return 1 + Sectors(8 + 12 * titles) + Sectors(8 + 780 * titleSets) + menuTableSectors;
}

std::int64_t MenuTableSectors(bool disc, std::int64_t menus, std::int64_t units) {
    if (menus <= 0) {
        return 0;
    }
    return Sectors((disc ? 24 : 284) + 290 * menus) + Sectors(8 + 12 * menus) +
           Sectors(4 + 4 * units);
}

// The range test must come before the catalogue is indexed. CD-R targets are recognised by the
// start of their catalogue text, so rewording those entries changes the result here.
bool DvdVideoTarget(int target) {
    if (target < 1 || target >= TargetCount) {
        return false;
    }
    return !std::string_view(TargetCatalogue[static_cast<std::size_t>(target)].Text)
                .starts_with("CD-R");
}

namespace {

// The check of one plan as it stands, its raise-to figure from its own need.
std::optional<TStructureCheck> CheckPlan(const TProjectInputs& in, const TCalcState& st,
                                         const TBudgetResult& result) {
    if (result.Outcome != TBudgetOutcome::Fitted || result.StorageOverflow ||
        !DvdVideoTarget(in.DiscType) || st.VideoSeconds <= 0) {
        return std::nullopt;
    }
    TDvdStreams streams;
    streams.Seconds = st.VideoSeconds;
    streams.VideoBytes = result.RecommendedVideoBytes;
    streams.AudioBytes = st.AudioStorage;
    const double bitsPerKilobit = st.BitsPerKilobit > 0 ? st.BitsPerKilobit : 1000;
    streams.AudioCodec = EncoderAudio(in.AudioBitRateText, in.AudioKBR, bitsPerKilobit).Codec;
    streams.SubtitleBytes = st.SubtitleStorage;
    streams.TitleSets = std::max(in.VTSCount, 1);

    TStructureCheck c;
    c.Estimate = EstimateDvdStructure(streams);
    c.Kbps = st.RecommendedBitrate;
    c.StreamBytes = static_cast<double>(static_cast<Ext>(streams.VideoBytes) + streams.AudioBytes +
                                        streams.SubtitleBytes);
    // The IFO and BUP files and the file system belong to the title-set
    // allowance; only what they take beyond it falls to multiplexing.
    const Ext files = static_cast<Ext>(c.Estimate.IfoBytes + c.Estimate.FileSystemBytes);
    c.NeededBytes = static_cast<double>(static_cast<Ext>(c.Estimate.MultiplexBytes()) +
                                        std::max<Ext>(0, files - st.VTSStorage));
    c.AllowanceBytes = result.MultiplexAllowance;
    c.AllowancePercent = static_cast<double>(static_cast<Ext>(st.MultiplexFraction) * 100);
    if (c.StreamBytes > 0) {
        c.NeededPercent =
            static_cast<double>(static_cast<Ext>(c.NeededBytes) / c.StreamBytes * 100);
        c.RaiseToPercent =
            static_cast<double>(std::ceil(static_cast<Ext>(c.NeededPercent) * 100) / 100);
    }
    c.Short = c.NeededBytes > c.AllowanceBytes;
    return c;
}

// A higher overhead lowers the rate, and the structure's share of the
// streams grows as the rate falls: the figure that covers the need at this
// rate may not at the next. Planned again at each candidate, the first one
// whose plan is no longer short is the one to name.
double CoveringOverhead(const TProjectInputs& in, const TCalcSettings& settings,
                        const TCalcState& st, double percent) {
    for (int i = 0; i < 64; ++i) {
        TCalcState again = st;
        again.MultiplexFraction = static_cast<double>(static_cast<Ext>(percent) / 100);
        const TBudgetResult r = RecalculateBudget(in, settings, again);
        const auto c = CheckPlan(in, again, r);
        if (!c || !c->Short) {
            return percent;
        }
        percent =
            std::max(c->RaiseToPercent,
                     static_cast<double>(std::round(static_cast<Ext>(percent) * 100 + 1) / 100));
    }
    return percent;
}

} // namespace

std::optional<TStructureCheck> CheckDvdStructure(const TProjectInputs& in,
                                                 const TCalcSettings& settings,
                                                 const TCalcState& st,
                                                 const TBudgetResult& result) {
    auto c = CheckPlan(in, st, result);
    if (c && c->Short) {
        c->RaiseToPercent = CoveringOverhead(in, settings, st, c->RaiseToPercent);
    }
    return c;
}

std::vector<TBudgetLine> StructureLines(const TStructureCheck& c) {
    const TDvdStructure& e = c.Estimate;
    const auto whole = [](double v) { return CeilWhole(static_cast<Ext>(v)); };
    return {BudgetLine("Navigation", "Navigation packs", e.NavigationBytes,
                       std::to_string(e.VideoObjectUnits) + " units of 0.6 s"),
            BudgetLine("Headers", "Pack and PES headers", e.HeaderBytes, "in every sector"),
            BudgetLine("Padding", "Padding", e.PaddingBytes, "packets cut short"),
            BudgetLine("IfoFiles", "IFO and BUP files", e.IfoBytes, "VMG and title sets"),
            BudgetLine("FileSystem", "File system", e.FileSystemBytes, "ISO 9660 and UDF"),
            BudgetLine("StructureNeeded", "Structure needed", whole(c.NeededBytes),
                       "multiplexing, files beyond the title-set allowance"),
            BudgetLine("Allowance", "Allowance", whole(c.AllowanceBytes), "multiplexing allowance"),
            BudgetLine("EstimatedTitles", "Titles authored", e.DiscBytes,
                       "their VOB, IFO and BUP files and the file system")};
}

std::string StructureTableText(const TStructureCheck& c, std::string_view decimal,
                               std::string_view group) {
    const auto fmt = [&](double v, std::string_view pattern) {
        return FormatNumber(v, pattern, decimal, group);
    };
    std::vector<std::vector<std::string>> cells = {{"DVD-Video structure", "Bytes",
                                                    "Sectors (2048 bytes)", "MB (10^6 bytes)",
                                                    "MiB (2^20 bytes)", ""}};
    for (const TBudgetLine& line : StructureLines(c)) {
        // Each row must keep the six cells of the heading, in the order of the alignment flags
        // given to TextColumns.
        cells.push_back({line.Label, fmt(static_cast<double>(line.Bytes), "###,###,###,##0"),
                         fmt(static_cast<double>(line.Sectors), "###,###,###,##0"),
                         fmt(line.Megabytes, "###,###,##0.00"),
                         fmt(line.Mebibytes, "###,###,##0.00"), line.Detail});
    }
    std::string text = TextColumns(cells, {false, true, true, true, true, false});
    text += "Estimated from the format for ffmpeg, dvdauthor and genisoimage: " +
            fmt(c.NeededPercent, "##0.00") + " % of the streams against " +
            fmt(c.AllowancePercent, "##0.00") + " % allowed.\n";
    const std::string warning = StructureWarningText(c, decimal, group);
    if (!warning.empty()) {
        text += warning + "\n";
    }
    return text;
}

// Returns one sentence without a line break, which StructureTableText adds itself. Megabytes are
// 10^6 bytes, and the rate is cut to whole kbit/s.
std::string StructureWarningText(const TStructureCheck& c, std::string_view decimal,
                                 std::string_view group) {
    if (!c.Short) {
        return {};
    }
    const auto mb = [&](double bytes) {
        return Fixed(bytes / 1e6, "###,###,##0.00", decimal, group);
    };
    const auto pct = [&](double percent) { return Fixed(percent, "##0.00", decimal, group); };
    return "At " + std::to_string(Trunc64(c.Kbps)) +
           " kbit/s the DVD-Video structure needs about " + mb(c.NeededBytes) + " MB (" +
           pct(c.NeededPercent) + " %); the allowance is " + mb(c.AllowanceBytes) + " MB (" +
           pct(c.AllowancePercent) + " %): raise Multiplex Overhead to " + pct(c.RaiseToPercent) +
           " % or the safety margin";
}

} // namespace vantrel
