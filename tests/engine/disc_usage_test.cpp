#include "engine/disc_usage.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/catalogues.h"
#include "engine/constants.h"

namespace vantrel {
namespace {

constexpr double MB = 1048576.0;

TDiscTitle UsageTitle(double seconds) {
    TDiscTitle t;
    t.Seconds = seconds;
    t.Audio.push_back(TDiscAudio{});
    return t;
}

// The bar's parts stand for the whole image: nothing counted twice (a title
// set's structure is both in its bytes and the structure part) and nothing
// left out (menus, slides, DVD-ROM files, VIDEO_TS.IFO, the file system).
TEST(DiscUsage, PartsAddUpToTheEstimatedImage) {
    struct Case {
        const char* name;
        int sets;
        int menus;
        int slides;
        double dvdRom;
    };
    for (const Case& c : {Case{"one title set", 1, 0, 0, 0},
                          Case{"menus, slides, DVD-ROM data", 2, 2, 40, 300 * MB},
                          Case{"three title sets with menus", 3, 1, 0, 0}}) {
        SCOPED_TRACE(c.name);
        TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
        p.TitleSets.clear();
        for (int s = 0; s < c.sets; ++s) {
            TDiscTitleSet set;
            set.Titles = {UsageTitle(1800), UsageTitle(600)};
            for (int m = 0; m < c.menus; ++m) {
                set.Menus.push_back(TDiscMenu{});
            }
            p.TitleSets.push_back(set);
        }
        for (int m = 0; m < c.menus; ++m) {
            TDiscMenu motion;
            motion.Kind = TMenuKind::Motion;
            motion.Seconds = 30;
            p.Menus.push_back(motion);
        }
        p.Slides = c.slides;
        p.SlideDuration = c.slides > 0 ? 5 : 0;
        p.DvdRomBytes = c.dvdRom;
        const TDiscPlan plan = PlanDisc(p);
        ASSERT_TRUE(plan.Faults.empty());
        const std::vector<TDiscUsagePart> parts = DiscUsageParts(plan);
        double sum = 0;
        int sets = 0;
        for (const TDiscUsagePart& part : parts) {
            EXPECT_GT(part.Bytes, 0) << part.Name;
            sum += part.Bytes;
            sets += part.Kind == TDiscUsageKind::TitleSet;
        }
        EXPECT_EQ(sum, static_cast<double>(plan.DiscBytes));
        EXPECT_EQ(sets, c.sets);
        EXPECT_EQ(parts.front().Name, "Title set 1 titles");
    }
}

// The verdict never reads better than the disc is: the spare rounded down,
// the reserve used and the excess rounded up, each to whole megabytes; an
// authored disc's size is judged by the same words.
TEST(DiscUsage, VerdictInWordsRoundsTowardsTheWorse) {
    TDiscPlan plan;
    plan.Capacity = 4700000000.0;
    plan.Reserve = 47 * MB;
    const double room = plan.Capacity - plan.Reserve;
    struct Case {
        double image;
        const char* text;
    };
    for (const Case& c :
         {Case{room - 120.9 * MB, "fits with 120 MB to spare"},
          Case{room - 0.4 * MB, "fits with 0 MB to spare"}, Case{room, "fits with 0 MB to spare"},
          Case{room - 2500 * MB, "fits with 2,500 MB to spare"},
          Case{room + 0.1 * MB, "uses 1 MB of the safety reserve"},
          Case{room + 12 * MB, "uses 12 MB of the safety reserve"},
          Case{plan.Capacity, "uses 47 MB of the safety reserve"},
          Case{plan.Capacity + 1, "over by 1 MB"},
          Case{plan.Capacity + 35 * MB, "over by 35 MB"}}) {
        plan.DiscBytes = static_cast<std::int64_t>(c.image);
        EXPECT_EQ(DiscUsageVerdict(plan), c.text) << c.image;
        plan.DiscBytes = static_cast<std::int64_t>(room - 1000 * MB);
        EXPECT_NE(AuthoredDiscText(plan, static_cast<double>(std::int64_t(c.image))).find(c.text),
                  std::string::npos)
            << c.image;
    }
}

TEST(DiscUsage, AuthoredDiscAgainstThePlan) {
    TDiscPlan plan;
    plan.Capacity = 4700000000.0;
    plan.Reserve = 47 * MB;
    plan.DiscBytes = static_cast<std::int64_t>(4000 * MB);
    EXPECT_EQ(AuthoredDiscText(plan, 4020 * MB),
              "takes 4,020 MB, 0.5 % more than planned (4,000 MB): fits with 415 MB to spare");
    EXPECT_EQ(AuthoredDiscText(plan, 3960 * MB),
              "takes 3,960 MB, 1.0 % less than planned (4,000 MB): fits with 475 MB to spare");
    EXPECT_EQ(AuthoredDiscText(plan, 4000 * MB + 2),
              "takes 4,000 MB, as planned (4,000 MB): fits with 435 MB to spare");
    plan.Faults.push_back({"", "no titles"});
    EXPECT_EQ(AuthoredDiscText(plan, 4000 * MB), "takes 4,000 MB; the disc is not planned");
}

TEST(DiscUsage, DescriptionNamesEveryPartTheImageAndTheVerdict) {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    p.TitleSets.front().Titles = {UsageTitle(3 * 3600)};
    p.Menus.push_back(TDiscMenu{});
    const TDiscPlan plan = PlanDisc(p);
    const std::string text = DiscUsageDescription(plan);
    for (const TDiscUsagePart& part : DiscUsageParts(plan)) {
        EXPECT_NE(text.find(part.Name + " " + DiscMegabytes(part.Bytes)), std::string::npos)
            << text;
    }
    EXPECT_NE(text.find("of " + DiscMegabytes(plan.Capacity)), std::string::npos) << text;
    EXPECT_NE(text.find(DiscUsageVerdict(plan)), std::string::npos) << text;
    EXPECT_EQ(DiscBindingText(plan), "Rates held by the capacity");

    TDiscProject empty = p;
    empty.TitleSets.clear();
    EXPECT_EQ(DiscUsageVerdict(PlanDisc(empty)), "not planned");
}

} // namespace
} // namespace vantrel
