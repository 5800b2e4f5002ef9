#include "engine/disc_handoff.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/catalogues.h"

namespace vantrel {
namespace {

TDiscAudio Track(TAudioCodec codec, double kbps, std::string language) {
    TDiscAudio a;
    a.Codec = codec;
    a.Kbps = kbps;
    a.Language = std::move(language);
    return a;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        text += a + " ";
    }
    return text;
}

std::string Joined(const TDiscStep& step) {
    return Joined(step.Args);
}

TEST(DiscHandoff, TitlesAreEncodedWithEveryTrackAndAuthoredWithTheirAttributes) {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle ntsc;
    ntsc.Source = "feature.mkv";
    ntsc.Seconds = 3700;
    ntsc.Frames = TFrameRate::Ntsc2997;
    ntsc.Aspect = TAspect::Standard4x3;
    ntsc.Audio = {Track(TAudioCodec::Pcm, 0, "fr"), Track(TAudioCodec::Ac3, 448, "")};
    ntsc.Audio[0].BitsPerSample = 24;
    ntsc.Subtitles = {{"en", 10, std::nullopt}};
    ntsc.Chapters = {0, 61.5, 3599.25};
    p.TitleSets[0].Titles = {ntsc};
    TDiscHandoffFiles files;
    files.Folder = "a&b";
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p), files);

    ASSERT_EQ(h.Commands.size(), 4u); // two passes, dvdauthor, genisoimage
    const std::string pass2 = Joined(h.Commands[1]);
    for (const char* piece :
         {"-i feature.mkv ", "-target ntsc-dvd -aspect 4:3 ", "-map 0:v:0 ",
          "-map 0:a:0 -c:a:0 pcm_s16be -filter:a:0 asetnsamples=n=504 -ar:a:0 48000 -ac:a:0 2 ",
          "-map 0:a:1 -c:a:1 ac3 -b:a:1 448k ", " title-1-1.mpg "}) {
        EXPECT_NE(pass2.find(piece), std::string::npos) << piece << "\n" << pass2;
    }
    EXPECT_EQ(pass2.find("-an "), std::string::npos) << pass2;
    EXPECT_NE(Joined(h.Commands[0]).find("-an "), std::string::npos);
    for (const char* piece :
         {"<dvdauthor dest=\"a&amp;b\">", "<video format=\"ntsc\"/>", // the disc's own domain
          "<video format=\"ntsc\" aspect=\"4:3\"/>",
          "<audio format=\"pcm\" channels=\"2\" samplerate=\"48khz\" lang=\"fr\"/>",
          "<audio format=\"ac3\" channels=\"2\" samplerate=\"48khz\"/>",
          "<subpicture lang=\"en\"/>",
          "<vob file=\"title-1-1.mpg\" chapters=\"0,0:01:01.500,0:59:59.250\"/>"}) {
        EXPECT_NE(h.Xml.find(piece), std::string::npos) << piece << "\n" << h.Xml;
    }
    EXPECT_EQ(Joined(h.Commands[3]), "genisoimage -dvd-video -V DVD -o disc.iso a&b ");
    // What the hand-off cannot make as planned is said, not left silent:
    // the subtitle streams, and 24-bit LPCM, which ffmpeg's muxer refuses.
    for (const char* said : {"subtitle stream 1 is counted but not made", "16-bit LPCM"}) {
        EXPECT_TRUE(std::any_of(h.Notes.begin(), h.Notes.end(), [&](const std::string& n) {
            return n.find(said) != std::string::npos;
        })) << said;
    }
}

TEST(DiscHandoff, MenusAreEncodedAtTheirPlannedRatesAndAuthored) {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 600;
    t.Frames = TFrameRate::Ntsc2997;
    t.Aspect = TAspect::Standard4x3;
    p.TitleSets[0].Titles = {t};
    TDiscMenu still;
    still.Source = "back.png";
    still.Seconds = 2;
    TDiscMenu silent; // a motion menu on black, no sound
    silent.Kind = TMenuKind::Motion;
    silent.AudioKbps = 0;
    p.TitleSets[0].Menus = {still, silent};
    TDiscMenu own;
    own.EncodedBytes = 300000; // the user's own file: not encoded again
    p.Menus = {own};
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p));

    // Two passes for each encoded menu and the title, dvdauthor, genisoimage.
    ASSERT_EQ(h.Commands.size(), 8u);
    const std::string menu = Joined(h.Commands[1]);
    for (const char* piece :
         {"-loop 1 -i back.png -f lavfi -i anullsrc=r=48000:cl=stereo -t 0:00:02.000 -target "
          "ntsc-dvd -aspect 4:3 -b:v 6000k -minrate:v 6000k -maxrate:v 6000k ",
          "-c:a ac3 -b:a 448k ", " menu-1-1.mpg "}) {
        EXPECT_NE(menu.find(piece), std::string::npos) << piece << "\n" << menu;
    }
    const std::string motion = Joined(h.Commands[3]);
    EXPECT_NE(motion.find("-f lavfi -i color=c=black:s=720x480:r=30000/1001 -t 0:00:01.000 "),
              std::string::npos)
        << motion;
    EXPECT_NE(motion.find(" -an "), std::string::npos) << motion;
    for (const char* piece :
         {"<vmgm>\n    <menus>\n      <video format=\"ntsc\" aspect=\"4:3\"/>\n      <pgc>\n"
          "        <vob file=\"menu-0-1.mpg\"/>",
          "<titleset>\n    <menus>\n      <video format=\"ntsc\" aspect=\"4:3\"/>\n      <pgc>\n"
          "        <vob file=\"menu-1-1.mpg\"/>\n      </pgc>\n      <pgc>\n"
          "        <vob file=\"menu-1-2.mpg\"/>"}) {
        EXPECT_NE(h.Xml.find(piece), std::string::npos) << piece << "\n" << h.Xml;
    }
    for (const char* said : {"menu-0-1.mpg: the menu's own file", "menu-1-1.mpg: its buttons"}) {
        EXPECT_TRUE(std::any_of(h.Notes.begin(), h.Notes.end(), [&](const std::string& n) {
            return n.find(said) != std::string::npos;
        })) << said;
    }
}

TEST(DiscHandoff, SubtitlesFromSrtAreAddedBySpumuxOneStreamAtATime) {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 600;
    TDiscSubtitles srt{"en", 10, std::nullopt, "a&b.srt"};
    TDiscSubtitles none{"fr", 10, std::nullopt};
    TDiscSubtitles second{"de", 10, std::nullopt, "de.srt"};
    t.Subtitles = {srt, none, second};
    p.TitleSets[0].Titles = {t};
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p));

    // Pass 2 starts the chain; each SRT stream is muxed in at its own index.
    ASSERT_EQ(h.Commands.size(), 6u);
    EXPECT_EQ(h.Commands[1].Args.back(), "title-1-1.0.mpg");
    const TDiscStep& first = h.Commands[2];
    const TDiscStep& last = h.Commands[3];
    EXPECT_EQ(Joined(first), "spumux -s 0 title-1-1.sub1.xml ");
    EXPECT_EQ(first.WriteFile, "title-1-1.sub1.xml");
    EXPECT_EQ(first.Input, "title-1-1.0.mpg");
    EXPECT_EQ(first.Output, "title-1-1.1.mpg");
    EXPECT_EQ(Joined(last), "spumux -s 2 title-1-1.sub3.xml ");
    EXPECT_EQ(last.Input, "title-1-1.1.mpg");
    EXPECT_EQ(last.Output, "title-1-1.mpg"); // what the XML authors
    for (const char* piece : {"<subpictures format=\"PAL\">", "filename=\"a&amp;b.srt\"",
                              "movie-height=\"576\" subtitle-fps=\"25\""}) {
        EXPECT_NE(first.WriteText.find(piece), std::string::npos) << piece << "\n"
                                                                  << first.WriteText;
    }
    EXPECT_NE(h.Xml.find("<vob file=\"title-1-1.mpg\""), std::string::npos) << h.Xml;
    EXPECT_TRUE(std::any_of(h.Notes.begin(), h.Notes.end(), [](const std::string& n) {
        return n.find("subtitle stream 2 is counted but not made") != std::string::npos;
    }));
}

TEST(DiscHandoff, VideoAtTheMultiplexRateIsEncodedAtItsPlannedRate) {
    // Seconds of video on a DVD-5: the plan gives it all the multiplex rate
    // leaves, 9800 less 672 kbit/s of audio, which ffmpeg's muxer carries
    // (above 9800 it underflows): the passes take the planned rate.
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 4;
    t.Audio = {Track(TAudioCodec::Ac3, 448, "en"), Track(TAudioCodec::MpegAudio, 224, "de")};
    p.TitleSets[0].Titles = {t};
    const TDiscPlan plan = PlanDisc(p);
    ASSERT_EQ(plan.TitleSets[0].Titles[0].Bound, TTitleBound::Multiplex);
    const TDiscHandoff h = DiscHandoff(p, plan);
    EXPECT_NE(Joined(h.Commands[1]).find("-b:v 9128k -minrate:v 9128k -maxrate:v 9128k"),
              std::string::npos)
        << Joined(h.Commands[1]);
    EXPECT_EQ(plan.TitleSets[0].Titles[0].Kbps, 9128);
    EXPECT_TRUE(h.Notes.empty()) << h.Notes.front();
}

TEST(DiscHandoff, ChapterTimesAndRefusals) {
    for (const auto& [seconds, text] :
         std::vector<std::pair<double, std::string>>{{0, "0:00:00.000"},
                                                     {59.9996, "0:01:00.000"},
                                                     {3600, "1:00:00.000"},
                                                     {89999.5, "24:59:59.500"}}) {
        EXPECT_EQ(ChapterTime(seconds), text) << seconds;
    }
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    p.TitleSets[0].Titles = {TDiscTitle{}}; // no running time: a fault
    EXPECT_THROW(DiscHandoff(p, PlanDisc(p)), std::invalid_argument);
}

} // namespace
} // namespace vantrel
