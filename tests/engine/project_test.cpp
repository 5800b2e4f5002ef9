// The project unit applies a user's entries in the order the main window's
// handlers take them: target defaults first, then the inputs, then the
// recalculation.

#include "engine/project.h"

#include <gtest/gtest.h>

#include "engine/catalogues.h"
#include "tests/base_project.h"

namespace vantrel {
namespace {

using testing::BaseProject;

// The base project is a two-hour video on a 4,700,000,000-byte disc with 192 Kb/s audio. The later
// tests change one or a few entries of it, so a failure here makes their figures doubtful too.
TEST(Project, BaseProjectFits) {
    const TProjectPlan p = PlanProject(BaseProject());
    ASSERT_EQ(p.Calc.Result.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(p.State.RecommendedBitrate, 4896);
    EXPECT_EQ(p.CapacityText, "4,700,000,000 bytes ");
    // The disc's defaults came from the settings; the typed rate rewrote the
    // number of the settings' audio text.
    EXPECT_EQ(p.Inputs.SafetyFactor, 1);
    EXPECT_EQ(p.Inputs.MenuCount, 1);
    EXPECT_EQ(p.Inputs.VTSCount, 1);
    EXPECT_EQ(p.State.MultiplexFraction, 0.015);
    EXPECT_EQ(p.Inputs.AudioBitRateText, "192 Kb/s - No audio");
    // The index is -1 because the typed rate rewrote the text, so it no longer stands for a
    // preset, even though the wording after the number is kept.
    EXPECT_EQ(p.Inputs.AudioBitRate, -1);
    ASSERT_TRUE(p.Vbr);
    // At an average of 4896 the band gives 0.6 and 1.75 times the average, cut down to a multiple
    // of 8: 2937.6 becomes 2936, and 8568 is already a multiple.
    EXPECT_EQ(p.Vbr->Minimum, 2936);
    EXPECT_EQ(p.Vbr->Maximum, 8568);
}

// A video time alone must not start a plan. Without a target the inputs keep their reset values,
// and the capacity text and the VBR range stay empty optionals rather than zeros.
TEST(Project, WithoutATargetTheResetStateStays) {
    TProject pr;
    pr.VideoTime = THms{1, 0, 0};
    const TProjectPlan p = PlanProject(pr);
    EXPECT_EQ(p.Calc.Result.Outcome, TBudgetOutcome::NoTarget);
    EXPECT_EQ(p.Inputs.DiscType, 0);
    EXPECT_EQ(p.Inputs.AudioBitRateText, "0 Kb/s - No audio");
    EXPECT_EQ(p.State.MaxVideoBitrate, TotalMuxRateKbps);
    EXPECT_FALSE(p.CapacityText);
    EXPECT_FALSE(p.Vbr);
}

// Each row changes the base project and names what the plan's inputs or
// state must show afterwards.
TEST(Project, EntriesTakeEffectInTheWindowsOrder) {
    struct Case {
        const char* name;
        // Plain function pointers are enough here because the lambdas capture nothing. A row that
        // needs a captured value would not convert.
        void (*change)(TProject&);
        void (*check)(const TProjectPlan&);
    };
    const Case cases[] = {
        {"a given margin overrides the target's default", [](TProject& p) { p.SafetyFactor = 2.5; },
         [](const TProjectPlan& p) {
             EXPECT_EQ(p.Inputs.SafetyFactor, 2.5);
             EXPECT_EQ(p.State.SafetyFraction, 0.025);
         }},
        {"a preset sets the rate; a typed rate then rewrites its number",
         [](TProject& p) {
             p.AudioPreset = 10;
             p.AudioRate = 400;
         },
         [](const TProjectPlan& p) {
             // The preset's 448 must be applied before the typed 400, otherwise the preset would
             // win. The text keeps the preset's wording with the new number, and the index falls
             // back to -1.
             EXPECT_EQ(p.Inputs.AudioKBR, 400);
             EXPECT_EQ(p.Inputs.AudioBitRateText, "400 Kb/s - Dolby 5.1");
             EXPECT_EQ(p.Inputs.AudioBitRate, -1);
         }},
        {"a preset alone shows its own text and index",
         [](TProject& p) {
             p.AudioRate.reset();
             p.AudioPreset = 10;
         },
         [](const TProjectPlan& p) {
             EXPECT_EQ(p.Inputs.AudioKBR, 448);
             EXPECT_EQ(p.Inputs.AudioBitRate, 10);
         }},
        {"the audio time follows the video time unless given",
         [](TProject& p) {
             p.AudioTime = THms{1, 45, 0};
         },
         [](const TProjectPlan& p) {
             // Two hours of video give 7200 s, while the typed 1:45:00 gives 6300 s, so the two
             // times are held separately in the state.
             EXPECT_EQ(p.State.VideoSeconds, 7200);
             EXPECT_EQ(p.State.AudioSeconds, 6300);
         }},
        {"a slide count without a duration takes 1 s", [](TProject& p) { p.SlideCount = 10; },
         [](const TProjectPlan& p) {
             EXPECT_EQ(p.Inputs.SlideDuration, 1);
             EXPECT_EQ(p.State.SlideStorage, 1040960);
         }},
        {"the count comes before the duration",
         [](TProject& p) {
             p.SlideCount = 10;
             p.SlideDuration = 255;
         },
         [](const TProjectPlan& p) {
             // The typed 255 has to survive the default of 1 s that a count brings with it, which
             // is why the order of the two entries matters.
             EXPECT_EQ(p.Inputs.SlideDuration, 255);
             EXPECT_EQ(p.State.SlideStorage, 1028960);
         }},
        {"a duration without slides is kept and stores nothing",
         [](TProject& p) { p.SlideDuration = 7; },
         [](const TProjectPlan& p) {
             EXPECT_EQ(p.Inputs.SlideDuration, 7);
             EXPECT_EQ(p.State.SlideStorage, 0);
         }},
        {"subtitles without a stream raise the count and plan again",
         [](TProject& p) { p.SubtitleCount = 10; },
         [](const TProjectPlan& p) {
             // The raised count must reach the inputs, the texts and the rate limit alike.
             EXPECT_TRUE(p.SubtitleStreamsRaised);
             EXPECT_EQ(p.Inputs.SubtitleStreamCount, 1);
             EXPECT_EQ(p.Calc.Texts.SubtitleStreamCount, 1);
             EXPECT_EQ(p.State.MaxVideoBitrate, 9544);
         }},
        {"a group O target clears the disc defaults and keeps the reset overhead",
         [](TProject& p) { p.Target = 15; },
         [](const TProjectPlan& p) {
             EXPECT_EQ(p.Inputs.VTSCount, 0);
             EXPECT_EQ(p.Inputs.MenuCount, 0);
             EXPECT_EQ(p.Inputs.SafetyFactor, 0);
             EXPECT_EQ(p.State.MultiplexFraction, 0);
         }},
        {"the user-defined target takes the calculator's capacity",
         [](TProject& p) {
             p.Target = UserDefinedTarget;
             p.UserCapacity = 1234567890;
         },
         [](const TProjectPlan& p) {
             EXPECT_EQ(p.State.Capacity, 1234567890);
             EXPECT_EQ(p.CapacityText, "1,234,567,890 bytes ");
             EXPECT_EQ(p.Calc.Texts.CapacityCalculatorEnabled, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh base project, so rows can be added or reordered freely.
        TProject pr = BaseProject();
        c.change(pr);
        c.check(PlanProject(pr));
    }
}

TEST(Project, SettingsAudioIsRewrittenOnlyWhenTheShownRateChanges) {
    TProject pr;
    pr.Target = testing::Dvd5;
    pr.Settings.AudioBitRate = "448 Kb/s - Dolby 5.1";
    pr.Settings.AudioKBR = 448;
    TProjectPlan p = PlanProject(pr);
    EXPECT_EQ(p.Inputs.AudioBitRateText, "448 Kb/s - Dolby 5.1");
    EXPECT_EQ(p.Inputs.AudioBitRate, 10);

    // Only the rate changes here and the settings text still says 448, so the number in the text
    // must follow the rate while its wording stays.
    pr.Settings.AudioKBR = 456;
    p = PlanProject(pr);
    EXPECT_EQ(p.Inputs.AudioBitRateText, "456 Kb/s - Dolby 5.1");
}

} // namespace
} // namespace vantrel
