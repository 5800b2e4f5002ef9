#include "engine/dvd_structure.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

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
    constexpr TTvSystem Ntsc = TTvSystem::Ntsc;
    const struct {
        const char* name;
        double seconds, video, audio;
        TAudioCodec codec;
        std::int64_t vob, image;
        TTvSystem system = TTvSystem::Pal;
        int titles = 0; // of equal length in one title set; 0: the classic plan's one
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
        {"NTSC", 10, 6264236, 240384, TAudioCodec::Ac3, 6639616, 7606272, Ntsc},
        // A minute of 29.97 or 25 pictures at 3000 and 8000 kbit/s: 100 units each.
        {"NTSC 3000, 60 s", 60, 22513545, 1440000, TAudioCodec::Ac3, 24569856, 25536512, Ntsc},
        {"NTSC 8000, 60 s", 60, 60031601, 1440000, TAudioCodec::Ac3, 62539776, 63506432, Ntsc},
        {"PAL 3000, 60 s", 60, 22507841, 1440000, TAudioCodec::Ac3, 24565760, 25532416},
        {"PAL 8000, 60 s", 60, 60018567, 1440000, TAudioCodec::Ac3, 62521344, 63488000},
        // Titles of 2 s at 2000 kbit/s in one title set: 4 units each, and
        // an IFO of 7 and 11 sectors.
        {"12 titles", 24, 6552144, 580608, TAudioCodec::Ac3, 7372800, 8343552, TTvSystem::Pal, 12},
        {"40 titles", 80, 21840480, 1935360, TAudioCodec::Ac3, 24576000, 25563136, TTvSystem::Pal,
         40},
    };
    for (const auto& d : discs) {
        SCOPED_TRACE(d.name);
        TDvdStreams s;
        s.Seconds = d.seconds;
        s.VideoBytes = d.video;
        s.AudioBytes = d.audio;
        s.AudioCodec = d.codec;
        s.System = d.system;
        s.TitleSeconds.assign(d.titles, d.seconds / d.titles);
        const TDvdStructure e = EstimateDvdStructure(s);
        EXPECT_NEAR(static_cast<double>(e.VobBytes), static_cast<double>(d.vob),
                    d.vob * EstimateAccuracyPercent / 100);
        EXPECT_NEAR(static_cast<double>(e.DiscBytes), static_cast<double>(d.image),
                    d.image * EstimateAccuracyPercent / 100);
        // The parts add up to the disc, in whole sectors.
        EXPECT_EQ(e.StreamBytes + e.StructureBytes(), e.DiscBytes);
        EXPECT_EQ(e.StreamBytes + e.MultiplexBytes(), e.VobBytes);
        EXPECT_EQ(e.DiscBytes % 2048, 0);
        const int titles = std::max(d.titles, 1);
        EXPECT_EQ(e.VideoObjectUnits, titles * std::ceil(d.seconds / titles / 0.6 - 1e-9));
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

    // NTSC's groups of 18 pictures at 29.97 a second: fewer units, and a
    // time stamp for each of 215,785 pictures instead of 180,000.
    TDvdStreams ntsc = s;
    ntsc.System = TTvSystem::Ntsc;
    const TDvdStructure n = EstimateDvdStructure(ntsc);
    EXPECT_EQ(n.VideoObjectUnits, 11989);
    EXPECT_EQ(n.HeaderBytes - e.HeaderBytes, (215785 - 180000) * 10);

    const TDvdStructure none = EstimateDvdStructure(TDvdStreams{});
    EXPECT_EQ(none.VobBytes, 0);
    EXPECT_EQ(none.DiscBytes, none.IfoBytes + none.FileSystemBytes);
    s.Seconds = -5;
    s.VideoBytes = -1;
    s.AudioBytes = -1;
    EXPECT_EQ(EstimateDvdStructure(s).StreamBytes, 0);
}

// genisoimage -dvd-video's images of dvdauthor's folders, every file
// counted in its sectors: what is left is the file system (and, without a
// VIDEO_TS.VOB, the VMG's free sectors).
TEST(AuthoredFileSystemSectors, MatchesGenisoimage) {
    const struct {
        const char* name;
        TAuthoredFiles files;
        std::int64_t sectors;
    } discs[] = {
        {"one title set", {5, 3, false, 0, 0}, 454},
        {"a disc menu", {6, 6, true, 0, 0}, 429},
        {"a title set menu", {6, 3, false, 0, 0}, 455},
        {"both menus", {7, 6, true, 0, 0}, 430},
        {"two title sets", {8, 3, false, 0, 0}, 457},
        {"two, both menus", {11, 6, true, 0, 0}, 434},
        {"three title sets", {11, 4, false, 0, 0}, 458},
        {"three, a disc menu", {12, 7, true, 0, 0}, 435},
        {"three, both menus", {15, 7, true, 0, 0}, 438},
        {"three, a disc menu, 5 DVD-ROM files", {12, 7, true, 5, 0}, 440},
        {"ten title sets", {32, 6, false, 0, 0}, 475},
        {"ten, a disc menu", {33, 9, true, 0, 0}, 456},
        {"ten, both menus: VIDEO_TS in two sectors", {43, 9, true, 0, 0}, 468},
        {"a DVD-ROM file", {5, 3, false, 1, 0}, 455},
        {"3 DVD-ROM files in a folder", {5, 3, false, 3, 1}, 460},
    };
    for (const auto& d : discs) {
        EXPECT_EQ(AuthoredFileSystemSectors(d.files), d.sectors) << d.name;
    }
    EXPECT_EQ(DvdFileSystemSectors, 454);
}

// dvdauthor's VIDEO_TS.IFO and a title set's IFO grow with the title sets
// and with the menus of their domain, not by a fixed share a menu.
TEST(VmgIfoSectors, MatchesDvdauthor) {
    const struct {
        const char* name;
        std::int64_t titleSets, menus, menuUnits, vmgSectors;
    } discs[] = {
        {"one title set", 1, 0, 0, 3},          {"three title sets", 3, 0, 0, 4},
        {"ten title sets", 10, 0, 0, 6},        {"a still menu", 1, 1, 2, 6},
        {"three still menus", 1, 3, 6, 6},      {"eight still menus", 1, 8, 16, 7},
        {"a motion menu of 45 s", 1, 1, 75, 6}, {"ten title sets, a still menu", 10, 1, 2, 9},
    };
    for (const auto& d : discs) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(
            VmgIfoSectors(d.titleSets, d.titleSets, MenuTableSectors(true, d.menus, d.menuUnits)),
            d.vmgSectors);
    }
    // A title set's IFO: 6 sectors of one title (with 1 or 3 chapters, or
    // of a minute), 7 of twelve 2 s titles, 11 of forty; 3 more with one or
    // three menus.
    for (const auto& [titles, seconds, chapters, sectors] : {std::tuple{1, 2.0, 0, 6},
                                                             {1, 12.0, 2, 6},
                                                             {1, 60.0, 0, 6},
                                                             {12, 2.0, 0, 7},
                                                             {40, 2.0, 0, 11}}) {
        EXPECT_EQ(VtsIfoSectors(std::vector<double>(titles, seconds), chapters, TTvSystem::Pal),
                  sectors)
            << titles << " titles";
    }
    EXPECT_EQ(MenuTableSectors(false, 0, 0), 0);
    EXPECT_EQ(MenuTableSectors(false, 1, 75), 3);
    EXPECT_EQ(MenuTableSectors(false, 3, 6), 3);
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
