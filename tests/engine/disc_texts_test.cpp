// The disc's texts that the planner's table and the disc window share: a
// running time as typed, and a track's rate as it is carried.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/disc_texts.h"

namespace vantrel {
namespace {

TEST(DiscTexts, ReadsARunningTimeAsTyped) {
    const struct {
        std::string text;
        std::optional<double> seconds;
    } cases[] = {
        {"1:30:00", 5400},     {"90:00", 5400},         {"5400", 5400},
        {"0:00:12.5", 12.5},   {"1:75", 135},           {"0", 0},
        {"", std::nullopt},    {"1::00", std::nullopt}, {"1:2:3:4", std::nullopt},
        {"-5", std::nullopt},  {"1h", std::nullopt},    {" 60", std::nullopt},
        {"1e3", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadClockText(c.text), c.seconds) << c.text;
    }
}

TEST(DiscTexts, ATracksRateIsWhatItCarries) {
    TDiscAudio ac3;
    ac3.Kbps = 448;
    EXPECT_EQ(DiscAudioText(ac3), "AC-3 448 kbit/s");
    TDiscAudio lpcm;
    lpcm.Codec = TAudioCodec::Pcm;
    lpcm.Kbps = 192; // unused: LPCM's rate follows from its samples
    lpcm.BitsPerSample = 24;
    lpcm.Channels = 6;
    EXPECT_EQ(DiscAudioText(lpcm), "LPCM 6,912 kbit/s");
    EXPECT_EQ(DiscAudioText(lpcm, false), "LPCM 6,912");
    TTitlePlan title;
    title.Kbps = 3992;
    title.EarlierKbps = 4104;
    EXPECT_EQ(DiscRateText(title, false), "3,992");
    EXPECT_EQ(DiscRateText(title, true), "3,992 (before 4,104)");
    title.EarlierKbps = 3992;
    EXPECT_EQ(DiscRateText(title, true), "3,992");
}

} // namespace
} // namespace vantrel
