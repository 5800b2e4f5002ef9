// The disc planner at its largest: 99 titles of 8 audio tracks each (AC-3
// and MPEG audio, so each title set's estimate counts two codecs), in one
// title set or 99; planned, and planned again once half the titles are
// encoded (which plans the disc twice: with and without the measured sizes).
#include <benchmark/benchmark.h>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/disc_plan.h"

namespace {

using namespace vantrel;

TDiscProject LargestDisc(int titleSets, bool halfEncoded) {
    TDiscProject p = NewDiscProject(Dvd9, 0, TCalcSettings{});
    p.TitleSets.assign(static_cast<std::size_t>(titleSets), {});
    for (int i = 0; i < DvdMaxTitles; ++i) {
        TDiscTitle t;
        t.Seconds = 30 + i;
        for (int a = 0; a < DvdMaxAudioStreams; ++a) {
            TDiscAudio track;
            track.Codec = a % 2 == 0 ? TAudioCodec::Ac3 : TAudioCodec::MpegAudio;
            track.Kbps = 192;
            t.Audio.push_back(track);
        }
        t.Subtitles = {{"en", 40, {}}};
        p.TitleSets[static_cast<std::size_t>(i % titleSets)].Titles.push_back(std::move(t));
    }
    p.Menus = {TDiscMenu{}};
    if (halfEncoded) {
        const TDiscPlan plan = PlanDisc(p);
        for (int i = 0; i < DvdMaxTitles; i += 2) {
            const auto s = static_cast<std::size_t>(i % titleSets);
            const auto t = static_cast<std::size_t>(i / titleSets);
            p.TitleSets[s].Titles[t].EncodedVideoBytes =
                plan.TitleSets[s].Titles[t].VideoBytes * 1.02;
        }
    }
    return p;
}

void PlanLargestDisc(benchmark::State& state) {
    const TDiscProject p = LargestDisc(static_cast<int>(state.range(0)), state.range(1) != 0);
    TDiscPlan plan;
    for (auto _ : state) {
        plan = PlanDisc(p);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["fits"] = plan.Verdict == TDiscVerdict::Fits;
    state.counters["free_bytes"] = plan.FreeBytes;
    state.counters["last_rate"] = plan.TitleSets.back().Titles.back().Kbps;
}
BENCHMARK(PlanLargestDisc)
    ->ArgNames({"title_sets", "replan"})
    ->Args({1, 0})
    ->Args({99, 0})
    ->Args({1, 1})
    ->Args({99, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
