#include "engine/fine_tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vantrel {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr std::int64_t Limit = 9007199254740992; // RateLimit as a whole number

// Two hours of video counted in kilobits of 1000 bits, step 8.
class FineTuneTest : public ::testing::Test {
protected:
    FineTuneTest() {
        state.VideoSeconds = 7200;
        state.BitsPerKilobit = 1000;
        state.BitrateStep = 8;
        state.MaxVideoBitrate = 9608;
    }
    TCalcState state;
};

TEST(QuantiseRateTest, DisplayedRateMovesInStepsOfEight) {
    const struct {
        double Rate;
        std::int64_t Expected;
    } cases[] = {
        {5123, 5120},
        {5124, 5120},
        {5127, 5120},
        {5128, 5128},
        {7, 0},
        {0, 0},
        // Toward zero for a typed negative rate.
        {-7, 0},
        {-9, -8},
        // Rates with no whole counterpart are clamped instead of failing.
        {1e300, Limit},
        {-Inf, -Limit},
        {NaN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rate));
        EXPECT_EQ(QuantiseRate(c.Rate), c.Expected);
    }
}

TEST_F(FineTuneTest, VideoBytesAtRate) {
    EXPECT_EQ(VideoBytesAtRate(state, 5000), 4500000000.0);
    EXPECT_EQ(VideoBytesAtRate(state, 4944), 4449600000.0);
    state.BitsPerKilobit = 1024;
    EXPECT_EQ(VideoBytesAtRate(state, 5000), 4608000000.0);
    state.VideoSeconds = 0;
    EXPECT_EQ(VideoBytesAtRate(state, 5000), 0);
}

TEST_F(FineTuneTest, RateForVideoBytesAlignsDownToTheStep) {
    const struct {
        double Bytes;
        double Step;
        std::int64_t Expected;
    } cases[] = {
        {4500000000, 8, 5000},
        {4500000000, 16, 4992},
        {4400000000, 8, 4888}, // r = 4888.89
        {4400000000, 16, 4880},
        // Above the ceiling: the ceiling, aligned down to the step.
        {9e9, 8, 9608},
        {9e9, 16, 9600},
        {Inf, 8, 9608},
        // No lower bound: the window raises a negative rate itself.
        {-4500000000, 8, -5000},
        {-1e300, 16, -Limit},
        {NaN, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bytes) + " step " + std::to_string(c.Step));
        state.BitrateStep = c.Step;
        EXPECT_EQ(RateForVideoBytes(state, c.Bytes), c.Expected);
    }
}

TEST_F(FineTuneTest, RateForVideoBytesWithoutVideoTimeIsZero) {
    state.VideoSeconds = 0;
    EXPECT_EQ(RateForVideoBytes(state, 4500000000), 0);
    EXPECT_EQ(RateForVideoBytes(state, -1), 0);
    EXPECT_EQ(RateForVideoBytes(state, 0), 0);
    // Before the first recalculation the counting units are still 0 as well.
    TCalcState fresh;
    fresh.VideoSeconds = 7200;
    EXPECT_EQ(RateForVideoBytes(fresh, 4500000000), 0);
}

TEST(RateColourTest, RedBelow1500) {
    EXPECT_EQ(RateColour(1499), TColour::Red);
    EXPECT_EQ(RateColour(1499.9), TColour::Red);
    EXPECT_EQ(RateColour(1500), TColour::Black);
    EXPECT_EQ(RateColour(0), TColour::Red);
}

class StorageColourTest : public FineTuneTest {
protected:
    StorageColourTest() {
        state.VideoSpace = 4451115328;
        state.SafetyReserve = 47000000;
        state.AudioStorage = 201600000;
        state.MultiplexFraction = 0.015;
    }
};

TEST_F(StorageColourTest, RateToStorageUsesBareVideoBytes) {
    EXPECT_EQ(StorageColour(state, VideoBytesAtRate(state, 4944)), TColour::Black);
    EXPECT_EQ(StorageColour(state, VideoBytesAtRate(state, 4952)), TColour::Yellow);
    EXPECT_EQ(StorageColour(state, VideoBytesAtRate(state, 5000)), TColour::Red);
}

TEST_F(StorageColourTest, StorageToRateAddsTheMultiplexTerm) {
    EXPECT_EQ(4382000000 + MultiplexTerm(state, 4382000000), 4450754000.0);
    EXPECT_EQ(4400000000 + MultiplexTerm(state, 4400000000), 4469024000.0);
    EXPECT_EQ(4449600000 + MultiplexTerm(state, 4449600000), 4519368000.0);

    EXPECT_EQ(EnteredBytesColour(state, 4382000000), TColour::Black);
    EXPECT_EQ(EnteredBytesColour(state, 4400000000), TColour::Yellow);
    // The bytes of rate 4944 are black when reached from the rate, red when typed.
    EXPECT_EQ(EnteredBytesColour(state, 4449600000), TColour::Red);
    EXPECT_EQ(StorageColour(state, 4449600000), TColour::Black);
}

TEST_F(StorageColourTest, BandEdgesBelongToTheLowerBand) {
    EXPECT_EQ(StorageColour(state, 4451115328), TColour::Black);
    EXPECT_EQ(StorageColour(state, 4451115329), TColour::Yellow);
    EXPECT_EQ(StorageColour(state, 4498115328), TColour::Yellow);
    EXPECT_EQ(StorageColour(state, 4498115329), TColour::Red);

    state.SafetyReserve = 0;
    EXPECT_EQ(StorageColour(state, 4451115328), TColour::Black);
    EXPECT_EQ(StorageColour(state, 4451115329), TColour::Red);
}

// A DVD-5 project with one title set, some fixed menus and two hours of
// 224 kbit/s audio.
class TunerUsageTest : public FineTuneTest {
protected:
    TunerUsageTest() {
        state.Capacity = 4700000000;
        state.VTSStorage = 153600;
        state.StaticMenuStorage = 131072;
        state.AudioStorage = 201600000;
        state.MultiplexFraction = 0.015;
    }
};

TEST_F(TunerUsageTest, UsageFreeBytesAndPercentage) {
    const TTunerUsage fits = ComputeTunerUsage(state, 4500, 0);
    EXPECT_EQ(MultiplexTerm(state, 4050000000), 63774000.0);
    EXPECT_EQ(fits.Usage, 4315658672.0);
    EXPECT_EQ(fits.FreeBytes, 384341328.0);
    EXPECT_NEAR(fits.Percentage, 91.82252493617021, 1e-12);

    const TTunerUsage over = ComputeTunerUsage(state, 5000, 0);
    EXPECT_EQ(MultiplexTerm(state, 4500000000), 70524000.0);
    EXPECT_EQ(over.Usage, 4772408672.0);
    EXPECT_EQ(over.FreeBytes, -72408672.0);
    EXPECT_NEAR(over.Percentage, 101.5406100425532, 1e-12);
}

TEST_F(TunerUsageTest, CountsDvdRomDataAndEveryAllowanceButTheReserve) {
    state.MotionMenuStorage = 1000;
    state.SubtitleStorage = 200;
    state.SlideStorage = 30;
    state.SafetyReserve = 47000000; // not part of the usage
    const TTunerUsage u = ComputeTunerUsage(state, 4500, 500);
    EXPECT_EQ(u.Usage, 4315658672.0 + 524288000 + 1230);
    EXPECT_EQ(u.FreeBytes, 384341328.0 - 524288000 - 1230);
}

TEST_F(TunerUsageTest, PercentageWithoutTargetIsZero) {
    for (double capacity : {0.0, -1.0}) {
        state.Capacity = capacity;
        const TTunerUsage u = ComputeTunerUsage(state, 4500, 0);
        EXPECT_EQ(u.Percentage, 0);
        EXPECT_EQ(u.Usage, 4315658672.0);
        EXPECT_EQ(u.FreeBytes, capacity - 4315658672.0);
    }
}

TEST_F(TunerUsageTest, ClampedTypedRateGivesFiniteFigures) {
    const TTunerUsage u = ComputeTunerUsage(state, static_cast<double>(QuantiseRate(1e300)), 0);
    EXPECT_TRUE(std::isfinite(u.Usage));
    EXPECT_TRUE(std::isfinite(u.FreeBytes));
    EXPECT_TRUE(std::isfinite(u.Percentage));
}

TEST_F(FineTuneTest, VbrRangeCapsTheMaximumOnly) {
    const struct {
        double Rate;
        std::int64_t Minimum;
        std::int64_t Maximum;
        TColour MinimumColour;
    } cases[] = {
        {8000, 4000, 8800, TColour::Lime},
        {9800, 4896, 9608, TColour::Lime}, // 10776 capped
        {1000, 1000, 4000, TColour::Red},
        {1499.9, 1499, 5992, TColour::Red}, // the lowest band keeps the fraction
        {1500, 1500, 6000, TColour::Lime},
        // Outside every band (only a typed rate gets there).
        {9808, 0, 0, TColour::Red},
        {-8, 0, 0, TColour::Red},
        {1e300, 0, 0, TColour::Red},
        {NaN, 0, 0, TColour::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rate));
        const TTunerVbrRange r = ComputeTunerVbrRange(state, c.Rate);
        EXPECT_EQ(r.Minimum, c.Minimum);
        EXPECT_EQ(r.Maximum, c.Maximum);
        EXPECT_EQ(r.MinimumColour, c.MinimumColour);
    }
}

} // namespace
} // namespace vantrel
