#include "engine/encoder_args.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogues.h"

namespace vantrel {
namespace {

TEST(EncoderAudio, CodecAndRateFromThePreset) {
    using enum TAudioCodec;
    const struct {
        int preset; // -1: text and rate given below
        const char* text;
        double rate;
        double bitsPerKilobit;
        std::optional<TAudioCodec> chosen; // --audio-codec
        TAudioCodec codec;
        const char* encoder;
        std::int64_t kbps;
        int channels;
        const char* fault; // empty: the codec carries the planned rate
    } cases[] = {
        {0, "", 0, 1000, {}, None, "", 0, 0, ""},
        {1, "", 0, 1000, {}, MpegAudio, "mp2", 32, 1, ""},
        {2, "", 0, 1000, {}, MpegAudio, "mp2", 64, 1, ""},
        {4, "", 0, 1000, {}, MpegAudio, "mp2", 128, 2, ""},
        {5, "", 0, 1000, {}, MpegAudio, "mp2", 160, 2, ""},
        {6, "", 0, 1000, {}, Ac3, "ac3", 192, 1, ""},
        {7, "", 0, 1000, {}, Ac3, "ac3", 224, 2, ""},
        {9, "", 0, 1000, {}, Ac3, "ac3", 384, 4, ""},
        {10, "", 0, 1000, {}, Ac3, "ac3", 448, 6, ""},
        {11, "", 0, 1000, {}, Dts, "dca", 768, 2, ""},
        {12, "", 0, 1000, {}, Pcm, "pcm_s16be", 1536, 2, ""},
        // 192 kilobits of 1024 bits are 196.6 of 1000: AC-3's 192 below it.
        {6, "", 0, 1024, {}, Ac3, "ac3", 192, 1, ""},
        {10, "", 0, 1024, {}, Ac3, "ac3", 448, 6, ""},
        // A rate typed over the first preset is the codec of the preset
        // whose rate it is; a rate no preset has stays MPEG audio.
        {-1, "448 Kb/s - No audio", 448, 1000, {}, Ac3, "ac3", 448, 6, ""},
        {-1, "224 Kb/s - No audio", 224, 1000, {}, Ac3, "ac3", 224, 2, ""},
        {-1, "128 Kb/s - No audio", 128, 1000, {}, MpegAudio, "mp2", 128, 2, ""},
        {-1, "256 Kb/s - No audio", 256, 1000, {}, MpegAudio, "mp2", 256, 2, ""},
        {-1, "1536 Kb/s - No audio", 1536, 1000, {}, Pcm, "pcm_s16be", 1536, 2, ""},
        // A typed rate keeps the codec the text names.
        {-1, "192 Kb/s - Dolby 2.0", 192, 1000, {}, Ac3, "ac3", 192, 2, ""},
        {-1, "320 Kb/s - Dolby 2.1 or 3.0", 320, 1000, {}, Ac3, "ac3", 320, 3, ""},
        // The user's codec over the text's.
        {10, "", 0, 1000, Ac3, Ac3, "ac3", 448, 6, ""},
        {-1, "256 Kb/s - No audio", 256, 1000, Ac3, Ac3, "ac3", 256, 2, ""},
        {-1, "448 Kb/s - No audio", 448, 1000, MpegAudio, MpegAudio, "mp2", 384, 2,
         "MPEG audio (mp2) has no rate of 448 kbit/s, the planned audio rate; its highest rate is "
         "384 kbit/s"},
        {-1, "768 Kb/s - No audio", 768, 1000, Pcm, Pcm, "pcm_s16be", 768, 1, ""},
        {4, "", 0, 1000, Pcm, Pcm, "pcm_s16be", 768, 1,
         "LPCM (pcm_s16be) has no rate of 128 kbit/s, the planned audio rate; its lowest rate is "
         "768 kbit/s"},
        // Never a lower rate in place of the planned one.
        {8,
         "",
         0,
         1000,
         {},
         Ac3,
         "ac3",
         256,
         3,
         "AC-3 (ac3) has no rate of 288 kbit/s, the planned audio rate; the nearest are 256 and "
         "320 kbit/s"},
        {-1,
         "200 Kb/s - Dolby 2.0",
         200,
         1000,
         {},
         Ac3,
         "ac3",
         192,
         2,
         "AC-3 (ac3) has no rate of 200 kbit/s, the planned audio rate; the nearest are 192 and "
         "224 kbit/s"},
        {-1,
         "1000 Kb/s - Dolby 5.1",
         1000,
         1000,
         {},
         Ac3,
         "ac3",
         448,
         6,
         "AC-3 (ac3) has no rate of 1000 kbit/s, the planned audio rate; its highest rate is "
         "448 kbit/s"},
        {-1,
         "400 Kb/s - No audio",
         400,
         1000,
         {},
         MpegAudio,
         "mp2",
         384,
         2,
         "MPEG audio (mp2) has no rate of 400 kbit/s, the planned audio rate; its highest rate is "
         "384 kbit/s"},
        {-1,
         "20 Kb/s - Mono",
         20,
         1000,
         {},
         MpegAudio,
         "mp2",
         32,
         1,
         "MPEG audio (mp2) has no rate of 20 kbit/s, the planned audio rate; its lowest rate is "
         "32 kbit/s"},
        {-1,
         "800 Kb/s - PCM Audio",
         800,
         1000,
         {},
         Pcm,
         "pcm_s16be",
         768,
         1,
         "LPCM (pcm_s16be) has no rate of 800 kbit/s, the planned audio rate; the nearest are 768 "
         "and 1536 kbit/s"},
        // 250.7 typed is 250 in the rate text, no AC-3 rate.
        {-1,
         "250 Kb/s - Dolby 2.0",
         250.7,
         1000,
         {},
         Ac3,
         "ac3",
         224,
         2,
         "AC-3 (ac3) has no rate of 250 kbit/s, the planned audio rate; the nearest are 224 and "
         "256 kbit/s"},
    };
    for (const auto& c : cases) {
        const std::string text =
            c.preset >= 0 ? std::string(AudioCatalogue[static_cast<std::size_t>(c.preset)].Text)
                          : c.text;
        const double rate = c.preset >= 0 ? AudioPresetRate(c.preset) : c.rate;
        const TEncoderAudio a = EncoderAudio(text, rate, c.bitsPerKilobit, c.chosen);
        SCOPED_TRACE(text + (c.chosen ? " chosen" : ""));
        EXPECT_EQ(a.Codec, c.codec);
        EXPECT_EQ(a.Encoder, c.encoder);
        EXPECT_EQ(a.Kbps, c.kbps);
        EXPECT_EQ(a.Channels, c.channels);
        EXPECT_EQ(a.Fault, c.fault);

        TEncoderRequest req;
        req.RecommendedBitrate = 4000;
        req.AudioText = text;
        req.AudioKbps = rate;
        req.BitsPerKilobit = c.bitsPerKilobit;
        req.AudioCodec = c.chosen;
        if (*c.fault != '\0') {
            EXPECT_THROW(FfmpegDvdCommand(req), TEncoderAudioFault);
        } else {
            EXPECT_NO_THROW(FfmpegDvdCommand(req));
        }
    }
}

// Covers the conversion without audio or subtitles, where the limit is the plain 9800. Constant
// bitrate ignores the 0 range in its rows and expects minimum and maximum equal to the average.
// For VBR each figure is converted separately and rounded down: 2936 * 1.024 = 3006.46 gives 3006,
// and 8568 * 1.024 = 8773.6 gives 8773. A minimum above the average is brought down to it, as
// 1028.3 beside 1024 shows.
TEST(EncoderRates, ConvertedToThousandBitKilobitsInsideTheDvdLimits) {
    const struct {
        bool vbr;
        double avg, min, max, bitsPerKilobit;
        std::int64_t average, minimum, maximum;
    } cases[] = {
        {false, 4896, 0, 0, 1000, 4896, 4896, 4896},
        {true, 4896, 2936, 8568, 1000, 4896, 2936, 8568},
        {false, 4896, 0, 0, 1024, 5013, 5013, 5013}, // 5013.504 rounded down
        {true, 4896, 2936, 8568, 1024, 5013, 3006, 8773},
        // The range of a working rate just above the aligned average.
        {true, 1024, 1028.3, 4112, 1000, 1024, 1024, 4112},
        // 9600 kilobits of 1024 bits pass the DVD's 9800 of 1000 bits.
        {true, 9600, 4800, 9600, 1024, 9800, 4915, 9800},
        {false, 9600, 0, 0, 1024, 9800, 9800, 9800},
    };
    for (const auto& c : cases) {
        TEncoderRequest req;
        req.Vbr = c.vbr;
        req.RecommendedBitrate = c.avg;
        req.VbrMinimum = c.min;
        req.VbrMaximum = c.max;
        req.BitsPerKilobit = c.bitsPerKilobit;
        const TEncoderRates r = EncoderRates(req);
        SCOPED_TRACE(std::to_string(c.avg) + (c.vbr ? " VBR" : " CBR"));
        EXPECT_EQ(r.Average, c.average);
        EXPECT_EQ(r.Minimum, c.minimum);
        EXPECT_EQ(r.Maximum, c.maximum);
        // The buffer stays the same for all rows: it depends neither on the rate nor on the size
        // of the plan's kilobit.
        EXPECT_EQ(r.Buffer, 1835);
    }
}

// The plan keeps video, audio and subtitles under 9800 of its kilobits;
// the encoder must keep them under 9800 of its own, which are smaller when
// the plan counts 1024 bits to the kilobit.
TEST(EncoderRates, VideoAudioAndSubtitlesStayWithinTheDvdTotal) {
    // The ceiling is 9800 less the chosen audio rate and the subtitle share. In the first row 9576
    // * 1.024 = 9805 is planned, but 224 of audio leaves 9576. With two subtitle streams 9800 -
    // 192 leaves 9608, and the ceiling of 9476 keeps 132 of that for them. The PCM row lowers only
    // the maximum, from 9800 to 8264, since its average of 8256 already fits.
    const struct {
        const char* name;
        bool vbr;
        double avg, max, bitsPerKilobit;
        const char* audio;
        double audioKbps;
        int subtitleStreams;
        std::int64_t ceiling, average, maximum;
        // A note is expected only when the average itself is lowered. The second row cuts just the
        // VBR maximum, from 9805 to 9576, and stays without one.
        const char* note; // empty: no note on the video rate
    } cases[] = {
        {"1024-bit plan beside AC-3", false, 9576, 0, 1024, "224 Kb/s - Dolby 2.0", 224, 0, 9576,
         9576, 9576,
         "video at 9576 kbit/s, lowered so that video, audio stay within the DVD's 9800 "
         "kbit/s, instead of the planned 9805 kbit/s"},
        {"VBR maximum as well", true, 9000, 9576, 1024, "224 Kb/s - Dolby 2.0", 224, 0, 9576, 9216,
         9576, ""},
        {"two subtitle streams", false, 9480, 0, 1024, "192 Kb/s - Dolby 1.0", 192, 2, 9476, 9476,
         9476,
         "video at 9476 kbit/s, lowered so that video, audio and 2 subtitle streams stay within "
         "the DVD's 9800 kbit/s, instead of the planned 9707 kbit/s"},
        // The plan's own rule already leaves room in 1000-bit kilobits.
        {"1000-bit plan", false, 9480, 0, 1000, "192 Kb/s - Dolby 1.0", 192, 2, 9480, 9480, 9480,
         ""},
        {"PCM", true, 8256, 9800, 1000, "1536 Kb/s - PCM Audio", 1536, 0, 8264, 8256, 8264, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEncoderRequest req;
        req.Vbr = c.vbr;
        req.RecommendedBitrate = c.avg;
        // Only the VBR rows use this; half the average keeps the minimum below it, so it doesn't
        // disturb the figures compared here.
        req.VbrMinimum = c.avg / 2;
        req.VbrMaximum = c.max;
        req.BitsPerKilobit = c.bitsPerKilobit;
        req.AudioText = c.audio;
        req.AudioKbps = c.audioKbps;
        req.SubtitleStreams = c.subtitleStreams;
        const TEncoderCommand cmd = FfmpegDvdCommand(req);
        EXPECT_EQ(cmd.Rates.Ceiling, c.ceiling);
        EXPECT_EQ(cmd.Rates.Average, c.average);
        EXPECT_EQ(cmd.Rates.Maximum, c.maximum);
        // Adds up the total from the finished command instead of relying on the expected ceiling,
        // so a wrong figure in the table can't hide an excess over 9800.
        EXPECT_LE(cmd.Rates.Maximum + cmd.Audio.Kbps +
                      c.subtitleStreams * SubtitleShareKbps(c.bitsPerKilobit),
                  9800);
        // Picks out the note on the video rate, because the VBR rows also carry one about the
        // minimum that isn't passed on. It stays empty when there is none, which is what an empty
        // expected note compares with.
        std::string note;
        for (const std::string& n : cmd.Notes) {
            if (n.starts_with("video at")) {
                note = n;
            }
        }
        EXPECT_EQ(note, c.note);
    }
}

// Position of the first argument equal to arg, or -1 when it is absent. The signed result lets a
// missing option fail a "comes after -target" comparison. In lookups of the form [IndexOf(...) +
// 1] an absent option gives index 0, the program name, so the comparison fails without reading
// outside the list.
std::ptrdiff_t IndexOf(const std::vector<std::string>& args, const std::string& arg) {
    const auto at = std::find(args.begin(), args.end(), arg);
    return at == args.end() ? -1 : at - args.begin();
}

TEST(FfmpegDvdCommand, TwoPassesWithTheRatesAfterTheTarget) {
    TEncoderRequest req;
    req.RecommendedBitrate = 4896;
    req.Vbr = true;
    req.VbrMinimum = 2936;
    req.VbrMaximum = 8568;
    req.AudioText = "192 Kb/s - Dolby 1.0";
    req.AudioKbps = 192;
    const TEncoderCommand cmd = FfmpegDvdCommand(req);

    // No minimum for VBR: ffmpeg aborts on a hard floor below the maximum.
    // The aspect a DVD names; the non-linear quantiser, whose coarsest step
    // holds the rate on material the linear one cannot.
    const std::vector<std::string> pass2 = {"ffmpeg",
                                            "-i",
                                            "INPUT",
                                            "-target",
                                            "pal-dvd",
                                            "-aspect",
                                            "4:3",
                                            "-fps_mode",
                                            "cfr",
                                            "-b:v",
                                            "4896k",
                                            "-maxrate:v",
                                            "8568k",
                                            "-bufsize:v",
                                            "1835k",
                                            "-non_linear_quant",
                                            "1",
                                            "-qmax",
                                            "28",
                                            "-c:a",
                                            "ac3",
                                            "-b:a",
                                            "192k",
                                            "-ar",
                                            "48000",
                                            "-ac",
                                            "1",
                                            "-muxrate",
                                            "10080k",
                                            "-packetsize",
                                            "2048",
                                            "-pass",
                                            "2",
                                            "-passlogfile",
                                            "vantrel-pass",
                                            "OUTPUT.mpg"};
    EXPECT_EQ(cmd.Pass2, pass2);
    const std::vector<std::string> pass1 = {"ffmpeg",
                                            "-y",
                                            "-i",
                                            "INPUT",
                                            "-target",
                                            "pal-dvd",
                                            "-aspect",
                                            "4:3",
                                            "-fps_mode",
                                            "cfr",
                                            "-b:v",
                                            "4896k",
                                            "-maxrate:v",
                                            "8568k",
                                            "-bufsize:v",
                                            "1835k",
                                            "-non_linear_quant",
                                            "1",
                                            "-qmax",
                                            "28",
                                            "-pass",
                                            "1",
                                            "-passlogfile",
                                            "vantrel-pass",
                                            "-an",
                                            "-f",
                                            "null",
                                            "/dev/null"};
    EXPECT_EQ(cmd.Pass1, pass1);
    EXPECT_EQ(cmd.Rates.Minimum, 2936);
    ASSERT_EQ(cmd.Notes.size(), 1u);
    EXPECT_EQ(cmd.Notes[0], "VBR minimum 2936 kbit/s, not passed to ffmpeg: its rate control "
                            "aborts on a hard floor below the maximum when the picture needs its "
                            "bits");

    // Every rate option comes after -target in both passes, under the name
    // -target gives it; constant bitrate keeps its minimum.
    req.Vbr = false;
    const TEncoderCommand cbr = FfmpegDvdCommand(req);
    EXPECT_TRUE(cbr.Notes.empty());
    for (const auto* pass : {&cmd.Pass1, &cmd.Pass2, &cbr.Pass1, &cbr.Pass2}) {
        const auto target = IndexOf(*pass, "-target");
        for (const char* opt : {"-b:v", "-maxrate:v", "-bufsize:v"}) {
            EXPECT_GT(IndexOf(*pass, opt), target) << opt;
        }
    }
    for (const auto* pass : {&cbr.Pass1, &cbr.Pass2}) {
        EXPECT_GT(IndexOf(*pass, "-minrate:v"), IndexOf(*pass, "-target"));
        EXPECT_EQ((*pass)[IndexOf(*pass, "-minrate:v") + 1], "4896k");
    }
}

TEST(FfmpegDvdCommand, NtscNoAudioAndNotes) {
    TEncoderRequest req;
    req.RecommendedBitrate = 9600;
    req.BitsPerKilobit = 1024;
    req.System = TTvSystem::Ntsc;
    req.AudioText = "0 Kb/s - No audio";
    TEncoderCommand cmd = FfmpegDvdCommand(req);
    EXPECT_EQ(cmd.Pass2[IndexOf(cmd.Pass2, "-target") + 1], "ntsc-dvd");
    req.Aspect = TAspect::Wide16x9;
    EXPECT_EQ(FfmpegDvdCommand(req).Pass1[IndexOf(cmd.Pass1, "-aspect") + 1], "16:9");
    req.Aspect = TAspect::Standard4x3;
    EXPECT_GE(IndexOf(cmd.Pass2, "-an"), 0);
    EXPECT_EQ(IndexOf(cmd.Pass2, "-c:a"), -1);
    ASSERT_EQ(cmd.Notes.size(), 1u);
    EXPECT_EQ(cmd.Notes[0], "video at 9800 kbit/s, the DVD ceiling, instead of the planned "
                            "9830 kbit/s");

    req.RecommendedBitrate = 4000;
    req.AudioText = "448 Kb/s - Dolby 5.1";
    req.AudioKbps = 448;
    cmd = FfmpegDvdCommand(req);
    ASSERT_EQ(cmd.Notes.size(), 1u);
    EXPECT_EQ(cmd.Notes[0], "audio at 448 kbit/s, the ac3 rate nearest the planned 458 kbit/s");

    req.BitsPerKilobit = 1000;

    // PCM has no rate option; DTS needs ffmpeg's experimental switch.
    req.AudioText = "1536 Kb/s - PCM Audio";
    req.AudioKbps = 1536;
    cmd = FfmpegDvdCommand(req);
    EXPECT_EQ(IndexOf(cmd.Pass2, "-b:a"), -1);
    EXPECT_EQ(cmd.Pass2[IndexOf(cmd.Pass2, "-c:a") + 1], "pcm_s16be");
    // Frames small enough for the muxer's LPCM buffer, one to a packet.
    EXPECT_EQ(cmd.Pass2[IndexOf(cmd.Pass2, "-af") + 1], "asetnsamples=n=504");
    req.AudioText = "768 Kb/s - DTS Surround";
    req.AudioKbps = 768;
    cmd = FfmpegDvdCommand(req);
    EXPECT_EQ(cmd.Pass2[IndexOf(cmd.Pass2, "-strict") + 1], "-2");
}

TEST(ShellCommand, QuotesWhatTheShellWouldSplit) {
    EXPECT_EQ(ShellCommand({"ffmpeg", "-i", "my film.mkv", "-b:v", "4896k", "it's.mpg", ""}),
              "ffmpeg -i 'my film.mkv' -b:v 4896k 'it'\\''s.mpg' ''");
}

} // namespace
} // namespace vantrel
