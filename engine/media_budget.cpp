#include "engine/media_budget.h"

#include <algorithm>
#include <limits>

#include "engine/disc_plans.h"
#include "engine/dvd_structure.h"
#include "engine/number_text.h"
#include "engine/precision.h"

namespace vantrel {

namespace {

constexpr std::int64_t MicrosPerSecond = 1'000'000;
constexpr Ext BitsPerByte = 8;

} // namespace

std::int64_t MediaSeconds(std::span<const std::int64_t> micros) {
    constexpr std::int64_t Most = std::numeric_limits<std::int64_t>::max();
    std::int64_t total = 0;
    for (const std::int64_t m : micros) {
        const std::int64_t add = std::max<std::int64_t>(m, 0);
        total = add > Most - total ? Most : total + add;
    }
    return total / MicrosPerSecond + (total % MicrosPerSecond != 0 ? 1 : 0);
}

std::optional<std::string> ImpossibleRunningTime(std::int64_t micros, std::int64_t bytes) {
    const std::int64_t seconds = std::max<std::int64_t>(micros, 0) / MicrosPerSecond;
    const std::string said = "its running time of " + ClockText(seconds) + " cannot be right: ";
    if (micros > MaxMediaMicros)
        return said + "more than the " + std::to_string(MaxVideoHours) +
               " hours a plan's video time holds";
    if (seconds > std::max<std::int64_t>(bytes, 0) / MinMediaBytesPerSecond)
        return said + "more than its " + std::to_string(std::max<std::int64_t>(bytes, 0)) +
               " bytes can hold";
    return std::nullopt;
}

// Negative input gives 0:00:00. 90061 seconds are 25:01:01, which comes out as 24:01:01 with
// Clamped set; 24:59:59 still passes unclamped.
TVideoTime VideoTimeFields(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    TVideoTime t;
    const std::int64_t hours = seconds / 3600;
    t.Minutes = static_cast<int>(seconds % 3600 / 60);
    t.Seconds = static_cast<int>(seconds % 60);
    t.Hours = static_cast<int>(std::min<std::int64_t>(hours, MaxVideoHours));
    t.Clamped = hours > MaxVideoHours;
    return t;
}

double RawPcmSeconds(std::int64_t bytes, const TPcmLayout& layout) {
    const Ext perSecond =
        static_cast<Ext>(layout.SampleRate) * layout.Bits / BitsPerByte * layout.Channels;
    return perSecond > 0 ? static_cast<double>(std::max<std::int64_t>(bytes, 0) / perSecond) : 0;
}

TEncodedCheck CheckEncoded(const TCalcState& state, double audioKbps,
                           std::span<const TEncodedFile> files,
                           const std::optional<TDvdContext>& dvd) {
    TEncodedCheck check;
    const Ext bitsPerKilobit = state.BitsPerKilobit > 0 ? state.BitsPerKilobit : 1000;
    const Ext videoKbps = std::max(0.0, state.RecommendedBitrate);
    const Ext plannedVideo = videoKbps * bitsPerKilobit / BitsPerByte * state.VideoSeconds;
    check.PlannedStreamBytes = static_cast<double>(plannedVideo + state.AudioStorage);

    bool anyVideo = false;
    bool anyAudio = false;
    Ext elementary = 0;
    Ext program = 0;
    bool anyMenu = false;
    Ext menus = 0;
    for (const TEncodedFile& f : files) {
        TEncodedFileCheck fc;
        if (f.Seconds && *f.Seconds > 0)
            fc.DeliveredKbps =
                static_cast<double>(f.Bytes * BitsPerByte / bitsPerKilobit / *f.Seconds);
        if (f.Menu) {
            // A menu's streams are not the titles': it has no planned rate.
            anyMenu = true;
            menus += f.Bytes;
            check.Files.push_back(fc);
            continue;
        }
        anyVideo = anyVideo || f.HasVideo;
        anyAudio = anyAudio || f.HasAudio;
        check.SubtitlesCarried = check.SubtitlesCarried || (!f.Elementary && f.HasSubtitles);
        (f.Elementary ? elementary : program) += f.Bytes;

        Ext planned = 0;
        if (f.HasVideo)
            planned += videoKbps;
        if (f.HasAudio)
            planned += audioKbps;
        if (!f.Elementary)
            planned *= 1 + static_cast<Ext>(state.MultiplexFraction);
        if (planned > 0)
            fc.PlannedKbps = static_cast<double>(planned);
        if (fc.DeliveredKbps && fc.PlannedKbps)
            fc.DeviationPercent = static_cast<double>(
                (*fc.DeliveredKbps / static_cast<Ext>(*fc.PlannedKbps) - 1) * 100);
        check.Files.push_back(fc);
    }
    check.ElementaryBytes = static_cast<double>(elementary);
    check.ProgramBytes = static_cast<double>(program);
    // A kind of stream no file carries has not been encoded yet: its
    // prediction stays in the budget.
    check.KeptVideoBytes = anyVideo ? 0 : static_cast<double>(plannedVideo);
    check.KeptAudioBytes = anyAudio ? 0 : state.AudioStorage;

    const Ext bare = elementary + check.KeptVideoBytes + check.KeptAudioBytes;
    // Subpicture packets a program stream carries are its real subtitles,
    // in place of their allowance.
    const Ext subtitles = check.SubtitlesCarried ? 0 : static_cast<Ext>(state.SubtitleStorage);
    check.MenuBytes = static_cast<double>(menus);
    check.PlannedMenuBytes =
        static_cast<double>(static_cast<Ext>(state.StaticMenuStorage) + state.MotionMenuStorage);
    check.MultiplexAllowance = static_cast<double>((bare + subtitles) * state.MultiplexFraction);
    if (dvd) {
        // The bare streams multiplexed as the format does it; a program
        // stream already carries its packs. The IFO and BUP files and the
        // file system count beyond the title-set allowance.
        Ext video = check.KeptVideoBytes;
        Ext audio = check.KeptAudioBytes;
        for (const TEncodedFile& f : files) {
            if (f.Elementary) {
                (f.HasVideo ? video : audio) += f.Bytes;
            }
        }
        TDvdStreams streams;
        streams.Seconds = state.VideoSeconds;
        streams.VideoBytes = static_cast<double>(video);
        streams.AudioBytes = static_cast<double>(audio);
        streams.AudioCodec = dvd->AudioCodec;
        streams.SubtitleBytes = static_cast<double>(subtitles);
        streams.TitleSets = dvd->TitleSets;
        const TDvdStructure e = EstimateDvdStructure(streams);
        const Ext ifoAndFileSystem = static_cast<Ext>(e.IfoBytes + e.FileSystemBytes);
        check.MultiplexAllowance =
            static_cast<double>(static_cast<Ext>(bare > 0 ? e.MultiplexBytes() : 0) +
                                std::max<Ext>(0, ifoAndFileSystem - state.VTSStorage));
        check.StructureEstimated = true;
        check.EstimatedDiscBytes =
            static_cast<double>(bare + subtitles + program + menus + check.MultiplexAllowance +
                                std::min<Ext>(ifoAndFileSystem, state.VTSStorage));
    }
    check.OtherBytes = static_cast<double>(
        static_cast<Ext>(state.NonVideoStorage) - state.AudioStorage - state.SafetyReserve -
        (static_cast<Ext>(state.SubtitleStorage) - subtitles) +
        (anyMenu ? menus - static_cast<Ext>(check.PlannedMenuBytes) : 0));
    check.Usage = static_cast<double>(bare + program + check.MultiplexAllowance + check.OtherBytes);
    check.PlannedUsage =
        static_cast<double>(static_cast<Ext>(state.PredictedUsage) - state.SafetyReserve);
    if (state.Capacity > 0)
        check.UsagePercent =
            static_cast<double>(static_cast<Ext>(check.Usage) / state.Capacity * 100);
    check.Room =
        static_cast<double>(static_cast<Ext>(state.Capacity) - state.SafetyReserve - check.Usage);
    check.Fits = state.Capacity > 0 && check.Room >= 0;
    return check;
}

TEncodedCheck CheckAuthored(const TCalcState& state, double discBytes, bool dvdRomOnDisc,
                            double plannedDvdRomBytes) {
    TEncodedCheck check;
    const Ext bitsPerKilobit = state.BitsPerKilobit > 0 ? state.BitsPerKilobit : 1000;
    check.PlannedStreamBytes =
        static_cast<double>(std::max(0.0, state.RecommendedBitrate) * bitsPerKilobit / BitsPerByte *
                                state.VideoSeconds +
                            state.AudioStorage);
    check.ProgramBytes = discBytes;
    check.KeptDvdRomBytes = dvdRomOnDisc ? 0 : std::max(0.0, plannedDvdRomBytes);
    check.OtherBytes = check.KeptDvdRomBytes;
    check.Usage = static_cast<double>(static_cast<Ext>(discBytes) + check.KeptDvdRomBytes);
    check.EstimatedDiscBytes = discBytes;
    check.PlannedUsage =
        static_cast<double>(static_cast<Ext>(state.PredictedUsage) - state.SafetyReserve);
    if (state.Capacity > 0)
        check.UsagePercent =
            static_cast<double>(static_cast<Ext>(check.Usage) / state.Capacity * 100);
    check.Room =
        static_cast<double>(static_cast<Ext>(state.Capacity) - state.SafetyReserve - check.Usage);
    check.Fits = state.Capacity > 0 && check.Room >= 0;
    return check;
}

// With capacity 1000 and reserve 50, a usage of 980 leaves Room at -30 but is 98 percent, so it
// uses the reserve; 1020 is over. Exactly 100 percent still counts as using the reserve.
TEncodedVerdict EncodedVerdict(const TEncodedCheck& check) {
    if (!check.UsagePercent) {
        return TEncodedVerdict::NoCapacity;
    }
    if (check.Fits) {
        return TEncodedVerdict::Fits;
    }
    return *check.UsagePercent <= 100 ? TEncodedVerdict::UsesReserve : TEncodedVerdict::Over;
}

// The check does not store the capacity, so the caller must pass the one the check was made with.
std::string EncodedVerdictText(const TEncodedCheck& check, double capacity,
                               std::string_view decimal, std::string_view group) {
    const auto bytes = [&](Ext v) {
        return FormatNumber(static_cast<double>(v), "###,###,###,###,##0", decimal, group) +
               " bytes";
    };
    switch (EncodedVerdict(check)) {
    case TEncodedVerdict::Fits:
        return "fits with " + bytes(check.Room) + " to spare beside the safety reserve";
    case TEncodedVerdict::UsesReserve:
        return "fits, but uses " + bytes(-static_cast<Ext>(check.Room)) + " of the safety reserve";
    case TEncodedVerdict::Over:
        // Measured from the full capacity, because Room would also count the reserve as excess.
        return "over the capacity by " + bytes(static_cast<Ext>(check.Usage) - capacity);
    case TEncodedVerdict::NoCapacity:
        break;
    }
    return "- (no target capacity)";
}

} // namespace vantrel
