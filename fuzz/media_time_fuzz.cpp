// The arithmetic on media running times, as the probe hands them over: any
// running time and size a container can claim. A time the file cannot have
// is refused with a reason; every other one is added without overflow into
// a video time within the fields' limits, planned, and checked as encoded
// files, with finite figures and texts in their forms.
//
// Input: lines of text. The first is "TARGET AUDIO_KBPS" (the plan), each
// other "MICROS BYTES FLAGS" (one file; FLAGS holds v for video, a for
// audio, e for a bare stream). Numbers are any 64-bit integers; a negative
// size counts as none.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media_budget.h"
#include "engine/project.h"
#include "engine/shown_name.h"
#include "fuzz/fuzz_check.h"
#include "planner/media.h"
#include "probe/media_probe.h"

using namespace vantrel;

namespace {

std::int64_t Number(std::string_view& line) {
    while (!line.empty() && line.front() == ' ')
        line.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), n);
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    return ec == std::errc() ? n : 0;
}

probe::TMediaInfo File(std::string_view line) {
    probe::TMediaInfo f;
    f.DurationMicros = Number(line);
    // A size is the file system's: never negative.
    f.Size = std::max<std::int64_t>(Number(line), 0);
    if (f.DurationMicros > 0)
        f.Duration = static_cast<double>(f.DurationMicros) / 1e6;
    const bool video = line.find('v') != std::string_view::npos;
    const bool audio = line.find('a') != std::string_view::npos;
    if (video)
        f.Streams.push_back({probe::TStreamKind::Video, "mpeg2video", 0, 0});
    if (audio || !video)
        f.Streams.push_back({probe::TStreamKind::Audio, "ac3", 2, 192000});
    f.Elementary = line.find('e') != std::string_view::npos && f.Streams.size() == 1;
    return f;
}

// The sum as MediaSeconds must give it, in a wider integer.
std::int64_t ExpectedSeconds(const std::vector<std::int64_t>& micros) {
    constexpr __int128 Most = std::numeric_limits<std::int64_t>::max();
    __int128 total = 0;
    for (const std::int64_t m : micros)
        total += m > 0 ? m : 0;
    if (total > Most)
        total = Most;
    return static_cast<std::int64_t>((total + 999'999) / 1'000'000);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::string_view head = line;
    const std::int64_t target = Number(head);
    const std::int64_t audio = Number(head);

    std::vector<probe::TMediaInfo> accepted;
    std::vector<std::int64_t> all;
    while (std::getline(in, line)) {
        const probe::TMediaInfo f = File(line);
        all.push_back(f.DurationMicros);
        const auto why = ImpossibleRunningTime(f.DurationMicros, f.Size);
        if (why) {
            FUZZ_CHECK(why->rfind("its running time of ", 0) == 0 && PlainName(*why),
                       "%lld us, %lld bytes: \"%s\"", static_cast<long long>(f.DurationMicros),
                       static_cast<long long>(f.Size), why->c_str());
            continue;
        }
        if (f.Duration) {
            FUZZ_CHECK(f.DurationMicros <= MaxMediaMicros &&
                           f.DurationMicros / 1'000'000 <= f.Size / MinMediaBytesPerSecond,
                       "%lld us in %lld bytes was believed",
                       static_cast<long long>(f.DurationMicros), static_cast<long long>(f.Size));
            accepted.push_back(f);
        }
    }

    // Any times at all, as a drop hands them over: no overflow, the sum rounded up.
    const std::int64_t seconds = MediaSeconds(all);
    FUZZ_CHECK(seconds == ExpectedSeconds(all), "sum %lld, expected %lld",
               static_cast<long long>(seconds), static_cast<long long>(ExpectedSeconds(all)));
    const TVideoTime fields = VideoTimeFields(seconds);
    FUZZ_CHECK(fields.Hours >= 0 && fields.Hours <= MaxVideoHours && fields.Minutes >= 0 &&
                   fields.Minutes < 60 && fields.Seconds >= 0 && fields.Seconds < 60,
               "%lld s in the fields as %d:%d:%d", static_cast<long long>(seconds), fields.Hours,
               fields.Minutes, fields.Seconds);
    if (accepted.empty())
        return 0;

    // The believed times, as --media takes them: a video time, never an error.
    plan::TNotices notices;
    THms time;
    try {
        time = plan::MediaVideoTime("--media", accepted, notices);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, "%zu believed files gave \"%s\"", accepted.size(), e.what());
    }
    FUZZ_CHECK(time.Hours >= 0 && time.Hours <= MaxVideoHours && time.Minutes < 60 &&
                   time.Seconds < 60,
               "video time %d:%d:%d", time.Hours, time.Minutes, time.Seconds);
    for (const probe::TMediaInfo& f : accepted) {
        const std::string shown = plan::RunningTimeText(*f.Duration);
        FUZZ_CHECK(shown.find('-') == std::string::npos && shown.size() < 24, "%s", shown.c_str());
    }

    // Planned and checked as encoded files.
    TProject project;
    project.Target = static_cast<int>(static_cast<std::uint64_t>(target) % 45);
    project.AudioRate = static_cast<double>(static_cast<std::uint64_t>(audio) % 1537);
    project.VideoTime = time;
    const TProjectPlan p = PlanProject(project);
    std::vector<TEncodedFile> encoded;
    try {
        encoded = plan::EncodedFiles(accepted);
    } catch (const plan::TUsageError&) {
        long double total = 0;
        for (const probe::TMediaInfo& f : accepted)
            total += static_cast<long double>(f.Size);
        FUZZ_CHECK(total > MaxEncodedBytes, "%Lg bytes refused", total);
        return 0;
    }
    std::optional<TDvdContext> dvd;
    if (DvdVideoTarget(p.Inputs.DiscType))
        dvd = TDvdContext{TAudioCodec::Ac3, std::max(p.Inputs.VTSCount, 1)};
    const TEncodedCheck check = CheckEncoded(p.State, p.Inputs.AudioKBR, encoded, dvd);
    for (const double v : {check.Usage, check.Room, check.MultiplexAllowance,
                           check.EstimatedDiscBytes, check.PlannedStreamBytes})
        FUZZ_CHECK(std::isfinite(v), "a figure of the check is %g", v);
    for (const TEncodedFileCheck& fc : check.Files) {
        if (fc.DeliveredKbps)
            FUZZ_CHECK(std::isfinite(*fc.DeliveredKbps) && *fc.DeliveredKbps >= 0,
                       "delivered %g kbit/s", *fc.DeliveredKbps);
        if (fc.DeviationPercent)
            FUZZ_CHECK(std::isfinite(*fc.DeviationPercent), "deviation %g %%",
                       *fc.DeviationPercent);
    }
    const std::string verdict = EncodedVerdictText(check, p.State.Capacity, ".", ",");
    FUZZ_CHECK(!verdict.empty() && verdict.find("nan") == std::string::npos &&
                   verdict.find("inf") == std::string::npos,
               "verdict \"%s\"", verdict.c_str());
    return 0;
}
