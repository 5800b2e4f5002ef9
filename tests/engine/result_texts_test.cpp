#include "engine/result_texts.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogues.h"

namespace vantrel {
namespace {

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

// Drives the engine the way the main window does: a target selection with
// its defaults, then the project's inputs, then one recalculation.
struct ResultTextsFixture : ::testing::Test {
    TProjectInputs in;
    TCalcSettings set;
    TCalcState st;

    void SetUp() override {
        st.MaxVideoBitrate = 9800; // what the start-up reset leaves
    }

    void SelectTarget(int index, double userCapacity = 0) {
        in.DiscType = index;
        st.Capacity = TargetCapacity(index, userCapacity);
        const TTargetDefaults d = TargetDefaults(index, set);
        in.SafetyFactor = d.SafetyFactor;
        in.MenuCount = d.MenuCount;
        in.VTSCount = d.VTSCount;
        if (d.SetsMultiplex) {
            st.MultiplexFraction = d.MultiplexFraction;
        }
        in.AudioBitRateText = d.AudioText;
        in.AudioKBR = d.AudioKBR;
        ApplySafetyFactor(in, st);
    }

    void SetTimes(int hours, int minutes = 0) {
        in.VideoTimeHours = in.AudioTimeHours = hours;
        in.VideoTimeMinutes = in.AudioTimeMinutes = minutes;
    }

    // DVD-5, 2:00:00 of video and audio at 192 kbit/s, target defaults.
    void BaseCase() {
        SelectTarget(1);
        in.AudioKBR = 192;
        SetTimes(2);
    }

    TRecalculation Run(std::string_view dec = ".", std::string_view grp = ",") {
        return RecalculateWithTexts(in, set, st, dec, grp);
    }
};

TEST_F(ResultTextsFixture, BaseCaseShowsEveryText) {
    BaseCase();
    const TRecalculation r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::Fitted);
    const TResultTexts& t = r.Texts;

    EXPECT_EQ(t.Caption, "Vantrel - Version 1.1.0.            (1 Kilobit = 1000 bits)"
                         "            Bitrates are Byte-Aligned.");
    EXPECT_EQ(t.SEdit1Hint,
              Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    EXPECT_FALSE(t.SubtitleStreamCount);
    EXPECT_EQ(t.SEdit3Text, "172,800,000 bytes ");
    EXPECT_EQ(t.SEdit3Hint, Lines({"168,750 Kbytes ", "165 Mbytes"}));
    EXPECT_EQ(t.StaticText1Text, "47,000,000 bytes ");

    for (const TLedUpdate* led : {&t.ConstantBitrate, &t.AverageBitrate}) {
        EXPECT_EQ(led->Value, 4896);
        EXPECT_EQ(led->Enabled, true);
        EXPECT_EQ(led->Colour, TColour::Lime);
    }
    EXPECT_EQ(t.MinimumBitrate.Value, 2936);
    EXPECT_EQ(t.MinimumBitrate.Colour, TColour::Lime);
    EXPECT_EQ(t.MinimumBitrate.Enabled, true);
    EXPECT_EQ(t.MaximumBitrate.Value, 8568);
    EXPECT_EQ(t.MaximumBitrate.Enabled, true);
    EXPECT_FALSE(t.MaximumBitrate.Colour);
    EXPECT_EQ(t.TunerBtnEnabled, true);
    EXPECT_EQ(t.GaugeShowText, true);
    EXPECT_EQ(t.Tuner, TTunerAction::Refresh);

    EXPECT_EQ(t.PULabel, "Predicted Usage (98.90%):");
    EXPECT_EQ(t.SEdit4Text, "4,648,244,000 bytes ");
    EXPECT_EQ(t.SEdit4Colour, TColour::Black);
    EXPECT_EQ(t.SEdit4Hint,
              Lines({"4,539,301 Kbytes ", "4,433 Mbytes", "4.33 Gbytes", "(4.64 Gb)", "",
                     "Includes an allowance of 65 Mbytes for Multiplexing Overhead."}));
    EXPECT_EQ(t.SEdit5Text, "4,406,400,000 bytes ");
    EXPECT_EQ(t.SEdit5Hint, Lines({"4,303,125 Kbytes ", "4,202 Mbytes", "4.1 Gbytes", "(4.4 Gb)"}));

    EXPECT_EQ(t.GaugeMaxValue, 9800);
    EXPECT_EQ(t.GaugeProgress, 4896);
    EXPECT_EQ(GaugeText(*t.GaugeProgress, *t.GaugeMaxValue), "49%");
    EXPECT_EQ(t.GaugeColour, TColour::MoneyGreen);
    EXPECT_EQ(t.DiskSizeCalculatorBtnEnabled, false);
}

TEST_F(ResultTextsFixture, SeparatorsComeFromTheCaller) {
    BaseCase();
    const TResultTexts t = Run(",", ".").Texts;
    EXPECT_EQ(t.SEdit1Hint,
              Lines({"4.589.844 Kbytes ", "4.482 Mbytes", "4,38 Gbytes", "(4,7 Gb)"}));
    EXPECT_EQ(t.PULabel, "Predicted Usage (98,90%):");
    EXPECT_EQ(t.SEdit4Text, "4.648.244.000 bytes ");
}

TEST_F(ResultTextsFixture, CaptionFollowsTheCountingConventions) {
    BaseCase();
    set.WordAlign = true;
    set.KilobitSize = 1;
    EXPECT_EQ(Run().Texts.Caption, "Vantrel - Version 1.1.0.            (1 Kilobit = 1024 bits)"
                                   "            Bitrates are Word-Aligned.");
}

TEST_F(ResultTextsFixture, ZeroVideoTimeShowsTheFaultState) {
    BaseCase();
    SetTimes(0);
    in.AudioTimeHours = 2; // the audio time was set on its own
    const TRecalculation r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::TimeFault);
    const TResultTexts& t = r.Texts;

    EXPECT_EQ(t.PULabel, "Predicted Usage:");
    EXPECT_EQ(t.SEdit4Text, "173,156,000 bytes ");
    EXPECT_EQ(t.SEdit4Colour, TColour::Black);
    EXPECT_EQ(t.GaugeProgress, 0);
    EXPECT_EQ(t.GaugeColour, TColour::Red);

    // Capacity, audio and reserve were computed before the faulting
    // division and are shown; the rate displays, the button and the gauge
    // text keep their state.
    EXPECT_EQ(t.SEdit1Hint,
              Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    EXPECT_EQ(t.SEdit3Text, "172,800,000 bytes ");
    EXPECT_EQ(t.SEdit3Hint, Lines({"168,750 Kbytes ", "165 Mbytes"}));
    EXPECT_EQ(t.StaticText1Text, "47,000,000 bytes ");
    for (const TLedUpdate* led :
         {&t.ConstantBitrate, &t.AverageBitrate, &t.MinimumBitrate, &t.MaximumBitrate}) {
        EXPECT_FALSE(led->Value);
        EXPECT_FALSE(led->Enabled);
        EXPECT_FALSE(led->Colour);
    }
    EXPECT_FALSE(t.TunerBtnEnabled);
    EXPECT_FALSE(t.GaugeShowText);
    EXPECT_EQ(t.Tuner, TTunerAction::Keep);
    EXPECT_FALSE(t.SEdit5Text);
    EXPECT_EQ(t.SEdit5Hint, "");
    EXPECT_EQ(t.SEdit4Hint, Lines({"169,098 Kbytes ", "165 Mbytes", ".16 Gbytes", "(.17 Gb)", "",
                                   "Includes no allowance for stream multiplexing"}));
}

// Right after a target is picked nothing has a time yet: the audio bytes and
// the reserve still show, and subtitles without a stream raise the count.
TEST_F(ResultTextsFixture, TargetWithoutVideoTimeShowsStorageFigures) {
    SelectTarget(1);
    in.AudioKBR = 192;
    in.SafetyFactor = 2;
    ApplySafetyFactor(in, st);
    in.SubtitleCount = 10;
    std::vector<TDisplayStage> stages;
    TResultTexts t;
    const TResultContext ctx = MakeResultContext(in, set, ".", ",");
    const TBudgetResult r =
        RecalculateDisplay(in, set, st, ctx, t, [&](TDisplayStage s) { stages.push_back(s); });
    ASSERT_EQ(r.Outcome, TBudgetOutcome::TimeFault);
    EXPECT_EQ(stages, (std::vector{TDisplayStage::Header, TDisplayStage::Storage}));
    EXPECT_EQ(t.SEdit3Text, "0 bytes ");
    EXPECT_EQ(t.SEdit3Hint, "");
    EXPECT_EQ(t.StaticText1Text, "94,000,000 bytes ");
    EXPECT_EQ(t.SEdit1Hint,
              Lines({"4,589,844 Kbytes ", "4,482 Mbytes", "4.38 Gbytes", "(4.7 Gb)"}));
    EXPECT_EQ(t.SubtitleStreamCount, 1);
    EXPECT_FALSE(t.PULabel);
}

TEST_F(ResultTextsFixture, CdrThatCannotHoldTheAudioDoesNotFit) {
    SelectTarget(12); // CD-R (650 Mb)
    in.AudioKBR = 1536;
    SetTimes(2);
    const TRecalculation r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::NoFit);
    const TResultTexts& t = r.Texts;

    EXPECT_EQ(t.PULabel, "Predicted Usage (202.88%):");
    EXPECT_EQ(t.SEdit4Text, "1,382,756,000 bytes ");
    EXPECT_EQ(t.SEdit4Colour, TColour::Red);
    for (const TLedUpdate* led :
         {&t.ConstantBitrate, &t.AverageBitrate, &t.MinimumBitrate, &t.MaximumBitrate}) {
        EXPECT_EQ(led->Enabled, false);
        EXPECT_FALSE(led->Value); // the values stay as they were
    }
    EXPECT_EQ(t.TunerBtnEnabled, false);
    EXPECT_EQ(t.GaugeShowText, false);
    EXPECT_EQ(t.Tuner, TTunerAction::Close);
    EXPECT_FALSE(t.SEdit5Text);
    EXPECT_EQ(t.SEdit5Hint, "");
    EXPECT_EQ(t.GaugeProgress, 0);
    EXPECT_EQ(t.GaugeColour, TColour::Red);
}

TEST_F(ResultTextsFixture, NoTargetChangesOnlyCaptionAndHints) {
    SetTimes(2);
    in.SubtitleCount = 10;
    const TRecalculation r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::NoTarget);
    const TResultTexts& t = r.Texts;

    EXPECT_TRUE(t.Caption);
    for (const auto* hint : {&t.SEdit1Hint, &t.SEdit3Hint, &t.SEdit4Hint, &t.SEdit5Hint}) {
        EXPECT_EQ(*hint, "");
    }
    for (const auto* text :
         {&t.SEdit3Text, &t.SEdit4Text, &t.SEdit5Text, &t.StaticText1Text, &t.PULabel}) {
        EXPECT_FALSE(*text);
    }
    EXPECT_FALSE(t.SubtitleStreamCount);
    EXPECT_FALSE(t.ConstantBitrate.Enabled);
    EXPECT_FALSE(t.TunerBtnEnabled);
    EXPECT_FALSE(t.SEdit4Colour);
    EXPECT_FALSE(t.GaugeProgress);
    EXPECT_FALSE(t.GaugeMaxValue);
    EXPECT_FALSE(t.GaugeColour);
    EXPECT_FALSE(t.DiskSizeCalculatorBtnEnabled);
}

TEST_F(ResultTextsFixture, MultiplexLineOfTheUsageHint) {
    struct Case {
        double overhead;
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
        in = {};
        st = {};
        set.MultiplexOverhead = c.overhead;
        BaseCase();
        if (c.minutes > 0) {
            SetTimes(0, c.minutes);
        }
        const std::string hint = Run().Texts.SEdit4Hint.value();
        EXPECT_EQ(hint.substr(hint.rfind("\r\n") + 2), c.lastLine);
    }
}

TEST_F(ResultTextsFixture, RaisedSubtitleStreamCountIsReported) {
    BaseCase();
    in.SubtitleCount = 10;
    EXPECT_EQ(Run().Texts.SubtitleStreamCount, 1);
    in.SubtitleStreamCount = 1;
    EXPECT_FALSE(Run().Texts.SubtitleStreamCount);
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
        in = {};
        SelectTarget(UserDefinedTarget, c.workingRate * 450000);
        SetTimes(1);
        const TRecalculation r = Run();
        ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::Fitted);
        const TResultTexts& t = r.Texts;
        EXPECT_EQ(t.ConstantBitrate.Value, c.shown);
        EXPECT_EQ(t.ConstantBitrate.Colour, c.ledColour);
        EXPECT_EQ(t.AverageBitrate.Colour, c.ledColour);
        EXPECT_EQ(t.MinimumBitrate.Value, c.minimum);
        EXPECT_EQ(t.MinimumBitrate.Colour, c.minimumColour);
        EXPECT_EQ(t.GaugeColour, c.gaugeColour);
        EXPECT_EQ(t.DiskSizeCalculatorBtnEnabled, true);
        // Group O targets carry no reserve and this project no audio.
        EXPECT_EQ(t.StaticText1Text, "");
        EXPECT_EQ(t.SEdit3Text, "0 bytes ");
        EXPECT_EQ(t.SEdit3Hint, "");
    }
}

TEST_F(ResultTextsFixture, GaugeRelativeToAQualityIndex) {
    set.QualityReference = 1;
    set.QualityIndex = 6800;
    SelectTarget(UserDefinedTarget, 7000.0 * 450000);
    SetTimes(1);
    const TResultTexts t = Run().Texts;
    EXPECT_EQ(t.ConstantBitrate.Value, 7000);
    EXPECT_EQ(t.GaugeMaxValue, 6800);
    EXPECT_EQ(t.GaugeProgress, 7000);
    EXPECT_EQ(GaugeText(*t.GaugeProgress, *t.GaugeMaxValue), "100%");
    EXPECT_EQ(t.GaugeColour, TColour::Lime);
}

TEST_F(ResultTextsFixture, DvdRomDataCountsInTheFit) {
    BaseCase();
    in.DVDRomData = 500;
    const TRecalculation r = Run();
    ASSERT_EQ(r.Result.Outcome, TBudgetOutcome::Fitted);
    EXPECT_EQ(st.RecommendedBitrate, 4320);
    EXPECT_EQ(st.PredictedUsage, 4693356000.0);
    EXPECT_EQ(r.Texts.PULabel, "Predicted Usage (98.86%):");
    EXPECT_EQ(r.Texts.SEdit4Text, "4,646,356,000 bytes ");
    EXPECT_EQ(r.Texts.SEdit4Colour, TColour::Black);
}

// A failure inside the display's own guarded steps ends the section: what
// was built before it stays, the fault label replaces the usage label, and
// the unguarded part shows the fault state.
TEST_F(ResultTextsFixture, FailureInsideTheRateStepsEndsTheSection) {
    BaseCase();
    const TResultContext ctx = MakeResultContext(in, set, ".", ",");
    std::vector<TDisplayStage> stages;
    TResultTexts t;
    const TBudgetResult r = RecalculateDisplay(in, set, st, ctx, t, [&](TDisplayStage s) {
        stages.push_back(s);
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
    EXPECT_EQ(t.SEdit3Text, "172,800,000 bytes ");
    EXPECT_EQ(t.PULabel, "Predicted Usage:");
    EXPECT_EQ(t.SEdit4Text, "173,156,000 bytes ");
    EXPECT_EQ(t.GaugeProgress, 0);
}

TEST(GaugeTextTest, ProgressIsKeptWithinTheScale) {
    EXPECT_EQ(GaugeText(4896, 9800), "49%");
    EXPECT_EQ(GaugeText(-100, 9800), "0%");
    EXPECT_EQ(GaugeText(9800, 9800), "100%");
    EXPECT_EQ(GaugeText(12000, 9800), "100%");
}

} // namespace
} // namespace vantrel
