#include "engine/disc_plans.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/catalogues.h"
#include "settings/inputs_table.h"

namespace vantrel {
namespace {

// 2:00:00 of video and audio at 192 kbit/s ("192 Kb/s - Dolby 1.0") on
// DVD-5 with its defaults.
TProject BaseProject(int hours = 2, int target = 1) {
    // AudioTime stays unset, which makes the audio as long as the video. BaseProject(24, 17)
    // therefore asks for a day of audio too, and BaseProject(0) for none.
    TProject p;
    p.Target = target;
    p.AudioPreset = 6;
    p.VideoTime = THms{hours, 0, 0};
    return p;
}

TEST(CompareTargets, PlansEveryTargetWithItsOwnDefaults) {
    const auto rows = CompareProject(BaseProject(), false);
    // Targets 1 to 43: the "--- Select ---" entry is left out, and so is the user-defined one
    // unless the second argument asks for it. Row i therefore holds target i + 1.
    ASSERT_EQ(rows.size(), 43u);
    EXPECT_EQ(rows.front().Target, 1);
    EXPECT_EQ(rows.back().Target, 43);

    const TCompareRow& dvd5 = rows[0];
    EXPECT_EQ(dvd5.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(dvd5.RecommendedBitrate, 4896);
    // Usage leaves out the safety reserve: 4,695,244,000 bytes predicted less 47,000,000 reserved.
    // Divided by the capacity of 4,700,000,000 this gives the 98.8988 % below.
    EXPECT_EQ(dvd5.Usage, 4648244000.0);
    ASSERT_TRUE(dvd5.Percentage);
    EXPECT_NEAR(*dvd5.Percentage, 98.8988, 1e-4);
    EXPECT_EQ(dvd5.Band, "Good Quality DVD");

    // DVD-9 holds almost the ceiling beside 192 kbit/s of audio.
    EXPECT_EQ(rows[1].RecommendedBitrate, 9056);
    EXPECT_EQ(rows[1].Band, "Superlative Quality");

    // A CD-R holds two hours at a low rate.
    EXPECT_EQ(rows[11].RecommendedBitrate, 544);
    EXPECT_EQ(rows[11].Band, "Below Min. for DVD");

    // 500 MB cannot hold a day of audio: no fit, the gauge at 0.
    const TCompareRow cd = CompareRow(17, PlannedDisc(PlanProject(BaseProject(24, 17))));
    EXPECT_EQ(cd.Outcome, TBudgetOutcome::NoFit);
    EXPECT_EQ(cd.RecommendedBitrate, 0);
    EXPECT_EQ(cd.Band, "Below Min. for DVD");
    // The gauge may pass 100 when nothing fits. The audio alone takes 86,400 s * 24,000 bytes =
    // 2,073,600,000 bytes, almost four times the 524,288,000 available.
    EXPECT_GT(*cd.Percentage, 100);

    // Group O targets start without reserve, menus or title sets.
    const TCompareRow& vob = rows[42]; // "4 VOBs"
    EXPECT_EQ(vob.Capacity, 4.0 * 1073565696.0);
    EXPECT_EQ(vob.Outcome, TBudgetOutcome::Fitted);
}

TEST(CompareTargets, UserDefinedTargetIsTheLastRowWhenAsked) {
    TProject p = BaseProject();
    // Target stays at 1: the extra row takes its capacity from the project whichever target is
    // selected.
    p.UserCapacity = 9e9;
    const auto rows = CompareProject(p, true);
    ASSERT_EQ(rows.size(), 44u);
    EXPECT_EQ(rows.back().Target, UserDefinedTarget);
    EXPECT_EQ(rows.back().Capacity, 9e9);
    EXPECT_EQ(rows.back().Outcome, TBudgetOutcome::Fitted);

    // A user-defined capacity of 0 is no target: no usage, no percentage.
    p.Target = UserDefinedTarget;
    p.UserCapacity = 0;
    const TCompareRow none = CompareRow(UserDefinedTarget, PlannedDisc(PlanProject(p)));
    EXPECT_EQ(none.Outcome, TBudgetOutcome::NoTarget);
    EXPECT_FALSE(none.Percentage);
    EXPECT_EQ(none.Usage, 0);
}

// DVD-ROM data beyond 2^63 bytes cannot be counted: no usage in the row, a
// clear reason from the itemisation, and no disc count.
TEST(DiscPlans, StorageTooLargeToCountIsSaidSo) {
    TProject p = BaseProject();
    // Counted in units of 1,048,576 bytes, this is about 1.05e22 bytes, while a signed 64-bit
    // integer ends near 9.2e18.
    p.DVDRomData = 1e16;
    const TProjectPlan plan = PlanProject(p);
    ASSERT_TRUE(plan.Calc.Result.StorageOverflow);

    const TCompareRow row = CompareRow(1, PlannedDisc(plan));
    // The outcome is the same as for a zero video time, so StorageOverflow is what tells the two
    // cases apart.
    EXPECT_EQ(row.Outcome, TBudgetOutcome::TimeFault);
    EXPECT_FALSE(row.Usage);
    EXPECT_FALSE(row.Percentage);

    // Written as try and catch because the message is checked too; ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
        ItemisePlan(p, plan);
        ADD_FAILURE() << "no error";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "a storage figure is too large to count: check the allowances, "
                               "the DVD-ROM data and the capacity");
    }

    // Splitting shares out the running time but not the DVD-ROM data, so no number of discs brings
    // the figure back into range.
    const TSplitResult split = SplitProject(p, 4000);
    EXPECT_EQ(split.Outcome, TSplitOutcome::NoRate);
    EXPECT_TRUE(split.Disc.Result.StorageOverflow);
}

TEST(CompareTargets, SmallestTargetReachingARate) {
    const auto rows = CompareProject(BaseProject(), false);
    // 4.7 GB discs (1, 6, 7) reach 4896: the first of them is named.
    auto best = SmallestTargetReaching(rows, 4800);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->Target, 1);
    // 4,000 MB (4,194,304,000 bytes) without reserve or menus reaches 4000,
    // and so do a few smaller sizes; the smallest wins.
    best = SmallestTargetReaching(rows, 4000);
    ASSERT_TRUE(best);
    // Compares the answer with every row that qualifies instead of naming a target, so the check
    // still holds if the catalogue gains another size.
    for (const TCompareRow& row : rows) {
        if (row.Outcome == TBudgetOutcome::Fitted && row.RecommendedBitrate >= 4000) {
            EXPECT_GE(row.Capacity, best->Capacity) << row.Target;
        }
    }
    EXPECT_GE(best->RecommendedBitrate, 4000);
    EXPECT_FALSE(SmallestTargetReaching(rows, 9700)); // above every ceiling
}

// The engine figure each budget item stands for.
std::vector<long double> EngineFigures(const TProjectInputs& in, const TCalcSettings& set,
                                       const TCalcState& st, const TBudgetResult& r) {
    // The engine keeps menus and menu transitions in one figure, StaticMenuStorage. Working out
    // the menus again here lets the transitions be had by subtraction.
    const long double menus = static_cast<long double>(in.MenuCount) * set.StaticMenuAllowance;
    // The order must follow the budget items, because the tests compare figure i with item i. Long
    // double keeps the fractions of a byte that the items have to round away.
    return {st.VTSStorage,
            menus,
            st.StaticMenuStorage - menus,
            st.MotionMenuStorage,
            st.SlideStorage,
            st.SubtitleStorage,
            static_cast<long double>(in.DVDRomData) * 1048576,
            st.AudioStorage,
            r.RecommendedVideoBytes,
            r.MultiplexAllowance,
            st.SafetyReserve};
}

// Adds in integers, so the total carries no rounding of its own and can be compared to the byte.
std::int64_t Sum(const TBudgetItemisation& b) {
    std::int64_t total = 0;
    for (const TBudgetLine& item : b.Items) {
        total += item.Bytes;
    }
    return total;
}

TEST(ItemiseBudget, BaseProjectToTheByte) {
    const TProject p = BaseProject();
    const TProjectPlan plan = PlanProject(p);
    const TPlannedDisc disc = PlannedDisc(plan);
    const TBudgetItemisation b = ItemisePlan(p, plan);

    // Audio is 7,200 s * 24,000 bytes and video 7,200 s * 612,000 bytes; the multiplex allowance
    // is 1.5 % of those two together, and the reserve 1 % of the capacity. Sectors are rounded up
    // item by item, so that column need not add up: it comes to 2,292,602, while the total rounded
    // once would be 2,292,600.
    const struct {
        const char* key;
        std::int64_t bytes;
        std::int64_t sectors;
    } expected[] = {
        {"TitleSets", 256000, 125},
        {"StaticMenus", 100000, 49},
        {"MenuTransitions", 0, 0},
        {"MotionMenus", 0, 0},
        {"Slides", 0, 0},
        {"Subtitles", 0, 0},
        {"DVDRomData", 0, 0},
        {"Audio", 172800000, 84375},
        {"Video", 4406400000, 2151563},
        {"MultiplexAllowance", 68688000, 33540},
        {"SafetyReserve", 47000000, 22950},
    };
    // An assertion that stops the test, since the loop below indexes both lists up to the same
    // length.
    ASSERT_EQ(b.Items.size(), std::size(expected));
    for (std::size_t i = 0; i < b.Items.size(); ++i) {
        EXPECT_EQ(b.Items[i].Key, expected[i].key);
        EXPECT_EQ(b.Items[i].Bytes, expected[i].bytes) << expected[i].key;
        EXPECT_EQ(b.Items[i].Sectors, expected[i].sectors) << expected[i].key;
    }
    EXPECT_EQ(Sum(b), disc.State.PredictedUsage);
    EXPECT_EQ(b.PredictedUsage.Bytes, 4695244000);
    EXPECT_EQ(b.Usage.Bytes, 4648244000);
    // Capacity less predicted usage, with the reserve already taken off. A rate 8 kbit/s higher
    // would need 7,308,000 bytes more, multiplexing included, which is more than this.
    EXPECT_EQ(b.Free.Bytes, 4756000);
    EXPECT_EQ(b.Capacity.Bytes, 4700000000);

    // Decimal and binary megabytes side by side.
    EXPECT_DOUBLE_EQ(b.Items[0].Megabytes, 0.256);
    EXPECT_DOUBLE_EQ(b.Items[0].Mebibytes, 256000.0 / 1048576);
    EXPECT_DOUBLE_EQ(b.Capacity.Megabytes, 4700);
    EXPECT_EQ(b.Items[7].Detail, "2:00:00 at 192 Kb/s - Dolby 1.0");
    EXPECT_EQ(b.Items[8].Detail, "2:00:00 at 4896 kbit/s");
}

// The fit takes the subtitle streams' rate from the video rate; what that
// leaves of the capacity is theirs, not free.
TEST(ItemiseBudget, SubtitleStreamsAreNotFree) {
    const struct {
        int subtitles, streams, minutes;
        double kilobit;
        std::int64_t kept, free;
    } cases[] = {
        {0, 0, 120, 1000, 0, 4556000},
        // 2 * 63.488 kbit/s over 2:00:00 is 114,278,400 bytes; the fit
        // left 51,652,000 of them.
        {800, 2, 120, 1000, 51652000, 0},
        {800, 1, 120, 1024, 1197568, 0},
        // Ten minutes at the ceiling leave more than the stream takes:
        // 63.488 kbit/s over 600 s.
        {800, 1, 10, 1000, 4761600, 3902469400},
    };
    for (const auto& c : cases) {
        TProject p = BaseProject();
        p.MenuCount = 3;
        p.SubtitleCount = c.subtitles;
        p.SubtitleStreamCount = c.streams;
        p.VideoTime = THms{c.minutes / 60, c.minutes % 60, 0};
        p.Settings.KilobitSize = c.kilobit == 1024 ? 1 : 0;
        const TProjectPlan plan = PlanProject(p);
        const TBudgetItemisation b = ItemisePlan(p, plan);
        SCOPED_TRACE(std::to_string(c.streams) + " streams, " + std::to_string(c.minutes) + " min");
        EXPECT_EQ(b.SubtitleStreams.Bytes, c.kept);
        EXPECT_EQ(b.Free.Bytes, c.free);
        EXPECT_EQ(b.Free.Bytes + b.SubtitleStreams.Bytes + b.PredictedUsage.Bytes,
                  b.Capacity.Bytes);
        const std::string text = BudgetTableText(b, ".", ",");
        EXPECT_EQ(text.find("\nSubtitle streams ") != std::string::npos, c.kept > 0) << text;
    }
}

TEST(ItemiseBudget, PlanTextOfTheWindowsState) {
    const TProject p = BaseProject();
    const TProjectPlan plan = PlanProject(p);
    const std::string text = ItemisedPlanText(plan.Inputs, p.Settings, plan.State, ",", ".");
    EXPECT_EQ(text.rfind("Target   DVD-5  (4.700 Gb) (SS/SL)\nOutcome  Fitted at 4896 kbit/s\n\n"
                         "Item ",
                         0),
              0u)
        << text;
    // The multiplex allowance comes from a recalculation of a copy.
    EXPECT_NE(text.find("\nMultiplexing allowance     68.688.000                33.540"
                        "            68,69             65,51  "),
              std::string::npos)
        << text;
    // The predicted usage is the usage box's figure, as everywhere.
    EXPECT_NE(text.find("\nPredicted usage         4.648.244.000"), std::string::npos) << text;
    EXPECT_NE(text.find("\nUsage and reserve       4.695.244.000"), std::string::npos) << text;

    // After a reset there is no capacity: nothing is itemised.
    TCalcState empty;
    const std::string none = ItemisedPlanText(TProjectInputs{}, p.Settings, empty, ".", ",");
    EXPECT_NE(none.find("Outcome  NoTarget\n"), std::string::npos) << none;
    const std::size_t at = none.find("\nUsage and reserve ");
    ASSERT_NE(at, std::string::npos) << none;
    std::istringstream line(none.substr(at + 18));
    std::string bytes;
    line >> bytes;
    EXPECT_EQ(bytes, "0") << none;
}

TEST(ItemiseBudget, SectorsRoundUpAndNegativeDataIsNotEnlarged) {
    // Negative sizes round towards zero. The usual trick of adding 2047 before dividing by 2048
    // suits positive sizes only: it would turn -2048 into 0 instead of -1.
    const struct {
        std::int64_t bytes, sectors;
    } cases[] = {{0, 0}, {1, 1}, {2048, 1}, {2049, 2}, {-1, 0}, {-2048, -1}, {-2049, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(BudgetLine("x", "x", c.bytes).Sectors, c.sectors) << c.bytes;
    }
}

TEST(ItemiseBudget, FractionsOfABytePlacedWhereTheyWeigh) {
    // 1.35 % of 4.7e9 and a multiplex fraction of 1.55 % leave fractions.
    TProject p = BaseProject();
    p.Settings.MultiplexOverhead = 1.55;
    p.SafetyFactor = 1.35;
    p.MotionMenu = THms{0, 0, 7}; // 7 * 40e6 / 60 bytes
    const TProjectPlan plan = PlanProject(p);
    const TCalcState& st = plan.State;
    // A guard on the test itself: with a whole usage there would be no fraction to place and the
    // checks below would prove nothing.
    ASSERT_NE(st.PredictedUsage, std::floor(st.PredictedUsage));
    const TBudgetItemisation b = ItemisePlan(p, plan);
    // Rounding each item alone can miss the total: three items of 0.4 bytes would each become 0,
    // although their sum of 1.2 rounds to 1.
    EXPECT_EQ(Sum(b), std::llround(st.PredictedUsage));
    const auto figures = EngineFigures(plan.Inputs, p.Settings, st, plan.Calc.Result);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // Making the sum come out must not push a large correction into one item, so each stays
        // within a byte of the engine's figure.
        EXPECT_LE(std::fabs(static_cast<long double>(b.Items[i].Bytes) - figures[i]), 1.0L)
            << b.Items[i].Key;
    }
    EXPECT_EQ(b.Items[3].Bytes, 4666667); // 4,666,666.67 rounds up: the largest fraction
}

TEST(ItemiseBudget, RandomProjectsAddUpToThePredictedUsage) {
    std::mt19937 rng(20261216);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    // Within the main window's limits of the input.
    const auto whole = [&](std::string_view input) {
        const settings::TSpinLimits& l = settings::InputLimits(input);
        return pick(static_cast<int>(l.Minimum), static_cast<int>(l.Maximum));
    };
    for (int run = 0; run < 400; ++run) {
        TProject p;
        p.Settings.KilobitSize = pick(0, 1);
        p.Settings.WordAlign = pick(0, 1) == 1;
        p.Settings.MultiplexOverhead = pick(0, 300) * 0.05;
        p.Settings.DefaultSafetyFactor = pick(0, 150) * 0.1;
        p.Settings.MotionMenuAllowance = pick(1, 90000000);
        p.Target = pick(1, UserDefinedTarget);
        p.UserCapacity = pick(1, 20000) * 1e6;
        p.AudioPreset = whole("AudioBitRate");
        if (pick(0, 3) == 0) {
            p.AudioRate = whole("AudioKBR"); // typed rates need not be presets
        }
        p.VideoTime = THms{pick(0, 3), whole("VideoTimeMinutes"), whole("VideoTimeSeconds")};
        p.VTSCount = whole("VTSCount");
        p.MenuCount = whole("MenuCount");
        p.MenuTransitionCount = pick(0, 20);
        p.MotionMenu = THms{0, pick(0, 10), whole("MotionMenuSeconds")};
        p.SubtitleCount = whole("SubtitleCount");
        p.SubtitleStreamCount = whole("SubtitleStreamCount");
        p.SlideCount = pick(0, 300);
        p.SlideDuration = whole("SlideDuration");
        p.DVDRomData = pick(-50, 2000);
        if (pick(0, 1) == 0) {
            p.SafetyFactor = pick(0, 300) * 0.05;
        }
        const TProjectPlan plan = PlanProject(p);
        const TBudgetItemisation b = ItemisePlan(p, plan);
        const double usage = plan.State.PredictedUsage;
        SCOPED_TRACE("run " + std::to_string(run) + ", target " + std::to_string(*p.Target));
        EXPECT_EQ(Sum(b), std::llround(usage));
        if (usage == std::floor(usage)) {
            EXPECT_EQ(static_cast<double>(Sum(b)), usage);
        }
        EXPECT_EQ(b.PredictedUsage.Bytes, Sum(b));
        EXPECT_EQ(b.Usage.Bytes + b.Items.back().Bytes, Sum(b));
        EXPECT_EQ(b.Free.Bytes + b.SubtitleStreams.Bytes + Sum(b), b.Capacity.Bytes);
        EXPECT_GE(b.SubtitleStreams.Bytes, 0);
        const auto figures = EngineFigures(plan.Inputs, p.Settings, plan.State, plan.Calc.Result);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            EXPECT_LE(std::fabs(static_cast<long double>(b.Items[i].Bytes) - figures[i]), 1.0L)
                << b.Items[i].Key;
        }
    }
}

TEST(ItemiseBudget, FaultAndNoTarget) {
    // A zero video time: the usage is the non-video storage, no video.
    const TProject p = BaseProject(0);
    const TProjectPlan plan = PlanProject(p);
    // A copy that can be altered, so the stale figures set further down leave the plan untouched.
    TPlannedDisc disc = PlannedDisc(plan);
    ASSERT_EQ(disc.Result.Outcome, TBudgetOutcome::TimeFault);
    TBudgetItemisation b = ItemisePlan(p, plan);
    EXPECT_EQ(b.Items[8].Bytes, 0);
    EXPECT_EQ(Sum(b), disc.State.NonVideoStorage);

    // Without a target nothing is budgeted, whatever the state held before.
    disc.State.SafetyReserve = 47000000;
    disc.State.PredictedUsage = 123;
    disc.Result.Outcome = TBudgetOutcome::NoTarget;
    b = ItemiseBudget(plan.Inputs, p.Settings, disc.State, disc.Result);
    EXPECT_EQ(Sum(b), 0);
    for (const TBudgetLine& item : b.Items) {
        EXPECT_EQ(item.Bytes, 0) << item.Key;
    }
}

TEST(ItemiseBudget, FigureBeyondWholeBytesThrows) {
    TProject p = BaseProject(2, UserDefinedTarget);
    // Here the capacity itself is beyond a 64-bit byte count, while the project's storage is
    // small, so the check has to cover the capacity too.
    p.UserCapacity = 1e30;
    EXPECT_THROW(ItemisePlan(p, PlanProject(p)), std::overflow_error);
}

TEST(SplitDiscs, SharedSecondsRoundUp) {
    // Rounding up makes sure that the discs together hold the whole time: 7201 s on two discs
    // needs 3601 s each, since 3600 would lose a second.
    const struct {
        int total, discs, share;
    } cases[] = {{21600, 3, 7200}, {21600, 4, 5400}, {7201, 2, 3601},
                 {0, 5, 0},        {1, 99, 1},       {89999, 1, 89999}};
    for (const auto& c : cases) {
        EXPECT_EQ(SharedSeconds(c.total, c.discs), c.share) << c.total << " / " << c.discs;
    }
    EXPECT_THROW(SharedSeconds(10, 0), std::invalid_argument);

    TProjectInputs in;
    // 6:00:00 is 21,600 s, or 5,400 s on each of four discs, hence 1:30:00. Audio is divided
    // separately from its own total.
    in.VideoTimeHours = 6;
    in.AudioTimeHours = 5;
    in.AudioTimeSeconds = 1;
    in.VTSCount = 3;
    const TProjectInputs share = DiscShare(in, 4);
    EXPECT_EQ(share.VideoTimeHours, 1);
    EXPECT_EQ(share.VideoTimeMinutes, 30);
    EXPECT_EQ(share.VideoTimeSeconds, 0);
    EXPECT_EQ(share.AudioTimeHours, 1);
    EXPECT_EQ(share.AudioTimeMinutes, 15);
    EXPECT_EQ(share.AudioTimeSeconds, 1); // 18001 / 4 = 4500.25, rounded up
    EXPECT_EQ(share.VTSCount, 3);         // every disc has its own
}

TEST(SplitDiscs, SmallestCountReachingTheRate) {
    const TProject p = BaseProject(6);
    // Three discs carry 7,200 s each, the base project again, hence its 4896 kbit/s. With two,
    // 10,800 s at 4000 kbit/s plus audio would take about 5.66e9 bytes, more than a DVD-5 holds.
    TSplitResult r = SplitProject(p, 4000);
    EXPECT_EQ(r.Outcome, TSplitOutcome::Reached);
    EXPECT_EQ(r.Discs, 3);
    EXPECT_EQ(r.Disc.State.VideoSeconds, 7200);
    EXPECT_EQ(r.Disc.State.RecommendedBitrate, 4896);
    EXPECT_EQ(r.Disc.State.AudioSeconds, 7200); // the audio time follows the video time

    TProject shorter = p;
    shorter.AudioTime = THms{5, 0, 1}; // shared on its own, rounded up
    r = SplitProject(shorter, 4000);
    EXPECT_EQ(r.Discs, 3);
    // 5:00:01 is 18,001 s; a third of it is 6000.33, so each disc gets 6001 s while its video
    // still lasts 7200 s.
    EXPECT_EQ(r.Disc.State.AudioSeconds, 6001);

    r = SplitProject(p, 4897); // just above three discs' rate
    EXPECT_EQ(r.Discs, 4);

    r = SplitProject(p, 0); // one disc is enough for any fitted rate
    EXPECT_EQ(r.Discs, 1);
}

TEST(SplitDiscs, StopsWhereNoCountHelps) {
    // Above the ceiling beside 192 kbit/s of audio (9608): stops at once.
    TSplitResult r = SplitProject(BaseProject(6), 9700);
    // 9608 and 192 kbit/s make 9800 together. That limit does not depend on the running time, so
    // shorter discs cannot raise it and the search ends with the first.
    EXPECT_EQ(r.Outcome, TSplitOutcome::Ceiling);
    EXPECT_EQ(r.Discs, 1);

    // No video time.
    r = SplitProject(BaseProject(0), 4000);
    EXPECT_EQ(r.Outcome, TSplitOutcome::NoRate);

    // Each disc carries 4,400 MiB of DVD-ROM data: 99 discs are not enough.
    TProject full = BaseProject(24);
    // This leaves about 86 million bytes on each DVD-5, before the reserve. Even at 99 discs, 873
    // s at 4000 kbit/s with audio would need about 457 million.
    full.DVDRomData = 4400;
    r = SplitProject(full, 4000);
    EXPECT_EQ(r.Outcome, TSplitOutcome::GaveUp);
    EXPECT_EQ(r.Discs, MaxSplitDiscs);
    // After giving up, the result still describes the last count tried, with its share of the
    // time: 86,400 / 99 rounded up to 873 s.
    EXPECT_EQ(r.Disc.State.VideoSeconds, SharedSeconds(24 * 3600, 99));
}

} // namespace
} // namespace vantrel
