#include "engine/result_texts.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogues.h"
#include "engine/project.h"
#include "engine/version.h"
#include "tests/base_project.h"

namespace vantrel {
namespace {

// Joins with CR LF between the lines and none after the last. An empty element therefore gives a
// blank line, as in the usage hint, and an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        out += lines[i];
    }
    return out;
}

// Plans a project through the engine's project unit, as the main window
// would, and keeps the plan for the checks.
struct ResultTextsFixture : ::testing::Test {
    TProject project = testing::BaseProject();
    TProjectPlan plan;

    // Plans the project as it stands now and replaces the stored plan. The returned reference
    // points into that plan, so a later call changes what it shows; tests that need both results
    // must copy the first.
    const TRecalculation& Run(std::string_view dec = ".", std::string_view grp = ",") {
        project.DecimalSeparator = dec;
        project.GroupSeparator = grp;
        plan = PlanProject(project);
        return plan.Calc;
    }
};

TEST_F(ResultTextsFixture, BaseCaseShowsEveryText) {
    const TRecalculation& r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::Fitted);
    const TResultTexts& t = r.Texts;

    EXPECT_EQ(t.Caption, "Vantrel - Version " + std::string(Version) +
                             ".            (1 Kilobit = 1000 bits)"
                             "            Bitrates are Byte-Aligned.");
    // 4,700,000,000 / 1024 = 4,589,843.75, shown as 4,589,844. Two more divisions by 1024 give
    // 4,482 and 4.38, while the figure in brackets counts in units of 10^9 bytes.
    EXPECT_EQ(t.CapacityHint,
              Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    EXPECT_FALSE(t.SubtitleStreamCount);
    // 192 Kb/s is 24,000 bytes a second, and 7200 s of it make 172,800,000 bytes. The trailing
    // space belongs to the text.
    EXPECT_EQ(t.AudioBytesText, "172,800,000 bytes ");
    EXPECT_EQ(t.AudioBytesHint, Lines({"168,750 Kbytes ", "165 Mbytes"}));
    // The reserve is the 1 percent safety margin of the capacity.
    EXPECT_EQ(t.ReserveText, "47,000,000 bytes ");

    for (const TLedUpdate* led : {&t.ConstantBitrate, &t.AverageBitrate}) {
        // The rate is the highest multiple of 8 that fits. The next one, 4904, would need
        // 4,655,552,000 bytes, more than the 4,653,000,000 that the reserve leaves free.
        EXPECT_EQ(led->Value, 4896);
        EXPECT_EQ(led->Enabled, true);
        EXPECT_EQ(led->Colour, TColour::Lime);
    }
    EXPECT_EQ(t.MinimumBitrate.Value, 2936);
    EXPECT_EQ(t.MinimumBitrate.Colour, TColour::Lime);
    EXPECT_EQ(t.MinimumBitrate.Enabled, true);
    EXPECT_EQ(t.MaximumBitrate.Value, 8568);
    EXPECT_EQ(t.MaximumBitrate.Enabled, true);
    // The maximum carries no colour of its own, unlike the other three displays, so the optional
    // stays empty even when the plan fits.
    EXPECT_FALSE(t.MaximumBitrate.Colour);
    EXPECT_EQ(t.FineTuneEnabled, true);
    EXPECT_EQ(t.GaugeShowText, true);
    EXPECT_EQ(t.Tuner, TTunerAction::Refresh);

    EXPECT_EQ(t.UsageLabel, "Predicted Usage (98.90%):");
    // Video 4,406,400,000 plus audio 172,800,000, raised by 1.5 percent for multiplexing, plus
    // 356,000 bytes of other storage gives 4,648,244,000. Divided by the capacity that is 98.8988
    // percent, shown as 98.90.
    EXPECT_EQ(t.UsageText, "4,648,244,000 bytes ");
    EXPECT_EQ(t.UsageColour, TColour::Black);
    // The two gigabyte figures shorten differently: 4.329 is rounded to 4.33, but 4.648 in units
    // of 10^9 is cut to 4.64. The multiplexing share, 68,688,000 bytes or 65.5 Mbytes, is cut to
    // 65 as well.
    EXPECT_EQ(t.UsageHint,
              Lines({"4,539,301 Kbytes ", "4,433 Mbytes", "4.33 Gbytes", "(4.64 Gb)", "",
                     "Includes an allowance of 65 Mbytes for Multiplexing Overhead."}));
    // 4896 Kb/s is 612,000 bytes a second, times 7200 s. This is the video alone, without its
    // multiplexing share.
    EXPECT_EQ(t.VideoBytesText, "4,406,400,000 bytes ");
    EXPECT_EQ(t.VideoBytesHint,
              Lines({"4,303,125 Kbytes ", "4,202 Mbytes", "4.1 Gbytes", "(4.4 Gb)"}));

    EXPECT_EQ(t.GaugeMaxValue, 9800);
    EXPECT_EQ(t.GaugeProgress, 4896);
    // 4896 / 9800 is 49.96 percent. The gauge text cuts the fraction instead of rounding, so it
    // reads 49 and not 50.
    EXPECT_EQ(GaugeText(*t.GaugeProgress, *t.GaugeMaxValue), "49%");
    EXPECT_EQ(t.GaugeColour, TColour::MoneyGreen);
    EXPECT_EQ(t.CapacityCalculatorEnabled, false);
}

// The usage box carries the DVD-Video structure's warning while the
// multiplexing allowance is short of it, in the reserve's yellow; the plan's
// own figures, hint and colour stay as they are.
TEST_F(ResultTextsFixture, UsageBoxWarnsWhileTheStructureIsShort) {
    const struct {
        const char* Name;
        int Target;
        double Multiplex;
        std::string Warning;
        TColour State;
    } cases[] = {
        {"default allowance", testing::Dvd5, 1.5,
         "At 4896 kbit/s the DVD-Video structure needs about 94.39 MB (2.06 %); the allowance "
         "is 68.69 MB (1.50 %): raise Multiplex Overhead to 2.07 % or the safety margin",
         TColour::Yellow},
        {"a larger allowance", testing::Dvd5, 2.5, "", TColour::Black},
        {"a CD-R, not authored as DVD-Video", testing::CdR650, 1.5, "", TColour::Black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        project.Target = c.Target;
        project.Settings.MultiplexOverhead = c.Multiplex;
        const TResultTexts& t = Run().Texts;
        EXPECT_EQ(t.UsageWarning, c.Warning);
        EXPECT_EQ(t.UsageState, c.State);
        EXPECT_EQ(t.UsageColour, TColour::Black);
        EXPECT_EQ(t.UsageHint->find("structure"), std::string::npos);
        EXPECT_EQ(UsageHintWithWarning(*t.UsageHint, *t.UsageWarning),
                  c.Warning.empty() ? *t.UsageHint : *t.UsageHint + "\r\n\r\n" + c.Warning);
    }
}

TEST_F(ResultTextsFixture, SeparatorsComeFromTheCaller) {
    const TResultTexts t = Run(",", ".").Texts;
    EXPECT_EQ(t.CapacityHint,
              Lines({"4.589.844 Kbytes ", "4.482 Mbytes", "4,38 Gbytes", "(4,7 Gb)"}));
    EXPECT_EQ(t.UsageLabel, "Predicted Usage (98,90%):");
    EXPECT_EQ(t.UsageText, "4.648.244.000 bytes ");
}

TEST_F(ResultTextsFixture, CaptionFollowsTheCountingConventions) {
    project.Settings.WordAlign = true;
    // The setting is a choice and not a size: 1 selects 1024 bits to the kilobit.
    project.Settings.KilobitSize = 1;
    EXPECT_EQ(Run().Texts.Caption, "Vantrel - Version " + std::string(Version) +
                                       ".            (1 Kilobit = 1024 bits)"
                                       "            Bitrates are Word-Aligned.");
}

// What every recalculation that fits nothing shows, for both ways of
// getting there.
TEST_F(ResultTextsFixture, NothingFitted) {
    struct Case {
        const char* name;
        void (*change)(TProject&);
        TBudgetOutcome outcome;
        const char* puLabel;
        const char* usageText;
        TColour usageColour;
        // Compared directly with the optionals in the texts, so an empty value here demands that
        // the text is empty too, which differs from false.
        std::optional<bool> ledsEnabled; // empty: the displays keep their state
        TTunerAction tuner;
    };
    const Case cases[] = {
        {"zero video time, audio time typed",
         [](TProject& p) {
             p.VideoTime.reset();
             // The audio time otherwise follows the video time, so it has to be typed to leave any
             // audio in the usage figure.
             p.AudioTime = THms{2, 0, 0};
         },
         TBudgetOutcome::TimeFault, "Predicted Usage:", "173,156,000 bytes ", TColour::Black,
         std::nullopt, TTunerAction::Keep},
        {"CD-R with PCM audio",
         [](TProject& p) {
             p.Target = testing::CdR650;
             // 1536 Kb/s over 7200 s takes 1,382,400,000 bytes, about twice the disc, so no room
             // is left for video at any rate. The other 356,000 bytes of the usage are the same
             // storage as in the base case.
             p.AudioRate = 1536;
         },
         TBudgetOutcome::NoFit, "Predicted Usage (202.88%):", "1,382,756,000 bytes ", TColour::Red,
         false, TTunerAction::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row has altered the fixture's project, so it is set back before the next
        // change.
        project = testing::BaseProject();
        c.change(project);
        const TRecalculation& r = Run();
        ASSERT_EQ(r.Result.Outcome, c.outcome);
        const TResultTexts& t = r.Texts;
        EXPECT_EQ(t.UsageLabel, c.puLabel);
        EXPECT_EQ(t.UsageText, c.usageText);
        EXPECT_EQ(t.UsageColour, c.usageColour);
        for (const TLedUpdate* led :
             {&t.ConstantBitrate, &t.AverageBitrate, &t.MinimumBitrate, &t.MaximumBitrate}) {
            EXPECT_EQ(led->Enabled, c.ledsEnabled);
            EXPECT_FALSE(led->Value); // the values stay as they were
            EXPECT_FALSE(led->Colour);
        }
        EXPECT_EQ(t.FineTuneEnabled, c.ledsEnabled);
        EXPECT_EQ(t.GaugeShowText, c.ledsEnabled);
        EXPECT_EQ(t.Tuner, c.tuner);
        // The video bytes text is left alone while its hint is cleared, so one is an empty
        // optional and the other an empty string.
        EXPECT_FALSE(t.VideoBytesText);
        EXPECT_EQ(t.VideoBytesHint, "");
        EXPECT_EQ(t.GaugeProgress, 0);
        EXPECT_EQ(t.GaugeColour, TColour::Red);
        EXPECT_FALSE(plan.Vbr);
    }
}

// The capacity, audio and reserve figures are computed before the division
// that faults, so they show; the rate displays keep their state.
TEST_F(ResultTextsFixture, ZeroVideoTimeShowsTheCurrentStorageFigures) {
    project.VideoTime.reset();
    project.AudioTime = THms{2, 0, 0};
    const TResultTexts& t = Run().Texts;
    EXPECT_EQ(t.CapacityHint,
              Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    EXPECT_EQ(t.AudioBytesText, "172,800,000 bytes ");
    EXPECT_EQ(t.AudioBytesHint, Lines({"168,750 Kbytes ", "165 Mbytes"}));
    EXPECT_EQ(t.ReserveText, "47,000,000 bytes ");
    // The total is the audio plus 356,000 bytes, 173,156,000 in all. Figures below one print
    // without a leading zero, and with no video there is no multiplexing share to mention.
    EXPECT_EQ(t.UsageHint, Lines({"169,098 Kbytes ", "165 Mbytes", ".16 Gbytes", "(.17 Gb)", "",
                                  "Includes no allowance for stream multiplexing"}));
}

// Right after a target is picked nothing has a time yet: the audio bytes and
// the reserve still show, and subtitles without a stream raise the count.
TEST_F(ResultTextsFixture, TargetWithoutVideoTimeShowsStorageFigures) {
    project.VideoTime.reset();
    project.SafetyFactor = 2;
    project.SubtitleCount = 10;
    const TResultTexts& t = Run().Texts;
    ASSERT_EQ(plan.Calc.Result.Outcome, TBudgetOutcome::TimeFault);
    EXPECT_TRUE(plan.SubtitleStreamsRaised);
    EXPECT_EQ(plan.Inputs.SubtitleStreamCount, 1);
    EXPECT_EQ(t.AudioBytesText, "0 bytes ");
    EXPECT_EQ(t.AudioBytesHint, "");
    // The reserve depends on the capacity and the margin only, so 2 percent gives 94,000,000 bytes
    // even with no times entered.
    EXPECT_EQ(t.ReserveText, "94,000,000 bytes ");
    EXPECT_EQ(t.CapacityHint,
              Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    EXPECT_EQ(t.UsageLabel, "Predicted Usage:");

    // After the budget's own fault only the header and the storage steps run.
    std::vector<TDisplayStage> stages;
    TResultTexts again;
    // The display step changes the state it is given, so it runs on a copy and the fixture's plan
    // stays as it was.
    TCalcState st = plan.State;
    const TResultContext ctx = MakeResultContext(plan.Inputs, project.Settings, ".", ",");
    RecalculateDisplay(plan.Inputs, project.Settings, st, ctx, again,
                       [&](TDisplayStage s) { stages.push_back(s); });
    // The missing rates stage is the point: it would have no rate to show after the fault.
    EXPECT_EQ(stages, (std::vector{TDisplayStage::Header, TDisplayStage::Storage}));
}

// Settings allowances have no upper limit and the DVD-ROM box takes any size,
// so a storage figure can outgrow a double. That is a fault with finite
// figures and no usage shown, never infinity in a figure or "INF" in a text;
// and the plan comes back whole once the value is sound again.
TEST_F(ResultTextsFixture, StorageTooLargeToCountShowsNoUsage) {
    const std::vector<std::pair<const char*, std::function<void(TProject&)>>> cases = {
        {"title set allowance",
         [](TProject& p) {
             // Each of these values is itself a finite double. It is the arithmetic done with them
             // that passes the largest double, about 1.8e308.
             p.Settings.SecondVTSAllowance = 1e300;
             p.VTSCount = 3;
         }},
        {"slide allowance",
         [](TProject& p) {
             p.Settings.SlideAllowance = 1e308;
             p.SlideCount = 9999;
         }},
        {"DVD-ROM data", [](TProject& p) { p.DVDRomData = 1e308; }},
        {"negative allowances",
         [](TProject& p) {
             // Two values of -1e308 add up to minus infinity, so the check must catch overflow at
             // both ends of the range.
             p.Settings.StaticMenuAllowance = -1e308;
             p.Settings.MenuTransitionStorage = -1e308;
             p.MenuTransitionCount = 2;
         }},
        {"no video time",
         [](TProject& p) {
             p.DVDRomData = 1e308;
             p.VideoTime.reset();
         }},
    };
    const TProjectPlan sound = PlanProject(project);
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        // Every case changes its own copy, so the fixture's project remains the sound one that the
        // last step plans again.
        TProject huge = project;
        change(huge);
        const TProjectPlan faulted = PlanProject(huge);
        const TRecalculation& r = faulted.Calc;
        EXPECT_EQ(r.Result.Outcome, TBudgetOutcome::TimeFault);
        // The outcome is the same as for a missing video time. This flag is what tells the two
        // apart.
        EXPECT_TRUE(r.Result.StorageOverflow);
        const TCalcState& st = faulted.State;
        for (double figure :
             {st.VTSStorage, st.StaticMenuStorage, st.MotionMenuStorage, st.AudioStorage,
              st.SubtitleStorage, st.SlideStorage, st.NonVideoStorage, st.VideoSpace,
              st.PredictedUsage, st.SafetyReserve, st.AudioBytesPerSecond}) {
            EXPECT_TRUE(std::isfinite(figure)) << figure;
        }
        EXPECT_EQ(st.PredictedUsage, 0);
        EXPECT_EQ(st.RecommendedBitrate, 0);
        EXPECT_EQ(r.Texts.UsageLabel, "Predicted Usage:");
        EXPECT_EQ(r.Texts.UsageText, "");
        EXPECT_EQ(r.Texts.UsageColour, TColour::Red);
        EXPECT_EQ(r.Texts.UsageHint, std::string(TooLargeToCountHint));
        EXPECT_EQ(r.Texts.AudioBytesText, "");
        EXPECT_EQ(r.Texts.GaugeProgress, 0);
        // Here the displays are switched off and the tuner is closed, whereas a plain missing
        // video time leaves both as they are.
        EXPECT_EQ(r.Texts.ConstantBitrate.Enabled, false);
        EXPECT_EQ(r.Texts.Tuner, TTunerAction::Close);
        EXPECT_FALSE(r.Texts.VideoBytesText.has_value());

        // The state left by the fault, planned again with sound values,
        // gives the sound plan: nothing sticks.
        TCalcState again = faulted.State;
        // The slide storage has its own update, which must come before the budget so that the
        // figure left by the fault is replaced first.
        UpdateSlideStorage(sound.Inputs, project.Settings, again, true);
        RecalculateBudget(sound.Inputs, project.Settings, again);
        EXPECT_EQ(again.RecommendedBitrate, sound.State.RecommendedBitrate);
        EXPECT_EQ(again.PredictedUsage, sound.State.PredictedUsage);
    }
}

TEST_F(ResultTextsFixture, NoTargetChangesOnlyCaptionAndHints) {
    project.Target.reset();
    // Ten subtitles without a stream would raise the stream count if there were a target. Here the
    // count must stay unreported.
    project.SubtitleCount = 10;
    const TRecalculation& r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::NoTarget);
    const TResultTexts& t = r.Texts;

    EXPECT_TRUE(t.Caption);
    for (const auto* hint : {&t.CapacityHint, &t.AudioBytesHint, &t.UsageHint, &t.VideoBytesHint}) {
        // The optional must hold an empty string, since an empty optional would not compare equal.
        // Hints are thus cleared, while the texts below are left as they were.
        EXPECT_EQ(*hint, "");
    }
    for (const auto* text :
         {&t.AudioBytesText, &t.UsageText, &t.VideoBytesText, &t.ReserveText, &t.UsageLabel}) {
        EXPECT_FALSE(*text);
    }
    EXPECT_FALSE(t.SubtitleStreamCount);
    EXPECT_FALSE(t.ConstantBitrate.Enabled);
    EXPECT_FALSE(t.FineTuneEnabled);
    EXPECT_FALSE(t.UsageColour);
    EXPECT_FALSE(t.GaugeProgress);
    EXPECT_FALSE(t.GaugeMaxValue);
    EXPECT_FALSE(t.GaugeColour);
    EXPECT_FALSE(t.CapacityCalculatorEnabled);
}

TEST_F(ResultTextsFixture, MultiplexLineOfTheUsageHint) {
    struct Case {
        double overhead;
        // Zero keeps the base project's two hours; any other value replaces the video time.
        int minutes;
        std::string lastLine;
    };
    const Case cases[] = {
        {0, 0, "Includes no allowance for stream multiplexing"},
        // A few kilobytes of overhead print no number at all.
        {0.05, 1, "Includes an allowance of  Mbytes for Multiplexing Overhead."},
        {1.5, 0, "Includes an allowance of 65 Mbytes for Multiplexing Overhead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overhead);
        project = testing::BaseProject();
        project.Settings.MultiplexOverhead = c.overhead;
        if (c.minutes > 0) {
            project.VideoTime = THms{0, c.minutes, 0};
        }
        const std::string hint = Run().Texts.UsageHint.value();
        // Skips the two characters of the last line break, leaving only the multiplexing line.
        EXPECT_EQ(hint.substr(hint.rfind("\r\n") + 2), c.lastLine);
    }
}

TEST_F(ResultTextsFixture, RaisedSubtitleStreamCountIsReportedAndUsed) {
    project.SubtitleCount = 10;
    EXPECT_EQ(Run().Texts.SubtitleStreamCount, 1);
    EXPECT_TRUE(plan.SubtitleStreamsRaised);
    EXPECT_EQ(plan.Inputs.SubtitleStreamCount, 1);
    EXPECT_EQ(plan.State.MaxVideoBitrate, 9544);
    // With a stream already given nothing is raised, so the text that reports a new count must be
    // empty again.
    project.SubtitleStreamCount = 1;
    EXPECT_FALSE(Run().Texts.SubtitleStreamCount);
    EXPECT_FALSE(plan.SubtitleStreamsRaised);
}

// User-defined capacities chosen so that one hour of video, and nothing
// else, gives an exact working rate: capacity = rate x 450,000 bytes.
TEST_F(ResultTextsFixture, RateColoursAtTheLowRateThreshold) {
    struct Case {
        double workingRate;
        std::int32_t shown;
        TColour ledColour;
        std::int32_t minimum;
        TColour minimumColour;
        TColour gaugeColour;
    };
    const Case cases[] = {
        {1504, 1504, TColour::Lime, 1128, TColour::Red, TColour::Maroon},
        {1496, 1496, TColour::Red, 1496, TColour::Red, TColour::Red},
        // The range follows the working rate 1500: its minimum is 1500 itself.
        {1500, 1496, TColour::Red, 1500, TColour::Lime, TColour::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workingRate);
        project = {};
        project.Target = UserDefinedTarget;
        // One Kb/s over an hour is 1000 / 8 x 3600 = 450,000 bytes.
        project.UserCapacity = c.workingRate * 450000;
        project.VideoTime = THms{1, 0, 0};
        const TRecalculation& r = Run();
        ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::Fitted);
        const TResultTexts& t = r.Texts;
        EXPECT_EQ(t.ConstantBitrate.Value, c.shown);
        EXPECT_EQ(t.ConstantBitrate.Colour, c.ledColour);
        EXPECT_EQ(t.AverageBitrate.Colour, c.ledColour);
        EXPECT_EQ(t.MinimumBitrate.Value, c.minimum);
        EXPECT_EQ(t.MinimumBitrate.Colour, c.minimumColour);
        EXPECT_EQ(t.GaugeColour, c.gaugeColour);
        EXPECT_EQ(t.CapacityCalculatorEnabled, true);
        // Group O targets carry no reserve and this project no audio.
        EXPECT_EQ(t.ReserveText, "");
        EXPECT_EQ(t.AudioBytesText, "0 bytes ");
        EXPECT_EQ(t.AudioBytesHint, "");
    }
}

TEST_F(ResultTextsFixture, GaugeRelativeToAQualityIndex) {
    project = {};
    project.Settings.QualityReference = 1;
    project.Settings.QualityIndex = 6800;
    project.Target = UserDefinedTarget;
    // The literal is a double because the product, 3,150,000,000, does not fit a 32-bit int.
    project.UserCapacity = 7000.0 * 450000;
    project.VideoTime = THms{1, 0, 0};
    const TResultTexts t = Run().Texts;
    EXPECT_EQ(t.ConstantBitrate.Value, 7000);
    EXPECT_EQ(t.GaugeMaxValue, 6800);
    EXPECT_EQ(t.GaugeProgress, 7000);
    // The quality index replaces 9800 as the full scale. 7000 / 6800 would be 102 percent, but the
    // text stops at 100 while the progress value itself stays 7000.
    EXPECT_EQ(GaugeText(*t.GaugeProgress, *t.GaugeMaxValue), "100%");
    EXPECT_EQ(t.GaugeColour, TColour::Lime);
}

TEST_F(ResultTextsFixture, DvdRomDataCountsInTheFit) {
    project.DVDRomData = 500;
    const TRecalculation& r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(plan.State.RecommendedBitrate, 4320);
    // The state's figure includes the reserve of 47,000,000 bytes, and the text and percentage
    // leave it out: 4,693,356,000 - 47,000,000 = 4,646,356,000, or 98.86 percent.
    EXPECT_EQ(plan.State.PredictedUsage, 4693356000.0);
    EXPECT_EQ(r.Texts.UsageLabel, "Predicted Usage (98.86%):");
    EXPECT_EQ(r.Texts.UsageText, "4,646,356,000 bytes ");
    EXPECT_EQ(r.Texts.UsageColour, TColour::Black);
}

// A failure inside the guarded part ends the section: what was built before
// it stays, the fault label replaces the usage label, and the unguarded part
// shows the fault state.
TEST_F(ResultTextsFixture, FailureInsideTheGuardedPartKeepsWhatWasBuilt) {
    Run();
    const TProjectInputs& in = plan.Inputs;
    const TCalcSettings& set = project.Settings;
    TCalcState& st = plan.State;
    const TResultContext ctx = MakeResultContext(in, set, ".", ",");
    std::vector<TDisplayStage> stages;
    TResultTexts t;
    const TBudgetResult r = RecalculateDisplay(in, set, st, ctx, t, [&](TDisplayStage s) {
        stages.push_back(s);
        // The rate value checked below is already in the texts when this stage is reported, so
        // throwing here shows that finished work is kept. The exception does not leave the display
        // step; it comes back as the outcome.
        if (s == TDisplayStage::Rates) {
            throw std::runtime_error("refresh failed");
        }
    });
    BuildUnguardedTexts(st, r, ctx, t);
    ASSERT_EQ(r.Outcome, TBudgetOutcome::TimeFault);
    // The storage texts are not built a second time after the fault.
    EXPECT_EQ(stages,
              (std::vector{TDisplayStage::Header, TDisplayStage::Storage, TDisplayStage::Rates}));
    EXPECT_EQ(t.ConstantBitrate.Value, 4896);
    EXPECT_EQ(t.AudioBytesText, "172,800,000 bytes ");
    EXPECT_EQ(t.UsageLabel, "Predicted Usage:");
    // The usage falls back to the storage without any video, the same figure as for a missing
    // video time.
    EXPECT_EQ(t.UsageText, "173,156,000 bytes ");
    EXPECT_EQ(t.GaugeProgress, 0);
}

// A queued change of the target to "--- Select ---" recalculates inside the
// display of a plan and leaves no capacity: the usage label of the outer run
// then has no percentage to show, rather than "(INF%)".
TEST_F(ResultTextsFixture, TargetClearedDuringTheDisplayShowsNoPercentage) {
    Run();
    const TProjectInputs& in = plan.Inputs;
    const TCalcSettings& set = project.Settings;
    TCalcState& st = plan.State;
    const TResultContext ctx = MakeResultContext(in, set, ".", ",");
    TResultTexts t;
    const TBudgetResult r = RecalculateDisplay(in, set, st, ctx, t, [&](TDisplayStage s) {
        if (s == TDisplayStage::Storage) {
            // Stands in for the nested recalculation by changing the shared state between two
            // stages. The outer run was already found to fit, so its outcome stays Fitted and only
            // the label has to cope with a capacity of zero.
            st.Capacity = 0;
        }
    });
    BuildUnguardedTexts(st, r, ctx, t);
    ASSERT_EQ(r.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(t.UsageLabel, "Predicted Usage:");
}

TEST(GaugeTextTest, ProgressIsKeptWithinTheScale) {
    EXPECT_EQ(GaugeText(4896, 9800), "49%");
    EXPECT_EQ(GaugeText(-100, 9800), "0%");
    EXPECT_EQ(GaugeText(9800, 9800), "100%");
    EXPECT_EQ(GaugeText(12000, 9800), "100%");
}

TEST(QualityBandTest, ColourAndNameChangeAtTheSameEdges) {
    struct Case {
        double rate;
        std::optional<TColour> colour;
        std::string_view name;
    };
    // Colour and name do not map one to one: 2901 changes only the name and 4411 only the colour.
    // The pairs around an edge, such as 1499.9 and 1500, pin the limit, and 9800.5 shows that the
    // top band reaches up to 9801.
    const Case cases[] = {
        {-1, std::nullopt, ""},
        {0, TColour::Red, "Below Min. for DVD"},
        {1499.9, TColour::Red, "Below Min. for DVD"},
        {1500, TColour::Maroon, "Poor"},
        {2450.9, TColour::Maroon, "Poor"},
        {2451, TColour::Purple, "VHS"},
        {2900, TColour::Purple, "VHS"},
        {2901, TColour::Purple, "S-VHS"},
        {3999, TColour::Purple, "S-VHS"},
        {4000, TColour::Teal, "Good Quality DVD"},
        {4410, TColour::Teal, "Good Quality DVD"},
        {4411, TColour::MoneyGreen, "Good Quality DVD"},
        {5293, TColour::Green, "Very Good"},
        {7938, TColour::Lime, "Exceptional Quality"},
        {7939, TColour::Aqua, "Superlative Quality"},
        {9800.5, TColour::Aqua, "Superlative Quality"},
        {9801, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(QualityBandColour(c.rate), c.colour);
        EXPECT_EQ(QualityBandName(c.rate), c.name);
    }
}

} // namespace
} // namespace vantrel
