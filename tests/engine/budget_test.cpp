#include "engine/budget.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/precision.h"
#include "engine/project.h"
#include "tests/base_project.h"

namespace vantrel {
namespace {

// The inputs and state the base project leaves (DVD-5 with its defaults: one
// title set, one fixed menu, 1 % safety, 1.5 % multiplex; 2:00:00 of video
// and audio at 192 kbit/s), for budget runs on changed inputs.
struct BudgetFixture : ::testing::Test {
    TProjectInputs in;
    TCalcSettings set;
    TCalcState st;

    void SetUp() override {
        const TProjectPlan plan = PlanProject(testing::BaseProject());
        in = plan.Inputs;
        st = plan.State;
    }

    TBudgetResult Run(const TGuardedTail& tail = {}) {
        return RecalculateBudget(in, set, st, tail);
    }
};

TEST_F(BudgetFixture, BaseCaseReproducesEveryFigure) {
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(r.SubtitleStreamCount, 0);
    EXPECT_EQ(st.BitrateStep, 8);
    EXPECT_EQ(st.BitsPerKilobit, 1000);
    EXPECT_EQ(st.MaxVideoBitrate, 9608);
    EXPECT_EQ(st.AudioBytesPerSecond, 24000);
    EXPECT_EQ(st.VTSStorage, 256000);
    EXPECT_EQ(st.StaticMenuStorage, 100000);
    EXPECT_EQ(st.AudioStorage, 172800000);
    EXPECT_EQ(st.SafetyReserve, 47000000);
    EXPECT_EQ(st.NonVideoStorage, 220156000);
    EXPECT_EQ(st.VideoSpace, 4479844000.0);
    EXPECT_EQ(st.VideoSeconds, 7200);
    EXPECT_EQ(st.RecommendedBitrate, 4896);
    // Ten lowerings of 8 from the first working rate 4977.604...
    const long double first = 4479844000.0L / 7200 * 8 / 1000;
    EXPECT_EQ(st.VideoBitrate, static_cast<double>(static_cast<double>(first) - 80.0L));
    EXPECT_NEAR(st.VideoBitrate, 4897.604, 0.001);
    EXPECT_EQ(r.MultiplexAllowance, 68688000);
    EXPECT_EQ(st.PredictedUsage, 4695244000.0);
    EXPECT_EQ(r.RecommendedVideoBytes, 4406400000.0);
}

TEST_F(BudgetFixture, WordAlignAnd1024BitKilobits) {
    set.WordAlign = true;
    set.KilobitSize = 1;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(st.BitrateStep, 16);
    EXPECT_EQ(st.BitsPerKilobit, 1024);
    EXPECT_EQ(st.MaxVideoBitrate, 9600);
    EXPECT_EQ(st.RecommendedBitrate, 4768);
    EXPECT_EQ(st.PredictedUsage, 4687059040.0);
}

TEST_F(BudgetFixture, SubtitlesWithoutAStreamRaiseTheStreamCount) {
    in.SubtitleCount = 10;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.SubtitleStreamCount, 1);
    EXPECT_EQ(st.MaxVideoBitrate, 9544); // aligned down from 9544.512
    EXPECT_EQ(st.SubtitleStorage, 50000);
    EXPECT_EQ(st.RecommendedBitrate, 4896);

    // The window sets the raised count; the run it causes yields the same figures.
    const TCalcState before = st;
    in.SubtitleStreamCount = r.SubtitleStreamCount;
    const TBudgetResult again = Run();
    EXPECT_EQ(again.SubtitleStreamCount, 1);
    EXPECT_EQ(st.RecommendedBitrate, before.RecommendedBitrate);
    EXPECT_EQ(st.PredictedUsage, before.PredictedUsage);
    EXPECT_EQ(st.VideoBitrate, before.VideoBitrate);
}

TEST_F(BudgetFixture, ZeroVideoTimeGivesTheFaultState) {
    in.VideoTimeHours = 0;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::TimeFault);
    EXPECT_EQ(st.PredictedUsage, 220156000);
    EXPECT_EQ(st.PredictedUsage, st.NonVideoStorage);
    EXPECT_EQ(st.VideoBitrate, 0);
    EXPECT_EQ(st.RecommendedBitrate, 0);
    EXPECT_EQ(st.MaxVideoBitrate, 9608);
    EXPECT_EQ(r.MultiplexAllowance, 0);
    EXPECT_EQ(r.RecommendedVideoBytes, 0);
}

TEST_F(BudgetFixture, FailureInTheGuardedTailGivesTheFaultState) {
    bool ran = false;
    const TBudgetResult r = Run([&](TBudgetResult& partial) {
        ran = true;
        EXPECT_EQ(partial.Outcome, TBudgetOutcome::Fitted);
        throw std::runtime_error("display failed");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(r.Outcome, TBudgetOutcome::TimeFault);
    EXPECT_EQ(st.RecommendedBitrate, 0);
    EXPECT_EQ(st.VideoBitrate, 0);
    EXPECT_EQ(st.PredictedUsage, 220156000);
    EXPECT_EQ(st.MaxVideoBitrate, 9608); // written before the guarded section
}

TEST_F(BudgetFixture, TailIsNotRunAfterAZeroVideoTime) {
    in.VideoTimeHours = 0;
    bool ran = false;
    Run([&](TBudgetResult&) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(BudgetFixture, NoTargetRunsOnlyTheFirstSteps) {
    Run(); // leave figures of a recalculation with a target behind
    const TCalcState before = st;
    st.Capacity = 0;
    in.SubtitleCount = 10;
    set.WordAlign = true;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::NoTarget);
    EXPECT_EQ(r.SubtitleStreamCount, 0);
    EXPECT_EQ(st.BitrateStep, 16);
    for (double v : {st.NonVideoStorage, st.VTSStorage, st.AudioStorage, st.StaticMenuStorage,
                     st.SubtitleStorage, st.MotionMenuStorage}) {
        EXPECT_EQ(v, 0);
    }
    EXPECT_EQ(st.MaxVideoBitrate, before.MaxVideoBitrate);
    EXPECT_EQ(st.RecommendedBitrate, before.RecommendedBitrate);
    EXPECT_EQ(st.PredictedUsage, before.PredictedUsage);
    EXPECT_EQ(st.SafetyReserve, before.SafetyReserve);
    EXPECT_EQ(st.VideoSeconds, before.VideoSeconds);
}

TEST(Budget, FreshStateWithoutTargetSetsOnlyStepAndKilobit) {
    TCalcState st;
    const TBudgetResult r = RecalculateBudget(TProjectInputs{}, TCalcSettings{}, st);
    EXPECT_EQ(r.Outcome, TBudgetOutcome::NoTarget);
    TCalcState expected;
    expected.BitrateStep = 8;
    expected.BitsPerKilobit = 1000;
    EXPECT_EQ(std::memcmp(&st, &expected, sizeof st), 0);
}

TEST_F(BudgetFixture, CdrWithPcmAudioDoesNotFit) {
    st.Capacity = 681574400;
    in.AudioKBR = 1536;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::NoFit);
    EXPECT_EQ(st.VideoSpace, -707997344);
    EXPECT_NEAR(st.VideoBitrate, -786.66, 0.01);
    EXPECT_EQ(st.RecommendedBitrate, 0);
    EXPECT_EQ(r.MultiplexAllowance, 0);
    EXPECT_EQ(st.PredictedUsage, 1389571744);
    EXPECT_EQ(st.PredictedUsage, st.NonVideoStorage);
    EXPECT_EQ(r.RecommendedVideoBytes, 0);
}

// The fit total counts the fixed menus and the DVD-ROM data, so the rate it
// recommends never predicts more than the disc holds.
TEST_F(BudgetFixture, DvdRomDataIsPartOfTheFit) {
    in.DVDRomData = 500;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(st.NonVideoStorage, 744444000);
    EXPECT_EQ(st.RecommendedBitrate, 4320);
    EXPECT_EQ(st.PredictedUsage, 4693356000.0);
    EXPECT_LE(st.PredictedUsage - st.SafetyReserve, st.Capacity);
    EXPECT_NEAR((st.PredictedUsage - st.SafetyReserve) / st.Capacity * 100, 98.86, 0.005);
}

// When the multiplex allowance on the audio alone cannot be absorbed, the fit
// stops at a rate of 0 instead of recommending a negative rate.
TEST_F(BudgetFixture, FitThatReachesZeroIsNoFit) {
    in.VideoTimeHours = 1;
    in.AudioTimeHours = 6;
    in.AudioTimeMinutes = 30;
    in.AudioKBR = 1536;
    st.MultiplexFraction = 0.15;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::NoFit);
    EXPECT_EQ(st.RecommendedBitrate, 0);
    EXPECT_EQ(r.MultiplexAllowance, 0);
    EXPECT_EQ(st.PredictedUsage, st.NonVideoStorage);
    EXPECT_EQ(r.RecommendedVideoBytes, 0);
    EXPECT_GT(st.VideoBitrate, 0); // the last working rate, below one step
    EXPECT_LT(st.VideoBitrate, 8);
}

TEST_F(BudgetFixture, ShortVideoStartsAtTheCeiling) {
    in.VideoTimeHours = 0;
    in.VideoTimeMinutes = 10;
    const TBudgetResult r = Run();
    EXPECT_EQ(r.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(st.VideoBitrate, 9608);
    EXPECT_EQ(st.RecommendedBitrate, 9608);
}

// Typed values far beyond the limits (before the box is left) must give a
// defined outcome, never an exception or an overflow.
TEST(Budget, ValuesFarBeyondTheLimitsGiveADefinedOutcome) {
    TProjectInputs in;
    in.VideoTimeSeconds = 1;
    TCalcState st;
    st.Capacity = 4700000000.0;

    in.DVDRomData = 1e12; // megabytes: the working rate is far below zero
    EXPECT_EQ(RecalculateBudget(in, TCalcSettings{}, st).Outcome, TBudgetOutcome::NoFit);

    in.DVDRomData = 1e16; // beyond 2^63 bytes: too large to count
    const TBudgetResult huge = RecalculateBudget(in, TCalcSettings{}, st);
    EXPECT_EQ(huge.Outcome, TBudgetOutcome::TimeFault);
    EXPECT_TRUE(huge.StorageOverflow);

    in.DVDRomData = 0;
    in.AudioKBR = 1e30; // the ceiling no longer fits a 64-bit whole number
    EXPECT_EQ(RecalculateBudget(in, TCalcSettings{}, st).Outcome, TBudgetOutcome::TimeFault);
}

TEST(Budget, AlignmentTruncatesTowardZero) {
    EXPECT_EQ(AlignRate(5003.7L, 16), 4992);
    EXPECT_EQ(AlignRate(5003.7L, 8), 5000);
    EXPECT_EQ(AlignRate(0.5L, 8), 0);
    EXPECT_EQ(AlignRate(-786.66L, 8), -784);
    EXPECT_EQ(Low32(4294967296LL + 5), 5);
    EXPECT_EQ(Low32(4294967295LL), -1);
    EXPECT_THROW(Trunc64(1e19L), std::overflow_error);
}

// CeilWhole takes its short way below 2^53 only: past it, and for what has
// no whole counterpart, it is Trunc64 of the ceiling.
TEST(Budget, CeilWholeIsTheCeilingTruncated) {
    for (const Ext v : {0.0L, 0.25L, -0.25L, 2047.0001L, -7.5L, 9007199254740991.5L,
                        9007199254740993.0L, -9007199254740993.0L, 9.2e18L}) {
        EXPECT_EQ(CeilWhole(v), Trunc64(std::ceil(v))) << static_cast<double>(v);
    }
    EXPECT_THROW(CeilWhole(1e19L), std::overflow_error);
    EXPECT_THROW(CeilWhole(std::numeric_limits<Ext>::quiet_NaN()), std::overflow_error);
}

TEST(SafetyFactor, FractionIsComputedFromTheControlValue) {
    TProjectInputs in;
    TCalcState st;
    in.SafetyFactor = 1.35;
    ApplySafetyFactor(in, st);
    // 1.35 / 100 in extended precision, then rounded: one bit above 0.0135.
    EXPECT_EQ(st.SafetyFraction, 0.013500000000000002);
    in.SafetyFactor = 0;
    ApplySafetyFactor(in, st);
    EXPECT_EQ(st.SafetyFraction, 0);
}

struct SlideCase {
    int count;
    int duration;
    bool fromCount;
    int shownDuration;
    double storage;
};

class SlideRules : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideRules, InterlocksAndStorage) {
    const SlideCase c = GetParam();
    TProjectInputs in;
    in.SlideCount = c.count;
    in.SlideDuration = c.duration;
    TCalcState st;
    st.SlideStorage = 123; // always rewritten
    EXPECT_EQ(UpdateSlideStorage(in, TCalcSettings{}, st, c.fromCount), c.shownDuration);
    EXPECT_EQ(st.SlideStorage, c.storage);
}

INSTANTIATE_TEST_SUITE_P(
    Budget, SlideRules,
    ::testing::Values(SlideCase{10, 5, false, 5, 1204800}, SlideCase{10, 255, false, 255, 1028960},
                      SlideCase{10, 1, false, 1, 1040960}, SlideCase{10, 254, false, 254, 11403840},
                      SlideCase{0, 9, true, 0, 0}, // count set to 0
                      SlideCase{3, 0, true, 1, 312288}, SlideCase{3, 0, false, 1, 312288},
                      SlideCase{0, 7, false, 7, 0})); // typed while 0

} // namespace
} // namespace vantrel
