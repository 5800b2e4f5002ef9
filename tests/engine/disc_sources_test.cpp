#include "engine/disc_sources.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(DiscSources, FrameRatesBecomeTheDvdsWithNoticeOfTheOthers) {
    const struct {
        double fps;
        TFrameRate rate;
        bool exact;
    } cases[] = {
        {25, TFrameRate::Pal25, true},
        {50, TFrameRate::Pal25, true},
        {30000.0 / 1001, TFrameRate::Ntsc2997, true},
        {29.97, TFrameRate::Ntsc2997, true}, // a container's rounded time base
        {30, TFrameRate::Ntsc2997, true},
        {60000.0 / 1001, TFrameRate::Ntsc2997, true},
        {24000.0 / 1001, TFrameRate::Film23976, true},
        {24, TFrameRate::Film23976, true},
        {15, TFrameRate::Film23976, false}, // nearest by ratio: 15/23.976 beats 25/15
        {27, TFrameRate::Pal25, false},
        {28, TFrameRate::Ntsc2997, false},
        {0, TFrameRate::Pal25, false},
    };
    for (const auto& c : cases) {
        bool exact = !c.exact;
        EXPECT_EQ(DiscFrameRateOf(c.fps, &exact), c.rate) << c.fps;
        EXPECT_EQ(exact, c.exact) << c.fps;
    }
}

TEST(DiscSources, AspectIsTheNearerOfFourByThreeAndSixteenByNine) {
    EXPECT_EQ(DiscAspectOf(4.0 / 3), TAspect::Standard4x3);
    EXPECT_EQ(DiscAspectOf(1.5), TAspect::Standard4x3);
    EXPECT_EQ(DiscAspectOf(1.6), TAspect::Wide16x9);
    EXPECT_EQ(DiscAspectOf(2.39), TAspect::Wide16x9);
    EXPECT_EQ(DiscAspectOf(0), TAspect::Standard4x3);
}

TEST(DiscSources, AudioTheDvdCarriesIsKeptAndTheRestPlannedAtTheProjectsRate) {
    const double projectRate = TDiscAudio{}.Kbps;
    const struct {
        TSourceAudio source;
        TAudioCodec codec;
        double kbps;
        int channels;
        int bits;
    } cases[] = {
        {{"ac3", 6, 48000, 448, "eng"}, TAudioCodec::Ac3, 448, 6, 16},
        {{"ac3", 2, 48000, 96, ""}, TAudioCodec::Ac3, 96, 2, 16},
        {{"ac3", 6, 48000, 640, ""}, TAudioCodec::Ac3, projectRate, 6, 16}, // above the DVD's
        {{"ac3", 2, 44100, 192, ""}, TAudioCodec::Ac3, projectRate, 2, 16},
        {{"ac3", 2, 48000, 0, ""}, TAudioCodec::Ac3, projectRate, 2, 16}, // rate unknown
        {{"eac3", 8, 48000, 768, ""}, TAudioCodec::Ac3, projectRate, 6, 16},
        {{"aac", 2, 44100, 128, ""}, TAudioCodec::Ac3, projectRate, 2, 16},
        {{"mp2", 2, 48000, 224, ""}, TAudioCodec::MpegAudio, projectRate, 2, 16},
        {{"mp2", 6, 48000, 384, ""}, TAudioCodec::MpegAudio, projectRate, 2, 16},
        {{"pcm_s16le", 2, 48000, 1536, ""}, TAudioCodec::Pcm, projectRate, 2, 16},
        {{"pcm_s24le", 6, 48000, 0, ""}, TAudioCodec::Pcm, projectRate, 6, 16}, // 24 bits: 6912
        {{"pcm_s32le", 2, 48000, 0, ""}, TAudioCodec::Pcm, projectRate, 2, 24},
        {{"opus", 0, 48000, 0, ""}, TAudioCodec::Ac3, projectRate, 2, 16},
    };
    for (const auto& c : cases) {
        const TDiscAudio a = DiscAudioOf(c.source);
        SCOPED_TRACE(c.source.Codec + " " + std::to_string(c.source.Kbps));
        EXPECT_EQ(a.Codec, c.codec);
        if (a.Codec != TAudioCodec::Pcm) {
            EXPECT_EQ(a.Kbps, c.kbps);
        }
        EXPECT_EQ(a.Channels, c.channels);
        EXPECT_EQ(a.BitsPerSample, c.bits);
        EXPECT_EQ(a.SampleRate, 48000);
    }
    EXPECT_EQ(DiscAudioOf({"ac3", 2, 48000, 192, "ger"}).Language, "de");
}

TEST(DiscSources, LanguageTagsBecomeTwoLetters) {
    const struct {
        const char* tag;
        const char* code;
    } cases[] = {{"eng", "en"}, {"ger", "de"}, {"deu", "de"}, {"FRE", "fr"}, {"fra", "fr"},
                 {"jpn", "ja"}, {"zho", "zh"}, {"chi", "zh"}, {"en", "en"},  {"De", "de"},
                 {"und", ""},   {"tlh", ""},   {"", ""},      {"e1", ""},    {"english", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(DvdLanguageOf(c.tag), c.code) << c.tag;
    }
}

} // namespace
} // namespace vantrel
