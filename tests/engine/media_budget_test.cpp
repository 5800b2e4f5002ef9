#include "engine/media_budget.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/budget.h"
#include "engine/result_texts.h"

namespace vantrel {
namespace {

constexpr std::int64_t Most = std::numeric_limits<std::int64_t>::max();

TEST(MediaTime, SumIsRoundedUpToTheWholeSecond) {
    struct Case {
        std::vector<std::int64_t> micros;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {{3'000'000, 61'500'000}, 65}, // 64.5 s needs 65
        {{2'000'000}, 2},              // whole seconds stay
        {{2'000'001}, 3},              // one microsecond more needs a second more
        {{1}, 1},
        {{}, 0},
        {{7'200'000'000, -5}, 7200}, // an unknown (negative) time adds nothing
        // Sums beyond the integer's range stay at its end: no overflow.
        {{Most}, Most / 1'000'000 + 1},
        {{Most, Most, 1}, Most / 1'000'000 + 1},
        {{Most - 1, 2, std::numeric_limits<std::int64_t>::min()}, Most / 1'000'000 + 1},
        {{9'200'000'000'000'000'000, 3'000'000}, 9'200'000'000'003},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaSeconds(c.micros), c.seconds);
}

TEST(MediaTime, RunningTimesThatCannotBeRight) {
    const std::string beyond = "cannot be right: more than the 24 hours a plan's video time holds";
    const std::int64_t day = 25 * 3600 * 1'000'000LL; // 25:00:00, one past what the fields hold
    const struct {
        std::int64_t micros, bytes;
        std::optional<std::string> why;
    } cases[] = {
        {3'000'000, 7254, std::nullopt},
        {day - 1, 200'000'000, std::nullopt},
        {day, 200'000'000, "its running time of 25:00:00 " + beyond},
        {Most, 200'000'000, "its running time of 2562047788:00:54 " + beyond},
        {4'294'967'295'000'000, 124'621, "its running time of 1193046:28:15 " + beyond},
        // One byte a second at the least: a 7254-byte file runs 2:00:54 at most.
        {7254'999'999, 7254, std::nullopt},
        {7255'000'000, 7254,
         "its running time of 2:00:55 cannot be right: more than its 7254 bytes can hold"},
        {2'000'000, 0,
         "its running time of 0:00:02 cannot be right: more than its 0 bytes can hold"},
        {999'999, 0, std::nullopt},
        {-1, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.micros);
        EXPECT_EQ(ImpossibleRunningTime(c.micros, c.bytes), c.why);
    }
}

TEST(MediaTime, FieldsSplitTheSecondsAndKeepTheHoursLimit) {
    struct Case {
        std::int64_t seconds;
        int h, m, s;
        bool clamped;
    };
    const Case cases[] = {
        {65, 0, 1, 5, false},
        {7200, 2, 0, 0, false},
        {24 * 3600 + 59 * 60 + 59, 24, 59, 59, false},
        {25 * 3600 + 61, 24, 1, 1, true},
        {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const TVideoTime t = VideoTimeFields(c.seconds);
        EXPECT_EQ(t.Hours, c.h) << c.seconds;
        EXPECT_EQ(t.Minutes, c.m) << c.seconds;
        EXPECT_EQ(t.Seconds, c.s) << c.seconds;
        EXPECT_EQ(t.Clamped, c.clamped) << c.seconds;
    }
}

// The base plan: DVD-5, 2:00:00 of video and audio at 192 kbit/s, one title
// set and fixed menu, 1 % safety, 1.5 % multiplex. It recommends 4896 kbit/s:
// 4,406,400,000 video bytes, 172,800,000 audio bytes, 68,688,000 for the
// multiplexing, 356,000 for title set and menu, usage 4,648,244,000.
struct EncodedFixture : ::testing::Test {
    TCalcState st;
    TProjectInputs in;

    void SetUp() override {
        TCalcSettings set;
        st.Capacity = 4700000000.0;
        st.MultiplexFraction = 0.015;
        in.VTSCount = 1;
        in.MenuCount = 1;
        in.AudioKBR = 192;
        in.VideoTimeHours = 2;
        in.AudioTimeHours = 2;
        in.SafetyFactor = 1;
        ApplySafetyFactor(in, st);
        ASSERT_EQ(RecalculateBudget(in, set, st).Outcome, TBudgetOutcome::Fitted);
        ASSERT_EQ(st.RecommendedBitrate, 4896);
    }

    TEncodedCheck Check(std::vector<TEncodedFile> files) {
        return CheckEncoded(st, in.AudioKBR, files);
    }
};

TEST_F(EncodedFixture, StreamsOfThePlannedSizeUseWhatThePlanPredicted) {
    const TEncodedCheck c = Check(
        {{4406400000.0, 7200.0, true, true, false}, {172800000.0, 7200.0, true, false, true}});
    EXPECT_EQ(c.ElementaryBytes, 4579200000.0);
    EXPECT_EQ(c.MultiplexAllowance, 68688000);
    EXPECT_EQ(c.OtherBytes, 356000);
    EXPECT_EQ(c.Usage, 4648244000.0);
    EXPECT_EQ(c.Usage, c.PlannedUsage);
    EXPECT_EQ(c.PlannedStreamBytes, 4579200000.0);
    EXPECT_NEAR(*c.UsagePercent, 98.8988085106383, 1e-12);
    EXPECT_EQ(*c.UsagePercent, UsagePercentage(st)); // as the usage label shows it
    EXPECT_EQ(c.Room, 4700000000.0 - 47000000 - 4648244000.0);
    EXPECT_TRUE(c.Fits);
    ASSERT_EQ(c.Files.size(), 2u);
    EXPECT_DOUBLE_EQ(*c.Files[0].DeliveredKbps, 4896);
    EXPECT_EQ(*c.Files[0].PlannedKbps, 4896);
    EXPECT_NEAR(*c.Files[0].DeviationPercent, 0, 1e-9);
    EXPECT_DOUBLE_EQ(*c.Files[1].DeliveredKbps, 192);
    EXPECT_EQ(*c.Files[1].PlannedKbps, 192);
}

TEST_F(EncodedFixture, EncoderThreePercentOverTheRateNoLongerFits) {
    const TEncodedCheck c = Check(
        {{4538592000.0, 7200.0, true, true, false}, {172800000.0, 7200.0, true, false, true}});
    // 4,711,392,000 of streams with 1.5 % for the multiplexing.
    EXPECT_EQ(c.MultiplexAllowance, 70670880);
    EXPECT_EQ(c.Usage, 4782418880.0);
    EXPECT_EQ(c.Room, -129418880);
    EXPECT_FALSE(c.Fits);
    EXPECT_NEAR(*c.Files[0].DeliveredKbps, 5042.88, 1e-9);
    EXPECT_NEAR(*c.Files[0].DeviationPercent, 3, 1e-9);
}

TEST_F(EncodedFixture, ProgramStreamTakesNoMultiplexingAllowance) {
    // Video and audio already interleaved in one file of 4,650,000,000 bytes.
    const TEncodedCheck c = Check({{4650000000.0, 7200.0, false, true, true}});
    EXPECT_EQ(c.ProgramBytes, 4650000000.0);
    EXPECT_EQ(c.ElementaryBytes, 0);
    EXPECT_EQ(c.KeptVideoBytes, 0);
    EXPECT_EQ(c.KeptAudioBytes, 0);
    EXPECT_EQ(c.MultiplexAllowance, 0);
    EXPECT_EQ(c.Usage, 4650356000.0);
    EXPECT_EQ(c.Room, 2644000);
    EXPECT_TRUE(c.Fits);
    // The plan allots video and audio with their multiplexing: 5088 x 1.015.
    EXPECT_NEAR(*c.Files[0].PlannedKbps, 5164.32, 1e-9);
    EXPECT_NEAR(*c.Files[0].DeliveredKbps, 5166.666666667, 1e-6);
}

TEST_F(EncodedFixture, UnencodedAudioStaysPlannedAndUnknownDurationCountsBySize) {
    // Only the video is encoded, as a bare stream whose running time is not known.
    const TEncodedCheck c = Check({{4400000000.0, std::nullopt, true, true, false}});
    EXPECT_EQ(c.KeptVideoBytes, 0);
    EXPECT_EQ(c.KeptAudioBytes, 172800000);
    EXPECT_EQ(c.MultiplexAllowance, 68592000); // (4,400,000,000 + 172,800,000) x 1.5 %
    EXPECT_EQ(c.Usage, 4400000000.0 + 172800000 + 68592000 + 356000);
    EXPECT_FALSE(c.Files[0].DeliveredKbps.has_value());
    EXPECT_FALSE(c.Files[0].DeviationPercent.has_value());
    EXPECT_EQ(*c.Files[0].PlannedKbps, 4896);
}

TEST_F(EncodedFixture, AllowancesAndSubtitlesStayAsPlanned) {
    in.SubtitleCount = 10;
    in.SubtitleStreamCount = 1;
    in.DVDRomData = 100;
    TCalcSettings set;
    RecalculateBudget(in, set, st);
    const TEncodedCheck c = Check({{4000000000.0, 7200.0, false, true, true}});
    // 50,000 of subtitles carry their multiplexing; the DVD-ROM data and
    // the menus count as planned.
    EXPECT_EQ(c.MultiplexAllowance, 750);
    EXPECT_EQ(c.OtherBytes, 104857600 + 356000 + 50000);
    EXPECT_EQ(c.Usage, 4000000000.0 + 750 + 104857600 + 356000 + 50000);
}

TEST(Encoded, WithoutATargetThereIsNoPercentageAndNoFit) {
    TCalcState st;
    const std::vector<TEncodedFile> files{{1000000.0, 8.0, true, true, false}};
    const TEncodedCheck c = CheckEncoded(st, 0, files);
    EXPECT_FALSE(c.UsagePercent.has_value());
    EXPECT_FALSE(c.Fits);
    EXPECT_EQ(c.Usage, 1000000);
    // 1,000,000 bytes in 8 s: 1000 kbit/s; no plan to hold it against.
    EXPECT_EQ(*c.Files[0].DeliveredKbps, 1000);
    EXPECT_FALSE(c.Files[0].PlannedKbps.has_value());
}

} // namespace
} // namespace vantrel
