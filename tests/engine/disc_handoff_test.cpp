#include "engine/disc_handoff.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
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

    // Two passes, the LPCM packets' frames set, dvdauthor, genisoimage.
    ASSERT_EQ(h.Commands.size(), 5u);
    const std::string pass2 = Joined(h.Commands[1]);
    // LPCM in frames of 1/600 s, one to each of the muxer's packets.
    for (const char* piece :
         {"-i feature.mkv ", "-target ntsc-dvd -aspect 4:3 -fps_mode cfr ", "-map 0:v:0 ",
          "-map 0:a:0 -c:a:0 pcm_s16be -filter:a:0 asetnsamples=n=80 -ar:a:0 48000 -ac:a:0 2 ",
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
    EXPECT_EQ(Joined(h.Commands[2]), "vantrel-plan disc --lpcm-frames title-1-1.mpg ");
    EXPECT_EQ(Joined(h.Commands[4]), "genisoimage -dvd-video -V DVD -o disc.iso a&b ");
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
    TDiscMenu silent; // a motion menu on black, no sound, no buttons
    silent.Kind = TMenuKind::Motion;
    silent.AudioKbps = 0;
    silent.Buttons = false;
    p.TitleSets[0].Menus = {still, silent};
    TDiscMenu own;
    own.EncodedBytes = 300000; // the user's own file: not encoded again, its button kept
    p.Menus = {own};
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p));

    // Two passes for each encoded menu and the title, the still menu's two
    // button pictures and spumux, dvdauthor, genisoimage.
    ASSERT_EQ(h.Commands.size(), 11u);
    const std::string menu = Joined(h.Commands[1]);
    for (const char* piece :
         {"-framerate 30000/1001 -loop 1 -i back.png -f lavfi -i "
          "anullsrc=r=48000:cl=stereo -t 0:00:02.000 -target "
          "ntsc-dvd -aspect 4:3 -fps_mode cfr -b:v 6000k -minrate:v 6000k -maxrate:v 6000k ",
          "-c:a ac3 -b:a 448k ", " menu-1-1.0.mpg "}) {
        EXPECT_NE(menu.find(piece), std::string::npos) << piece << "\n" << menu;
    }
    const std::string motion = Joined(h.Commands[6]);
    EXPECT_NE(motion.find("-f lavfi -i color=c=black:s=720x480:r=30000/1001 -t 0:00:01.000 "),
              std::string::npos)
        << motion;
    EXPECT_NE(motion.find(" -an "), std::string::npos) << motion;
    for (const char* piece :
         {"<vmgm>\n    <menus>\n      <video format=\"ntsc\" aspect=\"4:3\"/>\n      <pgc>\n"
          "        <button name=\"b1\">jump titleset 1 menu;</button>\n"
          "        <vob file=\"menu-0-1.mpg\" pause=\"inf\"/>",
          "<titleset>\n    <menus>\n      <video format=\"ntsc\" aspect=\"4:3\"/>\n      <pgc>\n"
          "        <button name=\"b1\">jump title 1;</button>\n"
          "        <vob file=\"menu-1-1.mpg\" pause=\"inf\"/>\n      </pgc>\n      <pgc>\n"
          "        <vob file=\"menu-1-2.mpg\"/>"}) {
        EXPECT_NE(h.Xml.find(piece), std::string::npos) << piece << "\n" << h.Xml;
    }
    for (const char* said : {"menu-0-1.mpg: the menu's own file, measured: put it here by this "
                             "name, its buttons named b1 to b1"}) {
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
                              "movie-height=\"576\" movie-fps=\"25\""}) {
        EXPECT_NE(first.WriteText.find(piece), std::string::npos) << piece << "\n"
                                                                  << first.WriteText;
    }
    EXPECT_NE(h.Xml.find("<vob file=\"title-1-1.mpg\""), std::string::npos) << h.Xml;
    EXPECT_TRUE(std::any_of(h.Notes.begin(), h.Notes.end(), [](const std::string& n) {
        return n.find("subtitle stream 2 is counted but not made") != std::string::npos;
    }));
}

bool Said(const TDiscHandoff& h, const std::string& piece) {
    return std::any_of(h.Notes.begin(), h.Notes.end(),
                       [&](const std::string& n) { return n.find(piece) != std::string::npos; });
}

TEST(DiscHandoff, CopiedTracksAreCopiedAtTheRateTheSourceHolds) {
    // A copied AC-3 track's rate is what the probe read, which need not be
    // one of the encoder's rates (447.5): the hand-off copies it and keeps
    // room for all of it, 448, beside the video.
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 4; // held by the multiplex rate
    t.Audio = {Track(TAudioCodec::Ac3, 447.5, "en"), Track(TAudioCodec::MpegAudio, 224, "de")};
    t.Audio[0].Copy = true;
    p.TitleSets[0].Titles = {t};
    const TDiscPlan plan = PlanDisc(p);
    const TDiscHandoff h = DiscHandoff(p, plan);
    const std::string pass2 = Joined(h.Commands[1]);
    EXPECT_NE(pass2.find("-map 0:a:0 -c:a:0 copy -map 0:a:1 -c:a:1 mp2 -b:a:1 224k "),
              std::string::npos)
        << pass2;
    EXPECT_EQ(pass2.find(":a:0 4"), std::string::npos) << pass2; // no rate, sample rate, channels
    EXPECT_EQ(plan.TitleSets[0].Titles[0].Kbps, 9128);           // 9800 - 447.5 - 224, aligned down
    EXPECT_NE(pass2.find("-b:v 9128k "), std::string::npos) << pass2;
    EXPECT_TRUE(h.Notes.empty()) << h.Notes.front();

    // Only AC-3 is copied.
    t.Audio[1].Copy = true;
    p.TitleSets[0].Titles = {t};
    const std::vector<TDiscFault> faults = DiscProjectFaults(p);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].Where, "titlesets[0].titles[0].audio[1].copy");
}

TEST(DiscHandoff, SubtitlesFromPicturesAndFromTheSourceAreMadeAndNumberedAsOnTheDisc) {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 600;
    TDiscSubtitles pictures{"en", 2, std::nullopt};
    pictures.Pictures = {{"one.png", 1, 3.5}, {"a&b.png", 5, 7}};
    TDiscSubtitles copied{"fr", 10, std::nullopt};
    copied.Copy = true;
    TDiscSubtitles none{"de", 10, std::nullopt};
    t.Subtitles = {pictures, copied, none};
    p.TitleSets[0].Titles = {t};
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p));

    // The copied stream is ffmpeg's first subpicture stream, from the
    // source's stream of its own index; spumux adds the pictures after it.
    ASSERT_EQ(h.Commands.size(), 5u);
    EXPECT_NE(Joined(h.Commands[1]).find("-map 0:s:1 -c:s:0 copy "), std::string::npos)
        << Joined(h.Commands[1]);
    const TDiscStep& spumux = h.Commands[2];
    EXPECT_EQ(Joined(spumux), "spumux -s 1 title-1-1.sub1.xml ");
    EXPECT_EQ(spumux.Input, "title-1-1.0.mpg");
    EXPECT_EQ(spumux.Output, "title-1-1.mpg");
    for (const char* piece :
         {"<spu start=\"0:00:01.000\" end=\"0:00:03.500\" image=\"one.png\"/>",
          "<spu start=\"0:00:05.000\" end=\"0:00:07.000\" image=\"a&amp;b.png\"/>"}) {
        EXPECT_NE(spumux.WriteText.find(piece), std::string::npos) << piece << "\n"
                                                                   << spumux.WriteText;
    }
    EXPECT_EQ(spumux.WriteText.find("textsub"), std::string::npos);
    EXPECT_NE(h.Xml.find("<subpicture lang=\"fr\"/>\n      <subpicture lang=\"en\"/>\n"
                         "      <subpicture lang=\"de\"/>"),
              std::string::npos)
        << h.Xml;
    EXPECT_TRUE(Said(h, "the copied subtitle streams come first"));
    EXPECT_TRUE(Said(h, "subtitle stream 3 is counted but not made: give it an srt file or its "
                        "pictures, or copy it"));

    // One source a stream; a picture shown for no time.
    for (const auto& [change, where] :
         std::vector<std::pair<std::function<void(TDiscSubtitles&)>, std::string>>{
             {[](TDiscSubtitles& s) { s.Copy = true; }, "titlesets[0].titles[0].subtitles[0]"},
             {[](TDiscSubtitles& s) { s.Pictures[1].End = 5; },
              "titlesets[0].titles[0].subtitles[0].pictures[1]"}}) {
        TDiscProject wrong = p;
        change(wrong.TitleSets[0].Titles[0].Subtitles[0]);
        const std::vector<TDiscFault> faults = DiscProjectFaults(wrong);
        ASSERT_EQ(faults.size(), 1u) << where;
        EXPECT_EQ(faults[0].Where, where);
    }
}

TEST(DiscHandoff, MenuButtonsAreMadeBySpumuxAndJumpToTheTitles) {
    // Set 1: two titles and a still menu; set 2: one title, no menu; the
    // disc's still menu offers set 1's menu and set 2's title, the third.
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 300;
    p.TitleSets = {{{t, t}, {TDiscMenu{}}}, {{t}, {}}};
    p.Menus = {TDiscMenu{}};
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p));

    // Per menu: two passes to menu-S-M.0.mpg, the highlight and select
    // pictures, spumux into menu-S-M.mpg.
    ASSERT_EQ(h.Commands.size(), 5u + 5u + 2u * 3u + 2u);
    for (const int at : {0, 5}) {
        const std::string stem = at == 0 ? "menu-0-1" : "menu-1-1";
        SCOPED_TRACE(stem);
        EXPECT_EQ(h.Commands[static_cast<std::size_t>(at) + 1].Args.back(), stem + ".0.mpg");
        const std::string highlight = Joined(h.Commands[static_cast<std::size_t>(at) + 2]);
        // The buttons' area only, a bar under each button.
        EXPECT_NE(highlight.find("-f lavfi -i color=c=black@0:s=576x384 -vf format=rgba,drawbox="),
                  std::string::npos)
            << highlight;
        EXPECT_NE(highlight.find(":color=yellow:t=fill -frames:v 1 -update 1 " + stem +
                                 ".highlight.png "),
                  std::string::npos)
            << highlight;
        const TDiscStep& spumux = h.Commands[static_cast<std::size_t>(at) + 4];
        EXPECT_EQ(Joined(spumux), "spumux " + stem + ".buttons.xml ");
        EXPECT_EQ(spumux.Input, stem + ".0.mpg");
        EXPECT_EQ(spumux.Output, stem + ".mpg");
        EXPECT_NE(spumux.WriteText.find("highlight=\"" + stem + ".highlight.png\" select=\"" +
                                        stem +
                                        ".select.png\" force=\"yes\" xoffset=\"72\" "
                                        "yoffset=\"96\""),
                  std::string::npos)
            << spumux.WriteText;
        EXPECT_NE(spumux.WriteText.find("<button name=\"b2\""), std::string::npos);
        EXPECT_EQ(spumux.WriteText.find("<button name=\"b3\""), std::string::npos);
    }
    for (const char* piece : {"<button name=\"b1\">jump titleset 1 menu;</button>\n"
                              "        <button name=\"b2\">jump title 3;</button>\n"
                              "        <vob file=\"menu-0-1.mpg\" pause=\"inf\"/>",
                              "<button name=\"b1\">jump title 1;</button>\n"
                              "        <button name=\"b2\">jump title 2;</button>\n"
                              "        <vob file=\"menu-1-1.mpg\" pause=\"inf\"/>"}) {
        EXPECT_NE(h.Xml.find(piece), std::string::npos) << piece << "\n" << h.Xml;
    }
    EXPECT_TRUE(h.Notes.empty()) << h.Notes.front();

    // Buttons stay inside the picture of the buttons' area and apart,
    // NTSC's too, up to the most a menu holds; the rest are left out with
    // a note.
    TDiscProject many = NewDiscProject(Dvd5, 0, TCalcSettings{});
    t.Seconds = 10;
    t.Frames = TFrameRate::Ntsc2997;
    many.TitleSets[0].Titles.assign(40, t);
    many.TitleSets[0].Menus = {TDiscMenu{}};
    const TDiscHandoff m = DiscHandoff(many, PlanDisc(many));
    const std::string& buttons = m.Commands[4].WriteText;
    std::vector<std::array<int, 4>> boxes;
    for (std::size_t at = buttons.find("x0=\""); at != std::string::npos;
         at = buttons.find("x0=\"", at + 1)) {
        std::array<int, 4> b{};
        ASSERT_EQ(std::sscanf(buttons.c_str() + at, "x0=\"%d\" y0=\"%d\" x1=\"%d\" y1=\"%d\"",
                              &b[0], &b[1], &b[2], &b[3]),
                  4);
        EXPECT_TRUE(b[0] >= 0 && b[0] < b[2] && b[2] <= 576 && b[1] >= 0 && b[1] < b[3] &&
                    b[3] <= 288)
            << buttons.substr(at, 60);
        for (const int c : b) {
            EXPECT_EQ(c % 2, 0) << buttons.substr(at, 60);
        }
        for (const auto& o : boxes) {
            EXPECT_TRUE(b[0] >= o[2] || b[2] <= o[0] || b[1] >= o[3] || b[3] <= o[1])
                << buttons.substr(at, 60);
        }
        boxes.push_back(b);
    }
    EXPECT_EQ(boxes.size(), 36u);
    EXPECT_TRUE(Said(m, "buttons for the first 36 of its 40"));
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

TEST(DiscHandoff, VbrTitlesAreEncodedOverTheirPlannedRange) {
    // Two titles: one at a rate in the middle of the disc, one the
    // multiplex rate holds, whose peak must stay within what its tracks
    // leave.
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    p.Vbr = true;
    TDiscTitle feature;
    feature.Seconds = 7200;
    feature.Audio = {Track(TAudioCodec::Ac3, 448, "en")};
    TDiscTitle clip;
    clip.Seconds = 4;
    clip.Audio = {Track(TAudioCodec::Ac3, 448, "en"), Track(TAudioCodec::MpegAudio, 224, "de")};
    clip.FixedKbps = 9128;
    p.TitleSets = {{{feature}, {}}, {{clip}, {}}};
    const TDiscPlan plan = PlanDisc(p);
    const TDiscHandoff h = DiscHandoff(p, plan);
    const TTitlePlan& f = plan.TitleSets[0].Titles[0];
    ASSERT_TRUE(f.Vbr);
    const std::string pass = Joined(h.Commands[1]);
    const auto k = [](double kbps) { return std::to_string(static_cast<long long>(kbps)) + "k"; };
    EXPECT_NE(pass.find("-b:v " + k(f.Kbps) + " -maxrate:v " + k(f.Vbr->Maximum)),
              std::string::npos)
        << pass;
    EXPECT_EQ(pass.find("-minrate:v " + k(f.Kbps)), std::string::npos) << pass;
    const std::string held = Joined(h.Commands[3]);
    EXPECT_NE(held.find("-maxrate:v 9128k"), std::string::npos) << held;
    // The same project at a constant rate: minimum, average and maximum alike.
    p.Vbr = false;
    EXPECT_NE(Joined(DiscHandoff(p, plan).Commands[1])
                  .find("-b:v " + k(f.Kbps) + " -minrate:v " + k(f.Kbps)),
              std::string::npos);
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

TEST(DiscHandoff, DvdRomFilesAreCopiedBesideVideoTsBeforeTheImage) {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle t;
    t.Seconds = 600;
    p.TitleSets[0].Titles = {t};
    p.DvdRomFiles = {
        {"extras/photos/a.jpg", 100000, "/home/me/a.jpg"}, {"", 5000}, {"notes.pdf", 1000}};
    p.DvdRomBytes = 20000;
    const TDiscHandoff h = DiscHandoff(p, PlanDisc(p));

    // Each at its place on the disc, its folders made first.
    ASSERT_GE(h.Commands.size(), 4u);
    const auto end = h.Commands.end();
    EXPECT_EQ(Joined(end[-4]), "mkdir -p -- DVD/extras/photos ");
    EXPECT_EQ(Joined(end[-3]), "cp -- /home/me/a.jpg DVD/extras/photos/a.jpg ");
    EXPECT_EQ(Joined(end[-2]), "cp -- notes.pdf DVD/notes.pdf ");
    EXPECT_EQ(h.Commands.back().Args.front(), "genisoimage");
    // What cannot be copied is said.
    EXPECT_EQ(std::count_if(h.Notes.begin(), h.Notes.end(),
                            [](const std::string& n) {
                                return n.find("put it in DVD before the image") !=
                                       std::string::npos;
                            }),
              2);
}

} // namespace
} // namespace vantrel
