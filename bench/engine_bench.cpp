// Engine costs: one recalculation (the base project and the longest fit, the
// direct fit beside the stepping loop it replaces), the VBR range, one number
// text and the result texts of a whole recalculation.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "bench/bench_project.h"
#include "engine/budget.h"
#include "engine/number_text.h"
#include "engine/precision.h"
#include "engine/result_texts.h"
#include "engine/vbr_range.h"

namespace {

using namespace vantrel;
using vantrel::bench::Project;

// Passes the stepping loop makes: from the first aligned rate it tries down
// to the rate it settles on (or to no rate at all).
double PassCount(const Project& p) {
    TCalcState st = p.State;
    const TBudgetResult r = RecalculateBudget(p.Inputs, p.Settings, st, {}, TFitMethod::Stepping);
    const Ext step = st.BitrateStep;
    const Ext first =
        AlignRate(std::min<Ext>(st.MaxVideoBitrate, static_cast<Ext>(st.VideoSpace) /
                                                        st.VideoSeconds * 8 / st.BitsPerKilobit),
                  step);
    const Ext last = r.Outcome == TBudgetOutcome::Fitted ? st.RecommendedBitrate : 0;
    return static_cast<double>((first - last) / step + (r.Outcome == TBudgetOutcome::Fitted));
}

void Recalculate(benchmark::State& state, Project (*make)(), TFitMethod method) {
    const Project p = make();
    TCalcState st = p.State;
    for (auto _ : state) {
        st = p.State;
        benchmark::DoNotOptimize(RecalculateBudget(p.Inputs, p.Settings, st, {}, method));
        benchmark::ClobberMemory();
    }
    state.counters["passes"] = PassCount(p);
    state.counters["rate"] = st.RecommendedBitrate;
}
BENCHMARK_CAPTURE(Recalculate, base / direct, vantrel::bench::BaseProject, TFitMethod::Direct);
BENCHMARK_CAPTURE(Recalculate, base / stepping, vantrel::bench::BaseProject, TFitMethod::Stepping);
BENCHMARK_CAPTURE(Recalculate, longest_fit / direct, vantrel::bench::LongestFitProject,
                  TFitMethod::Direct);
BENCHMARK_CAPTURE(Recalculate, longest_fit / stepping, vantrel::bench::LongestFitProject,
                  TFitMethod::Stepping);

void VbrRange(benchmark::State& state) {
    const Project p = vantrel::bench::BaseProject();
    TCalcState st = p.State;
    RecalculateBudget(p.Inputs, p.Settings, st);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeVbrRange(st.BitrateStep, st.VideoBitrate));
    }
}
BENCHMARK(VbrRange);

void NumberText(benchmark::State& state) {
    double v = 4695244000.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(FormatNumber(v, "#,###,###,###", ".", ","));
    }
}
BENCHMARK(NumberText);

void NumberTextDecimals(benchmark::State& state) {
    double v = 98.897957446808511;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(FormatNumber(v, "##.##", ".", ","));
    }
}
BENCHMARK(NumberTextDecimals);

// Every text, colour and hint the main window shows after one recalculation,
// built from a finished budget (the recalculation itself is excluded).
void ResultTexts(benchmark::State& state) {
    const Project p = vantrel::bench::BaseProject();
    TCalcState st = p.State;
    const TBudgetResult r = RecalculateBudget(p.Inputs, p.Settings, st);
    const TResultContext context = MakeResultContext(p.Inputs, p.Settings, ".", ",");
    for (auto _ : state) {
        TResultTexts texts;
        BuildHeaderTexts(st, texts);
        BuildStorageTexts(st, r, context, texts);
        BuildRateTexts(st, r, context, texts);
        BuildUnguardedTexts(st, r, context, texts);
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(ResultTexts);

// A whole recalculation with its texts, as the headless planner runs it.
void RecalculateWithAllTexts(benchmark::State& state) {
    const Project p = vantrel::bench::BaseProject();
    for (auto _ : state) {
        TCalcState st = p.State;
        benchmark::DoNotOptimize(RecalculateWithTexts(p.Inputs, p.Settings, st, ".", ","));
    }
}
BENCHMARK(RecalculateWithAllTexts);

} // namespace

BENCHMARK_MAIN();
