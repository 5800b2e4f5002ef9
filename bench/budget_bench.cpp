// Cost of one recalculation: the base DVD-5 project (a dozen fit passes) and
// the longest fit the controls allow (the rate starts at the ceiling and is
// lowered all the way down).
#include <benchmark/benchmark.h>

#include "engine/budget.h"

namespace {

using namespace vantrel;

void BaseProject(benchmark::State& state) {
    TProjectInputs in;
    in.VTSCount = 1;
    in.MenuCount = 1;
    in.AudioKBR = 192;
    in.VideoTimeHours = 2;
    in.AudioTimeHours = 2;
    in.SafetyFactor = 1;
    TCalcSettings set;
    TCalcState st;
    st.Capacity = 4700000000.0;
    st.MultiplexFraction = 0.015;
    ApplySafetyFactor(in, st);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecalculateBudget(in, set, st));
    }
}
BENCHMARK(BaseProject);

void LongestFit(benchmark::State& state) {
    // One second of video next to audio that almost fills the disc: every
    // pass from the ceiling down to zero is tried.
    TProjectInputs in;
    in.VideoTimeSeconds = 1;
    in.AudioKBR = 8;
    in.AudioTimeHours = 24;
    TCalcSettings set;
    TCalcState st;
    st.Capacity = 86400.0 * 1000 + 5000000; // 5 MB beyond the audio
    st.MultiplexFraction = 0.15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecalculateBudget(in, set, st));
    }
}
BENCHMARK(LongestFit);

} // namespace

BENCHMARK_MAIN();
