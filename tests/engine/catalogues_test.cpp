#include "engine/catalogues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace vantrel {
namespace {

// One row per catalogue index, in catalogue order. Capacity is in bytes, and the figures are whole
// numbers far below 2^53, so a double holds them exactly and plain equality is enough.
struct ExpectedTarget {
    const char* Text;
    double Capacity;
    TTargetGroup Group;
};

constexpr TTargetGroup D = TTargetGroup::D;
constexpr TTargetGroup O = TTargetGroup::O;

// The list as the user sees it, byte counts written out rather than derived, so a wrong
// multiplier in the catalogue cannot hide behind the same multiplier here.
const ExpectedTarget ExpectedTargets[TargetCount] = {
    {"--- Select ---", 0, D},
    {"DVD-5  (4.700 Gb) (SS/SL)", 4700000000, D},
    {"DVD-9  (8.540 Gb) (SS/DL)", 8539996160, D},
    {"DVD-10 (9.400 Gb) (DS/SL)", 9400000000, D},
    {"DVD-14 (13.242 Gb) (DS/ML)", 13239996160, D},
    {"DVD-18 (17.084 Gb) (DS/DL)", 17079992320, D},
    {"DVD+R, +RW (SS/SL) (4.700 Gb)", 4700000000, D},
    {"DVD-R, -RW (SS/SL) (4.700 Gb)", 4700000000, D},
    {"DVD+R, +RW (SS/DL) (8.54 Gb)", 8539996160, D},
    {"DVD-R, -RW (SS/DL) (8.54 Gb)", 8539996160, D},
    {"DVD-R  (3.950 Gb)", 3950000000, D},
    {"DVD-RAM (2.580 Gb)", 2580000000, D},
    {"CD-R (650 Mb) - 74 Mins", 681574400, D},
    {"CD-R (652 Mb) - 74 Mins + Overburn", 683671552, D},
    {"CD-R (700 Mb) - 80 Mins", 734003200, D},
    {"CD-R (702 Mb) - 80 Mins + Overburn", 736100352, O},
    {"CD-R (790 Mb) - 90 Mins", 828375040, O},
    {"  500 MB", 524288000, O},
    {"1,000 MB", 1048576000, O},
    {"1,500 MB", 1572864000, O},
    {"2,000 MB", 2097152000, O},
    {"2,500 MB", 2621440000, O},
    {"3,000 MB", 3145728000, O},
    {"3,500 MB", 3670016000, O},
    {"4,000 MB", 4194304000, O},
    {"0.5 GB", 536870912, O},
    {"1.0 GB", 1073741824, O},
    {"1.5 GB", 1610612736, O},
    {"2.0 GB", 2147483648, O},
    {"2.5 GB", 2684354560, O},
    {"3.0 GB", 3221225472, O},
    {"3.5 GB", 3758096384, O},
    {"4.0 GB", 4294967296, O},
    {"One Thousand Million Bytes", 1000000000, O},
    {"One Thousand Five Hundred Million Bytes", 1500000000, O},
    {"Two Thousand Million Bytes", 2000000000, O},
    {"Two Thousand Five Hundred Million Bytes", 2500000000, O},
    {"Three Thousand Million Bytes", 3000000000, O},
    {"Three Thousand Five Hundred Million Bytes", 3500000000, O},
    {"Four Thousand Million Bytes", 4000000000, O},
    {"1 VOB", 1073565696, O},
    {"2 VOBs", 2147131392, O},
    {"3 VOBs", 3220697088, O},
    {"4 VOBs", 4294262784, O},
    {"User-Defined Capacity", 0, O}, // capacity comes from the calculator
};

TEST(TargetCatalogueTest, EveryEntryHasItsTextCapacityAndGroup) {
    // Differs from every capacity in the table, so an ordinary entry that returned the
    // calculator's value by mistake would fail.
    constexpr double calculatorValue = 123456789;
    for (int i = 0; i < TargetCount; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        const ExpectedTarget& want = ExpectedTargets[i];
        const TTargetEntry& got = TargetCatalogue[static_cast<std::size_t>(i)];
        // Compares characters, not pointers, so the double blanks and odd spellings in the
        // expected texts have to match exactly.
        EXPECT_EQ(got.Text, want.Text);
        EXPECT_EQ(got.Group, want.Group);
        // The group is checked twice, in the table row and through the lookup function, because
        // the two could drift apart.
        EXPECT_EQ(TargetGroup(i), want.Group);
        // The 0 expected for the user-defined row is only its table figure; the lookup must return
        // the caller's value for that index instead.
        const double capacity = i == UserDefinedTarget ? calculatorValue : want.Capacity;
        EXPECT_EQ(TargetCapacity(i, calculatorValue), capacity);
    }
}

TEST(TargetCatalogueTest, NamedEntriesAreTheOnesTheirNamesSay) {
    // Ties the named index constants to the rows they point at. A row inserted above one of them
    // would leave the constant pointing at its neighbour, and the text comparison shows it.
    const struct {
        int Index;
        std::string_view Text;
    } targets[] = {{Dvd5, "DVD-5  (4.700 Gb) (SS/SL)"},
                   {Dvd9, "DVD-9  (8.540 Gb) (SS/DL)"},
                   {CdR650, "CD-R (650 Mb) - 74 Mins"},
                   {CdR702Overburn, "CD-R (702 Mb) - 80 Mins + Overburn"}},
      audio[] = {{Dolby10, "192 Kb/s - Dolby 1.0"},
                 {Dolby20, "224 Kb/s - Dolby 2.0"},
                 {Dolby51, "448 Kb/s - Dolby 5.1"},
                 {PcmAudio, "1536 Kb/s - PCM Audio"}};
    for (const auto& t : targets)
        EXPECT_EQ(TargetCatalogue[static_cast<std::size_t>(t.Index)].Text, t.Text);
    for (const auto& a : audio)
        EXPECT_EQ(AudioCatalogue[static_cast<std::size_t>(a.Index)].Text, a.Text);
}

TEST(TargetCatalogueTest, TextsWithTheFormerSpellingsMatchTheListAsItWasSpelt) {
    const struct {
        const char* Given;
        bool Former;
    } cases[] = {
        {"One Thousannd Five Hundred Million Bytes", true},
        {"two THOSAND", true},
        {"Two Thousand Million Bytes", false},
        {"DVD-5", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        const std::vector<std::string_view> texts = TargetTextsToMatch(c.Given);
        ASSERT_EQ(texts.size(), TargetCatalogue.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (c.Former && i == 34)
                EXPECT_EQ(texts[i], "One Thousannd Five Hundred Million Bytes");
            else if (c.Former && i == 35)
                EXPECT_EQ(texts[i], "Two Thosand Million Bytes");
            else
                EXPECT_EQ(texts[i], TargetCatalogue[i].Text);
        }
    }
}

TEST(TargetCatalogueTest, NothingSelectedReadsAsSelectEntry) {
    // The 5e9 must be ignored: the second argument counts for the user-defined entry alone.
    EXPECT_EQ(TargetCapacity(-1, 5e9), 0);
    EXPECT_EQ(TargetGroup(-1), TTargetGroup::D);
    // The user-defined entry takes whatever was confirmed, even 0 or below.
    EXPECT_EQ(TargetCapacity(UserDefinedTarget, 0), 0);
    // A negative value passes through unchanged, so callers cannot rely on the lookup to clamp it
    // to 0.
    EXPECT_EQ(TargetCapacity(UserDefinedTarget, -5), -5);
}

TEST(TargetCatalogueTest, DiscGroupEndsAtFourteen) {
    // Both sides of the border are tested: 14 is the 700 Mb CD-R and 15 the 702 Mb one with
    // overburn.
    EXPECT_EQ(TargetGroup(14), TTargetGroup::D);
    EXPECT_EQ(TargetGroup(15), TTargetGroup::O);
}

// Rules that hold for the catalogue as a whole, so that a slip copied into
// both the table and the expectations above still shows.
TEST(AudioCatalogueTest, EachPresetIsConsistentWithItself) {
    // std::stod stops at the first character that cannot belong to the number, so "448 Kb/s -
    // Dolby 5.1" reads as 448 and the 5.1 further on plays no part.
    for (int i = 0; i < AudioPresetCount; ++i) {
        const TAudioEntry& e = AudioCatalogue[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(e.Text));
        // The rate is the text's leading number ...
        EXPECT_EQ(std::stod(std::string(e.Text)), e.Rate);
        // ... so rewriting the text with its own rate changes nothing ...
        EXPECT_EQ(RewriteAudioText(e.Rate, e.Text), e.Text);
        // ... and the text looks up its own index.
        EXPECT_EQ(AudioPresetIndex(e.Text), i);
    }
}

TEST(TargetCatalogueTest, SizesNamedInTheTextMatchTheCapacity) {
    // Entries named in whole megabytes hold that many 1,048,576-byte units.
    for (int i = 17; i <= 24; ++i) {
        // Indexes 17 to 24 run from "  500 MB" to "4,000 MB". The "0.5 GB" rows after them are
        // left out, since joining the digits of a decimal figure would give the wrong number.
        const TTargetEntry& e = TargetCatalogue[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(e.Text));
        // Keeping the digits alone drops the leading blanks and the grouping comma: "1,500 MB"
        // becomes 1500, and 1500 * 1,048,576 gives 1,572,864,000 bytes.
        std::string digits;
        for (const char c : e.Text) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        EXPECT_EQ(e.Capacity, std::stod(digits) * static_cast<double>(BytesPerMegabyte));
    }
    // Only the user-defined entry and "--- Select ---" have no capacity of their own.
    for (int i = 0; i < TargetCount; ++i) {
        const bool own = i != 0 && i != UserDefinedTarget;
        EXPECT_EQ(TargetCatalogue[static_cast<std::size_t>(i)].Capacity > 0, own) << i;
    }
}

TEST(AudioCatalogueTest, EveryPresetHasItsTextAndRate) {
    const struct {
        const char* Text;
        double Rate;
    } expected[AudioPresetCount] = {
        {"0 Kb/s - No audio", 0},
        {"32 Kb/s - Min for MPEG2", 32},
        {"64 Kb/s - Mono", 64},
        {"96 Kb/s - Stereo low quality", 96},
        {"128 Kb/s - Stereo CD quality", 128},
        {"160 Kb/s - Stereo v.g. quality", 160},
        {"192 Kb/s - Dolby 1.0", 192},
        {"224 Kb/s - Dolby 2.0", 224},
        {"288 Kb/s - Dolby 2.1 or 3.0", 288},
        {"384 Kb/s - Dolby 3.1 or 2.2", 384},
        {"448 Kb/s - Dolby 5.1", 448},
        {"768 Kb/s - DTS Surround", 768},
        {"1536 Kb/s - PCM Audio", 1536},
    };
    // Checks both directions for each row: index to rate, and full text back to the same index.
    // The second also fails if two presets share a text.
    for (int i = 0; i < AudioPresetCount; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        EXPECT_EQ(AudioCatalogue[static_cast<std::size_t>(i)].Text, expected[i].Text);
        EXPECT_EQ(AudioPresetRate(i), expected[i].Rate);
        EXPECT_EQ(AudioPresetIndex(expected[i].Text), i);
    }
    // One step outside either end reads as rate 0, the same figure as the "No audio" preset, so a
    // rate of 0 does not prove that the index was valid.
    EXPECT_EQ(AudioPresetRate(-1), 0);
    EXPECT_EQ(AudioPresetRate(AudioPresetCount), 0);
    // A rewritten leading number matches no preset any more.
    EXPECT_EQ(AudioPresetIndex("400 Kb/s - Dolby 5.1"), -1);
}

// Settings whose values can be recognised in the defaults built from them. GoogleTest constructs a
// new fixture for each test, so a test may change settings without affecting the next one.
class TargetDefaultsTest : public ::testing::Test {
protected:
    TargetDefaultsTest() {
        settings.DefaultSafetyFactor = 2.5;
        settings.DefaultMenuCount = 3;
        // A percentage, while the state holds a fraction: 1.5 here becomes 0.015 in the tests
        // below.
        settings.MultiplexOverhead = 1.5;
        // The text and the rate are separate settings. The preset index is derived from the text,
        // so the text must match a catalogue entry exactly.
        settings.AudioBitRate = "448 Kb/s - Dolby 5.1";
        settings.AudioKBR = 448;
    }
    TCalcSettings settings;
};

TEST_F(TargetDefaultsTest, DiscTargetAppliesSettingsDefaultsAndAudio) {
    // The first real disc and the last entry of the disc group, so both ends of the range get the
    // same treatment.
    for (int index : {1, 14}) {
        SCOPED_TRACE("index " + std::to_string(index));
        const TTargetDefaults d = TargetDefaults(index, settings);
        EXPECT_EQ(d.SafetyFactor, 2.5);
        EXPECT_EQ(d.MenuCount, 3);
        EXPECT_EQ(d.VTSCount, 1);
        EXPECT_TRUE(d.SetsMultiplex);
        // EXPECT_EQ on doubles is exact: the division by 100 must yield the very double that the
        // literal 0.015 stands for.
        EXPECT_EQ(d.MultiplexFraction, 0.015);
        EXPECT_TRUE(d.AudioFromSettings);
        EXPECT_EQ(d.AudioText, "448 Kb/s - Dolby 5.1");
        // Position of "448 Kb/s - Dolby 5.1" in the audio catalogue, counting "0 Kb/s - No audio"
        // as 0.
        EXPECT_EQ(d.AudioIndex, 10);
        EXPECT_EQ(d.AudioKBR, 448);
    }
}

TEST_F(TargetDefaultsTest, SelectEntryAndNothingSelectedClearTheAudio) {
    // Both belong to the disc group, so the reserve, menus and multiplexing still come from the
    // settings; only the audio falls back to preset 0.
    for (int index : {0, -1}) {
        SCOPED_TRACE("index " + std::to_string(index));
        const TTargetDefaults d = TargetDefaults(index, settings);
        EXPECT_EQ(d.SafetyFactor, 2.5);
        EXPECT_EQ(d.MenuCount, 3);
        EXPECT_EQ(d.VTSCount, 1);
        EXPECT_TRUE(d.SetsMultiplex);
        EXPECT_EQ(d.MultiplexFraction, 0.015);
        EXPECT_FALSE(d.AudioFromSettings);
        EXPECT_EQ(d.AudioIndex, 0);
        EXPECT_EQ(d.AudioText, "0 Kb/s - No audio");
        EXPECT_EQ(d.AudioKBR, 0);
    }
}

TEST_F(TargetDefaultsTest, OtherTargetClearsProjectDefaultsButKeepsMultiplex) {
    // The first and the last index of the other group.
    for (int index : {15, UserDefinedTarget}) {
        SCOPED_TRACE("index " + std::to_string(index));
        const TTargetDefaults d = TargetDefaults(index, settings);
        EXPECT_EQ(d.SafetyFactor, 0);
        EXPECT_EQ(d.MenuCount, 0);
        EXPECT_EQ(d.VTSCount, 0);
        // This flag, not the value of MultiplexFraction, tells ApplyTargetMultiplex whether to
        // write to the state.
        EXPECT_FALSE(d.SetsMultiplex);
        EXPECT_TRUE(d.AudioFromSettings);
        EXPECT_EQ(d.AudioKBR, 448);
    }

    // After a DVD target the fraction stays at that target's overhead ...
    TCalcState state;
    // The order matters. The DVD target writes 0.015 first, then the setting is doubled, so a
    // write by target 15 would show up as 0.03.
    ApplyTargetMultiplex(TargetDefaults(1, settings), state);
    ASSERT_EQ(state.MultiplexFraction, 0.015);
    settings.MultiplexOverhead = 3;
    ApplyTargetMultiplex(TargetDefaults(15, settings), state);
    EXPECT_EQ(state.MultiplexFraction, 0.015);

    // ... and after a reset it stays 0.
    TCalcState reset;
    ApplyTargetMultiplex(TargetDefaults(15, settings), reset);
    EXPECT_EQ(reset.MultiplexFraction, 0);
}

TEST(RewriteAudioTextTest, ReplacesLeadingNumberWithTruncatedRate) {
    const struct {
        // Cut towards zero, not rounded: 250.7 gives 250, and -3.7 gives -3 where rounding down
        // would give -4.
        double Rate;
        const char* Text;
        const char* Expected;
    } cases[] = {
        {400, "448 Kb/s - Dolby 5.1", "400 Kb/s - Dolby 5.1"},
        {250.7, "224 Kb/s - Dolby 2.0", "250 Kb/s - Dolby 2.0"},
        {0, "1536 Kb/s - PCM Audio", "0 Kb/s - PCM Audio"},
        {1536, "0 Kb/s - No audio", "1536 Kb/s - No audio"},
        {0, "", "0"},
        // Without a blank there is no number to replace: the whole text follows.
        {128, "Custom", "128Custom"},
        // Only the first blank counts, and a leading one keeps the whole text.
        {64, " Kb/s", "64 Kb/s"},
        {-3.7, "8 Kb/s", "-3 Kb/s"},
        // Large rates are written without grouping characters.
        {1234567, "1 Kb/s", "1234567 Kb/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " with " + std::to_string(c.Rate));
        EXPECT_EQ(RewriteAudioText(c.Rate, c.Text), c.Expected);
    }
}

TEST(RewriteAudioTextTest, TailIsLimitedTo255Characters) {
    // The tail starts at the first blank and includes it; the number in front is not counted. Of
    // the 300 blanks 255 remain, so the result is 256 characters long.
    const std::string text = "1" + std::string(300, ' ');
    EXPECT_EQ(RewriteAudioText(2, text), "2" + std::string(255, ' '));
    // A character of several bytes counts once and is never cut.
    std::string wide = "1 ";
    // Each appended character takes two bytes in UTF-8, so a limit counted in bytes would stop in
    // the middle of one.
    for (int i = 0; i < 300; ++i) {
        wide += "\xC3\xA9"; // e acute
    }
    const std::string rewritten = RewriteAudioText(2, wide);
    // The blank uses one of the 255 places, which leaves 254 two-byte characters, or 508 bytes.
    EXPECT_EQ(rewritten, "2 " + wide.substr(2, 254 * 2));
}

TEST(RewriteAudioTextTest, RatesWithoutWholeNumberDoNotFail) {
    // Converting a double beyond an integer type's range is undefined in C++, so huge rates have
    // to be limited first. The limit seen here is 2^53 in either direction, and NaN, which has no
    // order to compare by, becomes 0.
    EXPECT_EQ(RewriteAudioText(1e300, "1 Kb/s"), "9007199254740992 Kb/s");
    EXPECT_EQ(RewriteAudioText(-1e300, "1 Kb/s"), "-9007199254740992 Kb/s");
    EXPECT_EQ(RewriteAudioText(std::numeric_limits<double>::quiet_NaN(), "1 Kb/s"), "0 Kb/s");
}

} // namespace
} // namespace vantrel
