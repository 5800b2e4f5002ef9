#include "engine/media_budget.h"

#include <algorithm>

#include "engine/precision.h"

namespace vantrel {

namespace {

constexpr std::int64_t MicrosPerSecond = 1'000'000;
constexpr Ext BitsPerByte = 8;

} // namespace

std::int64_t MediaSeconds(std::span<const std::int64_t> micros) {
    std::int64_t total = 0;
    for (const std::int64_t m : micros)
        total += std::max<std::int64_t>(m, 0);
    return (total + MicrosPerSecond - 1) / MicrosPerSecond;
}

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

TEncodedCheck CheckEncoded(const TCalcState& state, double audioKbps,
                           std::span<const TEncodedFile> files) {
    TEncodedCheck check;
    const Ext bitsPerKilobit = state.BitsPerKilobit > 0 ? state.BitsPerKilobit : 1000;
    const Ext videoKbps = std::max(0.0, state.RecommendedBitrate);
    const Ext plannedVideo = videoKbps * bitsPerKilobit / BitsPerByte * state.VideoSeconds;
    check.PlannedStreamBytes = static_cast<double>(plannedVideo + state.AudioStorage);

    bool anyVideo = false;
    bool anyAudio = false;
    Ext elementary = 0;
    Ext program = 0;
    for (const TEncodedFile& f : files) {
        anyVideo = anyVideo || f.HasVideo;
        anyAudio = anyAudio || f.HasAudio;
        (f.Elementary ? elementary : program) += f.Bytes;

        TEncodedFileCheck fc;
        if (f.Seconds && *f.Seconds > 0)
            fc.DeliveredKbps =
                static_cast<double>(f.Bytes * BitsPerByte / bitsPerKilobit / *f.Seconds);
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
    check.MultiplexAllowance =
        static_cast<double>((bare + state.SubtitleStorage) * state.MultiplexFraction);
    check.OtherBytes = static_cast<double>(static_cast<Ext>(state.NonVideoStorage) -
                                           state.AudioStorage - state.SafetyReserve);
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

} // namespace vantrel
