#include "engine/dvd_structure.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/project.h"
#include "tests/base_project.h"

namespace vantrel {
namespace {

using testing::BaseProject;

// Discs authored from ffmpeg program streams of a noisy moving picture and a
// tone (720x576 at 25 frames/s unless NTSC), by dvdauthor without menus and
// genisoimage -dvd-video: the bare streams' sizes and the image's.
TEST(EstimateDvdStructure, MatchesAuthoredImages) {
    const struct {
        const char* name;
        double seconds, video, audio;
        TAudioCodec codec;
        std::int64_t vob, image;
    } discs[] = {
        {"1000 kbit/s", 10, 1255548, 240384, TAudioCodec::Ac3, 1570816, 2537472},
        {"1984 kbit/s", 10, 2484945, 240384, TAudioCodec::Ac3, 2820096, 3786752},
        {"3000 kbit/s", 10, 3748873, 240384, TAudioCodec::Ac3, 4098048, 5064704},
        {"5000 kbit/s", 10, 6245695, 240384, TAudioCodec::Ac3, 6619136, 7585792},
        {"7000 kbit/s", 10, 8750642, 240384, TAudioCodec::Ac3, 9154560, 10121216},
        {"9000 kbit/s", 10, 11251892, 240384, TAudioCodec::Ac3, 11689984, 12656640},
        {"1000 kbit/s, 20 s", 20, 2504125, 480000, TAudioCodec::Ac3, 3135488, 4102144},
        {"9000 kbit/s, 20 s", 20, 22541356, 480000, TAudioCodec::Ac3, 23416832, 24383488},
        {"VBR 3000, at most 8000", 10, 3757844, 240384, TAudioCodec::Ac3, 4106240, 5072896},
        {"MPEG audio 224", 10, 6245695, 280224, TAudioCodec::MpegAudio, 6658048, 7624704},
        {"PCM stereo", 10, 6245695, 1922862, TAudioCodec::Pcm, 8327168, 9293824},
        {"NTSC", 10, 6264236, 240384, TAudioCodec::Ac3, 6639616, 7606272},
    };
    for (const auto& d : discs) {
        SCOPED_TRACE(d.name);
        TDvdStreams s;
        s.Seconds = d.seconds;
        s.VideoBytes = d.video;
        s.AudioBytes = d.audio;
        s.AudioCodec = d.codec;
        const TDvdStructure e = EstimateDvdStructure(s);
        EXPECT_NEAR(static_cast<double>(e.VobBytes), static_cast<double>(d.vob),
                    d.vob * EstimateAccuracyPercent / 100);
        EXPECT_NEAR(static_cast<double>(e.DiscBytes), static_cast<double>(d.image),
                    d.image * EstimateAccuracyPercent / 100);
        // The parts add up to the disc, in whole sectors.
        EXPECT_EQ(e.StreamBytes + e.StructureBytes(), e.DiscBytes);
        EXPECT_EQ(e.StreamBytes + e.MultiplexBytes(), e.VobBytes);
        EXPECT_EQ(e.DiscBytes % 2048, 0);
        EXPECT_EQ(e.VideoObjectUnits, d.seconds == 10 ? 17 : 34);
    }
}

TEST(EstimateDvdStructure, LongTitlesAndEmptyStreams) {
    // Two hours: 12,000 units, a unit address map of 24 sectors, a time map
    // of 4-second steps.
    TDvdStreams s;
    s.Seconds = 7200;
    s.VideoBytes = 4406400000;
    s.AudioBytes = 172800000;
    const TDvdStructure e = EstimateDvdStructure(s);
    EXPECT_EQ(e.VideoObjectUnits, 12000);
    EXPECT_EQ(e.NavigationBytes, 12000 * 2048);
    EXPECT_EQ(e.IfoBytes, 2 * (3 + 4 + 24 + 4) * 2048);
    // The share falls between what short discs measured at 5000 kbit/s and
    // the fixed parts alone.
    const double share = static_cast<double>(e.MultiplexBytes()) / e.StreamBytes * 100;
    EXPECT_GT(share, 1.5);
    EXPECT_LT(share, 2.1);

    const TDvdStructure none = EstimateDvdStructure(TDvdStreams{});
    EXPECT_EQ(none.VobBytes, 0);
    EXPECT_EQ(none.DiscBytes, none.IfoBytes + none.FileSystemBytes);
    s.Seconds = -5;
    s.VideoBytes = -1;
    s.AudioBytes = -1;
    EXPECT_EQ(EstimateDvdStructure(s).StreamBytes, 0);
}

TEST(CheckDvdStructure, WarnsWhenTheAllowanceIsSmaller) {
    TProject p = BaseProject();
    p.VideoTime = THms{2, 0, 0};
    TProjectPlan plan = PlanProject(p);
    auto c = CheckDvdStructure(plan.Inputs, p.Settings, plan.State, plan.Calc.Result);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Kbps, 4896);
    EXPECT_DOUBLE_EQ(c->AllowancePercent, 1.5);
    EXPECT_DOUBLE_EQ(c->AllowanceBytes, plan.Calc.Result.MultiplexAllowance);
    EXPECT_TRUE(c->Short);
    EXPECT_GE(c->RaiseToPercent, c->NeededPercent);
    const std::string warning = StructureWarningText(*c, ".", ",");
    EXPECT_EQ(warning.rfind("At 4896 kbit/s the DVD-Video structure needs about ", 0), 0u)
        << warning;
    EXPECT_NE(warning.find("; the allowance is 68.69 MB (1.50 %): raise Multiplex Overhead to "),
              std::string::npos)
        << warning;
    EXPECT_TRUE(warning.ends_with(" % or the safety margin")) << warning;

    // Raised to the figure it names, the allowance covers the need.
    p.Settings.MultiplexOverhead = c->RaiseToPercent;
    plan = PlanProject(p);
    c = CheckDvdStructure(plan.Inputs, p.Settings, plan.State, plan.Calc.Result);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->Short);
    EXPECT_EQ(StructureWarningText(*c, ".", ","), "");

    // At 1984 kbit/s the fixed part weighs more.
    p = BaseProject();
    p.Target = 11; // DVD-RAM
    p.VideoTime = THms{4, 30, 0};
    plan = PlanProject(p);
    c = CheckDvdStructure(plan.Inputs, p.Settings, plan.State, plan.Calc.Result);
    ASSERT_TRUE(c);
    EXPECT_GT(c->NeededPercent, 2.3);
}

// Raising the overhead lowers the rate, and the structure's share grows as
// the rate falls: the figure named must cover the need of the project as it
// is planned again with it, and be the least two-decimal figure that does.
TEST(CheckDvdStructure, TheFigureToRaiseToCoversTheProjectPlannedAgain) {
    struct TCase {
        int Target;
        THms Video;
        double AudioRate;
    };
    const TCase cases[] = {
        {Dvd5, {1, 12, 0}, 224}, {Dvd5, {1, 19, 0}, 192}, {Dvd5, {1, 26, 0}, 448},
        {Dvd5, {2, 0, 0}, 192},  {Dvd5, {3, 30, 0}, 224}, {2, {2, 40, 0}, 448}, // DVD-9
        {11, {4, 30, 0}, 192},   {11, {1, 40, 0}, 384},                         // DVD-RAM
    };
    const auto planAt = [](TProject p, double overhead) {
        p.Settings.MultiplexOverhead = overhead;
        const TProjectPlan plan = PlanProject(p);
        return CheckDvdStructure(plan.Inputs, p.Settings, plan.State, plan.Calc.Result);
    };
    for (const TCase& k : cases) {
        TProject p = BaseProject();
        p.Target = k.Target;
        p.VideoTime = k.Video;
        p.AudioRate = k.AudioRate;
        const auto c = planAt(p, p.Settings.MultiplexOverhead);
        ASSERT_TRUE(c && c->Short) << k.Target << " " << k.Video.Hours << ":" << k.Video.Minutes;
        const auto raised = planAt(p, c->RaiseToPercent);
        ASSERT_TRUE(raised);
        EXPECT_FALSE(raised->Short) << "raised to " << c->RaiseToPercent << " for " << k.Target
                                    << " " << k.Video.Hours << ":" << k.Video.Minutes;
        const auto below = planAt(p, std::round((c->RaiseToPercent - 0.01) * 100) / 100);
        ASSERT_TRUE(below);
        EXPECT_TRUE(below->Short) << c->RaiseToPercent << " is not the least figure";
    }
}

TEST(CheckDvdStructure, OnlyForFittedDvdVideoPlans) {
    TProject p = BaseProject();
    p.Target = testing::CdR650;
    TProjectPlan plan = PlanProject(p);
    EXPECT_FALSE(CheckDvdStructure(plan.Inputs, p.Settings, plan.State, plan.Calc.Result));
    p = BaseProject();
    p.VideoTime = THms{24, 0, 0};
    p.DVDRomData = 4400;
    plan = PlanProject(p);
    EXPECT_FALSE(CheckDvdStructure(plan.Inputs, p.Settings, plan.State, plan.Calc.Result));
    EXPECT_FALSE(DvdVideoTarget(0));
    EXPECT_TRUE(DvdVideoTarget(1));
    EXPECT_FALSE(DvdVideoTarget(16));
    EXPECT_TRUE(DvdVideoTarget(17));
    EXPECT_TRUE(DvdVideoTarget(44));
    EXPECT_FALSE(DvdVideoTarget(45));
}

// A capacity target keeps the fraction a disc target left; a fresh start
// leaves none.
TEST(PlanProject, CapacityTargetKeepsTheMultiplexFractionGiven) {
    TProject p = BaseProject();
    p.Target = 44;
    p.UserCapacity = 4700000000;
    TProjectPlan fresh = PlanProject(p);
    EXPECT_EQ(fresh.State.MultiplexFraction, 0);
    EXPECT_EQ(fresh.Calc.Result.MultiplexAllowance, 0);
    p.KeptMultiplexFraction = 0.02;
    const TProjectPlan kept = PlanProject(p);
    EXPECT_EQ(kept.State.MultiplexFraction, 0.02);
    EXPECT_GT(kept.Calc.Result.MultiplexAllowance, 0);
    EXPECT_LT(kept.State.RecommendedBitrate, fresh.State.RecommendedBitrate);
    // A disc target sets its own.
    p.Target = 1;
    EXPECT_EQ(PlanProject(p).State.MultiplexFraction, 0.015);
}

} // namespace
} // namespace vantrel
