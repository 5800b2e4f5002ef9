#include "engine/fine_tune.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/catalogues.h"
#include "engine/project.h"

namespace vantrel {
namespace {

// NaN and the infinities have no whole-number counterpart, and converting them straight to an
// integer is undefined behaviour in C++. The tests expect 0 for NaN and a limit for the
// infinities.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// This is 2^53, up to which a double holds every whole number exactly. It is a multiple of both 8
// and 16, so aligning a clamped rate to either step leaves it unchanged.
constexpr std::int64_t Limit = 9007199254740992; // RateLimit as a whole number

// Two hours of video counted in kilobits of 1000 bits, step 8.
class FineTuneTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so a test may change the state without
    // affecting the next one. With these values one kbit/s costs 1000 / 8 x 7200 = 900,000 bytes,
    // the factor behind the byte counts below.
    FineTuneTest() {
        state.VideoSeconds = 7200;
        state.BitsPerKilobit = 1000;
        state.BitrateStep = 8;
        state.MaxVideoBitrate = 9608;
    }
    TCalcState state;
};

// The expected values are the rate divided by 8, stripped of its fraction and multiplied back:
// 5127 / 8 = 640.9, so 640 x 8 = 5120. A floor would turn -9 into -16 instead of -8.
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
    // The larger unit scales the same rate to 5000 x 1024 / 8 x 7200 = 4,608,000,000 bytes. It
    // stays in force for the check without video time below.
    state.BitsPerKilobit = 1024;
    EXPECT_EQ(VideoBytesAtRate(state, 5000), 4608000000.0);
    state.VideoSeconds = 0;
    EXPECT_EQ(VideoBytesAtRate(state, 5000), 0);
}

// The rate is bytes x 8 / (seconds x bits per kilobit), then aligned: 4,500,000,000 bytes give
// exactly 5000, which step 16 lowers to 312 x 16 = 4992. Unlike in QuantiseRate, the step comes
// from the state, so each row sets it.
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

// No video time would make the divisor zero, so the rate is a plain 0 whatever the sign of the
// size.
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

// The limit itself is black. The comparison sees the fraction, so 1499.9 must not be rounded to
// 1500 before it is coloured.
TEST(RateColourTest, RedBelow1500) {
    EXPECT_EQ(RateColour(1499), TColour::Red);
    EXPECT_EQ(RateColour(1499.9), TColour::Red);
    EXPECT_EQ(RateColour(1500), TColour::Black);
    EXPECT_EQ(RateColour(0), TColour::Red);
}

class StorageColourTest : public FineTuneTest {
protected:
    // These values fix the bands: black up to the video space of 4,451,115,328 bytes, yellow up to
    // that plus the reserve, 4,498,115,328, and red beyond. The audio bytes enter through the
    // multiplex term.
    StorageColourTest() {
        state.VideoSpace = 4451115328;
        state.SafetyReserve = 47000000;
        state.AudioStorage = 201600000;
        state.MultiplexFraction = 0.015;
    }
};

// Bytes reached from a rate and bytes typed are coloured alike: with their
// multiplex term, as the usage counts them.
TEST_F(StorageColourTest, BytesCarryTheirMultiplexTermFromEitherSide) {
    const struct {
        double Bytes;
        double Quantity;
        TColour Colour;
    } cases[] = {
        {4382000000, 4450754000, TColour::Black},
        {4400000000, 4469024000, TColour::Yellow},
        {4449600000, 4519368000, TColour::Red}, // the bytes of 4944 kbit/s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Bytes));
        EXPECT_EQ(c.Bytes + MultiplexTerm(state, c.Bytes), c.Quantity);
        EXPECT_EQ(StorageColour(state, c.Bytes), c.Colour);
    }
    EXPECT_EQ(VideoBytesAtRate(state, 4944), 4449600000.0);
}

TEST_F(StorageColourTest, BandEdgesBelongToTheLowerBand) {
    state.MultiplexFraction = 0; // the quantity is the bytes themselves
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

// Usage adds video, audio, their multiplex term and the fixed allowances: 4,050,000,000 +
// 201,600,000 + 63,774,000 + 153,600 + 131,072. Past the target the free bytes turn negative and
// the percentage exceeds 100; neither is cut off.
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

// DVD-ROM data counts in units of 1,048,576 bytes, so 500 adds 524,288,000. Menu, subtitle and
// slide bytes are added as they are, 1000 + 200 + 30 = 1230, without raising the multiplex term.
TEST_F(TunerUsageTest, CountsDvdRomDataAndEveryAllowanceButTheReserve) {
    state.MotionMenuStorage = 1000;
    state.SubtitleStorage = 200;
    state.SlideStorage = 30;
    state.SafetyReserve = 47000000; // not part of the usage
    const TTunerUsage u = ComputeTunerUsage(state, 4500, 500);
    EXPECT_EQ(u.Usage, 4315658672.0 + 524288000 + 1230);
    EXPECT_EQ(u.FreeBytes, 384341328.0 - 524288000 - 1230);
}

// A zero or negative capacity gives 0 % instead of a division by zero or a negative share. Usage
// does not depend on the capacity, and the free bytes are still measured from it as it stands.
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

// The rate picks a band with its own factors: at 8000 the range is 0.5 to 1.1 times the rate, at
// 1000 it is 1 to 4 times. The maximum is aligned to the step, 4 x 1499.9 = 5999.6 becoming 5992,
// while the lowest band's minimum merely drops its fraction.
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

// The base project as the last recalculation leaves it: DVD-5, one title
// set, one fixed menu, two hours of video and of 192 kbit/s audio, 1 % safety,
// 1.5 % multiplex, byte alignment, 1000-bit kilobits.
class TunerFiguresTest : public ::testing::Test {
protected:
    // Nothing recomputes these fields here, so they must agree: the capacity less the reserve,
    // 356,000 for title set and menu and 172,800,000 of audio leaves the video space of
    // 4,479,844,000. Red therefore starts above 4,526,844,000 bytes.
    TunerFiguresTest() {
        state.Capacity = 4700000000;
        state.VTSStorage = 256000;
        state.StaticMenuStorage = 100000;
        state.AudioStorage = 172800000;
        state.VideoSeconds = 7200;
        state.VideoSpace = 4479844000;
        state.SafetyReserve = 47000000;
        state.VideoBitrate = 4897.604444444444;
        state.RecommendedBitrate = 4896;
        state.MaxVideoBitrate = 9608;
        state.BitrateStep = 8;
        state.BitsPerKilobit = 1000;
        state.MultiplexFraction = 0.015;
    }
    // Leaves the other request fields at their defaults. Tests that need separators, DVD-ROM data
    // or a given size colour fill in a TTunerRequest themselves.
    TTunerFigures Run(TTunerSource source, double value = 0) const {
        TTunerRequest request;
        request.Source = source;
        request.Value = value;
        return ComputeTunerFigures(state, request);
    }
    TCalcState state;
};

TEST_F(TunerFiguresTest, ShowStartsFromTheWorkingRate) {
    const TTunerFigures f = Run(TTunerSource::Show);
    EXPECT_EQ(f.RateMaximum, 9608);
    // The working rate 4897.6 is shown rounded; the displayed rate is the
    // multiple of 8 below it, which is the recommended rate.
    EXPECT_EQ(f.RateBox, 4898);
    EXPECT_EQ(f.ConstantRate, 4896);
    EXPECT_EQ(f.GaugePosition, 4898);
    // The bytes follow the displayed rate, 4896 x 900,000, and not the 4898 in the box.
    EXPECT_EQ(f.TunerVideoBytes, 4406400000.0);
    EXPECT_EQ(f.VideoBytes, 4406400000.0);
    EXPECT_EQ(f.VideoKBytes, 4303125);
    EXPECT_EQ(f.VideoMBytes, 4202); // 4202.27
    EXPECT_EQ(f.RateColour, TColour::Black);
    EXPECT_EQ(f.StorageColour, TColour::Black);
    // (4,406,400,000 + 172,800,000) x 1.015 + 356,000.
    EXPECT_EQ(f.Usage.Usage, 4648244000.0);
    EXPECT_EQ(f.Usage.FreeBytes, 51756000.0);
    EXPECT_EQ(f.Title, "Usage: (98.90%) = 4,648,244,000 bytes with 51,756,000 free.");
    EXPECT_EQ(f.Vbr.Minimum, 2936);
    EXPECT_EQ(f.Vbr.Maximum, 8568);
    EXPECT_EQ(f.Vbr.MinimumColour, TColour::Lime);
}

// The working rate is rounded and held within 0 to 9608 first, and the displayed rate is made from
// the result. So 9700 ends as 9608, not as 9696, its own multiple of 8.
TEST_F(TunerFiguresTest, ShowKeepsTheRateInsideTheBox) {
    const struct {
        double Working;
        double Box;
    } cases[] = {
        {4897.5, 4898}, // halves away from zero
        {4897.49, 4897},
        {9700, 9608},
        {-3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Working));
        state.VideoBitrate = c.Working;
        const TTunerFigures f = Run(TTunerSource::Show);
        EXPECT_EQ(f.RateBox, c.Box);
        EXPECT_EQ(f.ConstantRate, QuantiseRate(c.Box));
    }
}

TEST_F(TunerFiguresTest, RateStepsColourTheBytesWithTheirMultiplexTerm) {
    const struct {
        double Rate;
        TColour Sizes;
        const char* Title;
    } cases[] = {
        {4896, TColour::Black, "Usage: (98.90%) = 4,648,244,000 bytes with 51,756,000 free."},
        // Less free than the 47,000,000 of the reserve: inside it.
        {4904, TColour::Yellow,
         "Usage: (99.05%) = 4,655,552,000 bytes with 44,448,000 free. Using Reserve!"},
        {4952, TColour::Yellow,
         "Usage: (99.99%) = 4,699,400,000 bytes with 600,000 free. Using Reserve!"},
        // Over the capacity: beyond the reserve.
        {4960, TColour::Red, "Usage: (100.14%) = 4,706,708,000 bytes with -6,708,000 free."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Rate));
        const TTunerFigures f = Run(TTunerSource::Rate, c.Rate);
        EXPECT_EQ(f.StorageColour, c.Sizes);
        EXPECT_EQ(f.Title, c.Title);
    }
}

// DVD-5, two hours of video with 448 kbit/s audio typed, three fixed menus
// and 300 MB of DVD-ROM data, as the last recalculation leaves it.
TCalcState MenusAndDataProject(double multiplexOverhead) {
    TProject p;
    p.Target = Dvd5;
    p.AudioRate = 448;
    p.VideoTime = THms{2, 0, 0};
    p.MenuCount = 3;
    p.DVDRomData = 300;
    p.Settings.MultiplexOverhead = multiplexOverhead;
    return PlanProject(p).State;
}

TTunerFigures TuneTo(const TCalcState& state, TTunerSource source, double value) {
    TTunerRequest request;
    request.Source = source;
    request.Value = value;
    request.DVDRomData = 300;
    return ComputeTunerFigures(state, request);
}

TEST(TunerColoursTest, ColourTitleAndFreeBytesAgreeAtEveryStep) {
    const struct {
        double Multiplex;
        double Rate;
        const char* Percent;
        TColour Sizes;
    } cases[] = {
        {1.5, 4296, "(98.91%)", TColour::Black}, // the recommended rate
        {1.5, 4304, "(99.07%)", TColour::Yellow},
        {1.5, 4352, "(100.00%)", TColour::Yellow}, // 71,200 bytes free
        {1.5, 4360, "(100.15%)", TColour::Red},
        {1.5, 4368, "(100.31%)", TColour::Red},
        {1.5, 4400, "(100.93%)", TColour::Red},
        {2.5, 4248, "(98.88%)", TColour::Black}, // the recommended rate
        {2.5, 4256, "(99.03%)", TColour::Yellow},
        {2.5, 4304, "(99.98%)", TColour::Yellow},
        {2.5, 4312, "(100.13%)", TColour::Red},
        {2.5, 4368, "(101.23%)", TColour::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Multiplex) + " % at " + std::to_string(c.Rate));
        const TTunerFigures f =
            TuneTo(MenusAndDataProject(c.Multiplex), TTunerSource::Rate, c.Rate);
        EXPECT_NE(f.Title.find(c.Percent), std::string::npos) << f.Title;
        EXPECT_EQ(f.StorageColour, c.Sizes);
    }

    // Every step of the rate, both ways: black while the usage leaves the
    // reserve free, yellow while it fits the disc, red once nothing is free;
    // the bytes of a rate typed into the bytes box give the same state.
    for (double multiplex : {0.0, 1.5, 2.5, 15.0}) {
        const TCalcState state = MenusAndDataProject(multiplex);
        for (double rate = 3800; rate <= 4800; rate += 8) {
            SCOPED_TRACE(std::to_string(multiplex) + " % at " + std::to_string(rate));
            const TTunerFigures f = TuneTo(state, TTunerSource::Rate, rate);
            const double free = f.Usage.FreeBytes;
            const TColour expected = free >= state.SafetyReserve ? TColour::Black
                                     : free >= 0                 ? TColour::Yellow
                                                                 : TColour::Red;
            EXPECT_EQ(f.StorageColour, expected) << f.Title;
            const bool reserveNote = f.Title.ends_with(" Using Reserve!");
            EXPECT_EQ(reserveNote, expected == TColour::Yellow) << f.Title;

            const TTunerFigures typed = TuneTo(state, TTunerSource::Bytes, f.VideoBytes);
            EXPECT_EQ(typed.ConstantRate, f.ConstantRate);
            EXPECT_EQ(typed.StorageColour, f.StorageColour);
            EXPECT_EQ(typed.Title, f.Title);
        }
    }
}

TEST_F(TunerFiguresTest, TypedRateIsTakenAsTyped) {
    // Stepping up from 5124: the box holds 5132, the display 5128.
    TTunerFigures f = Run(TTunerSource::Rate, 5132);
    EXPECT_EQ(f.RateBox, 5132);
    EXPECT_EQ(f.ConstantRate, 5128);
    EXPECT_EQ(f.GaugePosition, 5132);
    EXPECT_EQ(f.VideoBytes, 4615200000.0);

    // Beyond the box's maximum until the box is left: no VBR band, red minimum.
    f = Run(TTunerSource::Rate, 12345);
    EXPECT_EQ(f.RateBox, 12345);
    EXPECT_EQ(f.ConstantRate, 12344);
    EXPECT_EQ(f.Vbr.Minimum, 0);
    EXPECT_EQ(f.Vbr.Maximum, 0);
    EXPECT_EQ(f.Vbr.MinimumColour, TColour::Red);

    f = Run(TTunerSource::Rate, 1499);
    EXPECT_EQ(f.RateColour, TColour::Red);
    EXPECT_EQ(f.ConstantRate, 1496);
}

// The edited size is turned into bytes, and the other boxes and the rate follow from those: 4196 x
// 1,048,576 = 4,399,824,896 bytes, which is 4888.69 kbit/s and so 4888. For the yellow row,
// 4,420,000,000 plus a term of 68,892,000 lies between the video space and the start of red.
TEST_F(TunerFiguresTest, EnteredSizesFollowEachOtherAndGiveTheRate) {
    const struct {
        TTunerSource Source;
        double Value;
        double Bytes;
        double KBytes;
        double MBytes;
        double Rate;
        TColour Sizes;
    } cases[] = {
        // r = 4888.89, aligned down; Q = 4,468,112,000 lies below the video space.
        {TTunerSource::Bytes, 4400000000, 4400000000, 4296875, 4196, 4888, TColour::Black},
        {TTunerSource::KBytes, 4296875, 4400000000, 4296875, 4196, 4888, TColour::Black},
        {TTunerSource::MBytes, 4196, 4399824896, 4296704, 4196, 4888, TColour::Black},
        // Typed decimals stay in the edited box; the bytes box shows whole bytes.
        {TTunerSource::KBytes, 4303125.3, 4406400307, 4303125.3, 4202, 4896, TColour::Black},
        {TTunerSource::Bytes, 4406400000.5, 4406400000.5, 4303125, 4202, 4896, TColour::Black},
        // Bytes of 4984 kbit/s carry their multiplex term into the red band.
        {TTunerSource::Bytes, 4485600000, 4485600000, 4380469, 4278, 4984, TColour::Red},
        {TTunerSource::Bytes, 4420000000, 4420000000, 4316406, 4215, 4904, TColour::Yellow},
        // An emptied box reads 0; a negative size gives no negative rate.
        {TTunerSource::Bytes, 0, 0, 0, 0, 0, TColour::Black},
        {TTunerSource::MBytes, -5, -5242880, -5120, -5, 0, TColour::Black},
        // Above the ceiling the rate stops at the maximum.
        {TTunerSource::Bytes, 99999999999, 99999999999, 97656250, 95367, 9608, TColour::Red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Source)) + " " + std::to_string(c.Value));
        const TTunerFigures f = Run(c.Source, c.Value);
        EXPECT_EQ(f.VideoBytes, c.Bytes);
        EXPECT_EQ(f.VideoKBytes, c.KBytes);
        EXPECT_EQ(f.VideoMBytes, c.MBytes);
        EXPECT_EQ(f.RateBox, c.Rate);
        EXPECT_EQ(f.ConstantRate, c.Rate);
        EXPECT_EQ(f.RateColour, c.Rate < 1500 ? TColour::Red : TColour::Black);
        EXPECT_EQ(f.StorageColour, c.Sizes);
        // A Show request fills this field but an entered size leaves it empty, so test it before
        // reading it.
        EXPECT_FALSE(f.TunerVideoBytes.has_value());
    }
}

TEST_F(TunerFiguresTest, EmptySizeCountsEverythingButVideo) {
    const TTunerFigures f = Run(TTunerSource::Bytes, 0);
    // 173,156,000 of allowances and audio, plus the audio's multiplex term.
    EXPECT_EQ(f.Usage.Usage, 175748000.0);
    EXPECT_EQ(f.Title, "Usage: (3.74%) = 175,748,000 bytes with 4,524,252,000 free.");
    EXPECT_EQ(f.RateColour, TColour::Red);
}

TEST_F(TunerFiguresTest, WordAlignedRateFromBytes) {
    state.BitrateStep = 16;
    EXPECT_EQ(Run(TTunerSource::Bytes, 4500000000).RateBox, 4992);
    // A rate that is no multiple of 16 moves down to one when re-derived.
    EXPECT_EQ(Run(TTunerSource::Bytes, Run(TTunerSource::Rate, 5000).VideoBytes).RateBox, 4992);
    // The ceiling is aligned as well: 9608 / 16 = 600.5, so the highest rate is 600 x 16.
    EXPECT_EQ(Run(TTunerSource::Bytes, 99999999999).RateBox, 9600);
}

// A handler run inside a step left the boxes at other bytes than the rate's:
// the sizes take the colour of the bytes they show.
TEST_F(TunerFiguresTest, SizesTakeTheColourOfTheBytesTheyShow) {
    TTunerRequest request;
    request.Source = TTunerSource::Rate;
    request.Value = 4896;
    request.SizeBytes = 4420000000;
    const TTunerFigures f = ComputeTunerFigures(state, request);
    EXPECT_EQ(f.StorageColour, TColour::Yellow);
    EXPECT_EQ(f.VideoBytes, 4406400000.0);
    EXPECT_EQ(f.Title,
              "Usage: (98.90%) = 4,648,244,000 bytes with 51,756,000 free. Using Reserve!");
}

TEST_F(TunerFiguresTest, LocaleSeparatorsAndDvdRomData) {
    TTunerRequest request;
    request.Source = TTunerSource::Rate;
    request.Value = 4896;
    request.DVDRomData = 500;
    request.DecimalSeparator = ",";
    request.GroupSeparator = ".";
    EXPECT_EQ(ComputeTunerFigures(state, request).Title,
              "Usage: (110,05%) = 5.172.532.000 bytes with -472.532.000 free.");
}

// Without video time, bytes give no rate and a rate gives no bytes, which leaves the audio, its
// multiplex term and the 356,000. The changes add up, so the last title has neither video time nor
// capacity.
TEST_F(TunerFiguresTest, WithoutVideoTimeOrTargetTheWindowStillGetsFigures) {
    state.VideoSeconds = 0;
    TTunerFigures f = Run(TTunerSource::Bytes, 4400000000);
    EXPECT_EQ(f.RateBox, 0);
    EXPECT_EQ(f.RateColour, TColour::Red);
    f = Run(TTunerSource::Rate, 4896);
    EXPECT_EQ(f.VideoBytes, 0);
    EXPECT_EQ(f.Title, "Usage: (3.74%) = 175,748,000 bytes with 4,524,252,000 free.");

    state.Capacity = 0;
    f = Run(TTunerSource::Rate, 4896);
    EXPECT_EQ(f.Title, "Usage: (0.00%) = 175,748,000 bytes with -175,748,000 free.");
}

} // namespace
} // namespace vantrel
