#include "engine/disc_plan.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/catalogues.h"
#include "engine/dvd_structure.h"
#include "engine/project.h"

namespace vantrel {
namespace {

TDiscAudio Track(TAudioCodec codec, double kbps, int channels = 2, std::string language = "en") {
    TDiscAudio a;
    a.Codec = codec;
    a.Kbps = kbps;
    a.Channels = channels;
    a.Language = std::move(language);
    return a;
}

TDiscTitle Title(double seconds, std::vector<TDiscAudio> audio = {Track(TAudioCodec::Ac3, 192)}) {
    TDiscTitle t;
    t.Seconds = seconds;
    t.Audio = std::move(audio);
    return t;
}

TDiscProject Disc(int target, std::vector<std::vector<TDiscTitle>> sets) {
    TDiscProject p = NewDiscProject(target, 0, TCalcSettings{});
    p.TitleSets.clear();
    for (auto& titles : sets) {
        p.TitleSets.push_back({std::move(titles), {}});
    }
    return p;
}

TDiscMenu Menu(TMenuKind kind, double seconds) {
    TDiscMenu m;
    m.Kind = kind;
    m.Seconds = seconds;
    return m;
}

double Room(const TDiscPlan& plan) {
    return plan.Capacity - plan.Reserve;
}

// Every share-planned title one step higher than planned, as fixed rates:
// the disc that results must not fit, or the plan left room unused.
TDiscProject OneStepHigher(TDiscProject p, const TDiscPlan& plan) {
    const double step = p.Settings.WordAlign ? 16 : 8;
    for (std::size_t s = 0; s < p.TitleSets.size(); ++s) {
        for (std::size_t t = 0; t < p.TitleSets[s].Titles.size(); ++t) {
            TDiscTitle& title = p.TitleSets[s].Titles[t];
            const TTitlePlan& planned = plan.TitleSets[s].Titles[t];
            if (!title.FixedKbps && !title.EncodedVideoBytes) {
                title.FixedKbps =
                    planned.Bound == TTitleBound::Capacity ? planned.Kbps + step : planned.Kbps;
            }
        }
    }
    return p;
}

// Discs that fill their capacity: every rate aligned, as high as the disc
// allows, equal shares at equal rates, shares scaling them, fixed rates
// kept, and a title its DVD limit holds down leaving the rest to the others.
TEST(PlanDisc, FillsTheDiscWithinEveryLimit) {
    TDiscProject threeEqual = Disc(Dvd5, {{Title(3600), Title(1800)}, {Title(2400)}});
    TDiscProject shares = Disc(Dvd5, {{Title(3600), Title(3600)}});
    shares.TitleSets[0].Titles[1].Share = 2;
    TDiscProject fixed = Disc(Dvd5, {{Title(3600), Title(3600)}});
    fixed.TitleSets[0].Titles[0].FixedKbps = 2000;
    // Extras with LPCM and AC-3 reach the multiplex rate long before the feature.
    TDiscProject capped =
        Disc(Dvd9, {{Title(7200)},
                    {Title(600, {Track(TAudioCodec::Pcm, 0), Track(TAudioCodec::Ac3, 448, 6)})}});
    TDiscProject wordAligned = Disc(Dvd5, {{Title(5000), Title(700)}});
    wordAligned.Settings.WordAlign = true;
    wordAligned.Settings.KilobitSize = 1;
    TDiscProject crowded = Disc(Dvd5, {{Title(4000)}});
    crowded.Menus.push_back(Menu(TMenuKind::Motion, 60));
    crowded.TitleSets[0].Menus.push_back(TDiscMenu{});
    crowded.Slides = 40;
    crowded.SlideDuration = 5;
    crowded.DvdRomBytes = 300e6;
    crowded.TitleSets[0].Titles[0].Subtitles = {{"en", 900, {}}, {"de", 900, {}}};
    const struct {
        const char* name;
        TDiscProject project;
    } discs[] = {{"three equal titles in two sets", threeEqual},
                 {"a share of 2", shares},
                 {"a fixed rate", fixed},
                 {"a capped title", capped},
                 {"1024-bit kilobits, 16 kbit/s steps", wordAligned},
                 {"menus, slides, DVD-ROM and subtitles", crowded}};
    for (const auto& d : discs) {
        SCOPED_TRACE(d.name);
        const TDiscPlan plan = PlanDisc(d.project);
        ASSERT_TRUE(plan.Faults.empty());
        EXPECT_EQ(plan.Verdict, TDiscVerdict::Fits);
        EXPECT_EQ(plan.Binding, "the capacity");
        EXPECT_LE(plan.DiscBytes, Room(plan));
        EXPECT_EQ(plan.DiscBytes % DvdSectorBytes, 0);
        const double step = d.project.Settings.WordAlign ? 16 : 8;
        for (const TTitleSetPlan& set : plan.TitleSets) {
            for (const TTitlePlan& t : set.Titles) {
                EXPECT_EQ(std::fmod(t.Kbps, step), 0) << t.Kbps;
                EXPECT_LE(t.Kbps, t.CeilingKbps);
                EXPECT_TRUE(t.Vbr.has_value());
            }
        }
        const TDiscPlan higher = PlanDisc(OneStepHigher(d.project, plan));
        ASSERT_TRUE(higher.Faults.empty());
        EXPECT_NE(higher.Verdict, TDiscVerdict::Fits);
    }

    const auto rate = [](const TDiscProject& p, std::size_t s, std::size_t t) {
        return PlanDisc(p).TitleSets[s].Titles[t].Kbps;
    };
    EXPECT_EQ(rate(threeEqual, 0, 0), rate(threeEqual, 0, 1));
    EXPECT_EQ(rate(threeEqual, 0, 0), rate(threeEqual, 1, 0));
    EXPECT_NEAR(rate(shares, 0, 1), 2 * rate(shares, 0, 0), 16);
    EXPECT_EQ(rate(fixed, 0, 0), 2000);
    EXPECT_GT(rate(fixed, 0, 1), rate(threeEqual, 0, 0));

    const TDiscPlan c = PlanDisc(capped);
    EXPECT_EQ(c.TitleSets[1].Titles[0].Bound, TTitleBound::Multiplex);
    EXPECT_EQ(c.TitleSets[1].Titles[0].Kbps, 7816);
    EXPECT_EQ(c.TitleSets[0].Titles[0].Bound, TTitleBound::Capacity);
    EXPECT_GT(c.TitleSets[0].Titles[0].Kbps, 7816);
}

TEST(PlanDisc, NamesTheLimitThatHoldsATitle) {
    const TDiscAudio ac3 = Track(TAudioCodec::Ac3, 192);
    const TDiscAudio ac3Full = Track(TAudioCodec::Ac3, 448, 6);
    TDiscAudio pcm = Track(TAudioCodec::Pcm, 0);
    const struct {
        const char* name;
        std::vector<TDiscAudio> audio;
        int subtitleStreams;
        int kilobit;
        double kbps;
        TTitleBound bound;
    } cases[] = {
        {"video alone at its ceiling", {}, 0, 0, 9800, TTitleBound::Video},
        {"1024-bit kilobits: 9800 of 1000 bits", {}, 0, 1, 9568, TTitleBound::Video},
        // Video and its tracks together within the 9800 the muxer carries.
        {"AC-3 at 192 leaves 9800 less 192", {ac3}, 0, 0, 9608, TTitleBound::Multiplex},
        {"AC-3 at 448 leaves 9800 less 448", {ac3Full}, 0, 0, 9352, TTitleBound::Multiplex},
        // 9800 less 1536 of LPCM and 448 of AC-3.
        {"LPCM and AC-3 fill the multiplex", {pcm, ac3Full}, 0, 0, 7816, TTitleBound::Multiplex},
        // 9800 less three tracks and two subpicture streams of 64 each.
        {"tracks and subpictures",
         {ac3Full, ac3Full, Track(TAudioCodec::MpegAudio, 384)},
         2,
         0,
         8392,
         TTitleBound::Multiplex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDiscProject p = Disc(Dvd9, {{Title(120, c.audio)}});
        p.TitleSets[0].Titles[0].Subtitles.resize(static_cast<std::size_t>(c.subtitleStreams));
        p.Settings.KilobitSize = c.kilobit;
        const TDiscPlan plan = PlanDisc(p);
        ASSERT_TRUE(plan.Faults.empty());
        EXPECT_EQ(plan.TitleSets[0].Titles[0].Kbps, c.kbps);
        EXPECT_EQ(plan.TitleSets[0].Titles[0].Bound, c.bound);
        EXPECT_EQ(plan.Binding, "the DVD's limits");
        EXPECT_EQ(plan.Verdict, TDiscVerdict::Fits);
    }
}

TEST(PlanDisc, SaysHowTheDiscFits) {
    // One hour at a fixed rate: about 2.3 GB against the capacities below.
    const struct {
        double capacity;
        TDiscVerdict verdict;
    } cases[] = {{2.4e9, TDiscVerdict::Fits},
                 {2.3e9, TDiscVerdict::FitsInReserve},
                 {2.2e9, TDiscVerdict::Over}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        TDiscProject p = NewDiscProject(UserDefinedTarget, c.capacity, TCalcSettings{});
        p.TitleSets[0].Titles = {Title(3600)};
        p.TitleSets[0].Titles[0].FixedKbps = 4800;
        const TDiscPlan plan = PlanDisc(p);
        EXPECT_EQ(plan.Verdict, c.verdict) << plan.DiscBytes;
        EXPECT_EQ(plan.FreeBytes, Room(plan) - static_cast<double>(plan.DiscBytes));
        EXPECT_EQ(plan.Binding, "the fixed rates and encoded sizes");
    }
    // Beside shared titles, what overfills the disc is named, not the
    // capacity their lowest rate is held by.
    TDiscProject p = NewDiscProject(UserDefinedTarget, 2.2e9, TCalcSettings{});
    p.TitleSets[0].Titles = {Title(3600), Title(600)};
    p.TitleSets[0].Titles[0].FixedKbps = 4800;
    TDiscPlan plan = PlanDisc(p);
    ASSERT_EQ(plan.Verdict, TDiscVerdict::Over);
    EXPECT_EQ(plan.TitleSets[0].Titles[1].Kbps, 8);
    EXPECT_EQ(plan.Binding, "the fixed rates and encoded sizes");
    p.TitleSets[0].Titles[0].FixedKbps.reset();
    p.DvdRomBytes = 2.3e9;
    plan = PlanDisc(p);
    ASSERT_EQ(plan.Verdict, TDiscVerdict::Over);
    EXPECT_EQ(plan.Binding, "the audio tracks, menus, slides and DVD-ROM data");
    p.DvdRomBytes = 0;
    EXPECT_EQ(PlanDisc(p).Binding, "the capacity");
}

// Where both model the same disc (one title, one AC-3 track, subtitles, no
// menus), the disc plan's size is the classic plan's structure estimate. The
// classic plan knows its subtitles' bytes only, as a stream measured without
// its count is.
TEST(PlanDisc, OneTitleAgreesWithTheClassicEstimate) {
    TProject classic;
    classic.Target = Dvd5;
    classic.VideoTime = THms{1, 30, 0};
    classic.AudioRate = 192;
    classic.SubtitleCount = 700;
    classic.MenuCount = 0;
    const TProjectPlan plan = PlanProject(classic);
    const auto check =
        CheckDvdStructure(plan.Inputs, classic.Settings, plan.State, plan.Calc.Result);
    ASSERT_TRUE(check.has_value());

    TDiscProject p = Disc(Dvd5, {{Title(5400)}});
    p.TitleSets[0].Titles[0].FixedKbps = plan.State.RecommendedBitrate;
    p.TitleSets[0].Titles[0].Subtitles = {{"en", 0, 700 * p.Settings.SubtitleAllowance}};
    const TDiscPlan disc = PlanDisc(p);
    ASSERT_TRUE(disc.Faults.empty());
    // The classic estimate keeps the file system of one VOB file; the disc
    // plan counts the entries of the five that hold the title's 4.6 GB.
    EXPECT_EQ(disc.TitleSets[0].Bytes + disc.VmgBytes,
              check->Estimate.VobBytes + check->Estimate.IfoBytes);
    EXPECT_EQ(disc.FileSystemBytes, check->Estimate.FileSystemBytes + 4 * DvdSectorBytes);
    EXPECT_EQ(disc.DiscBytes, check->Estimate.DiscBytes + 4 * DvdSectorBytes);
}

// A title set's structure is what its files hold beyond the bare streams of
// its titles, whatever codecs its tracks have: with a second codec, its
// track was once counted as structure.
TEST(PlanDisc, StructureIsWhatTheFilesHoldBeyondTheStreams) {
    const std::vector<std::vector<TDiscAudio>> layouts = {
        {Track(TAudioCodec::Ac3, 448, 6)},
        {Track(TAudioCodec::Ac3, 448, 6), Track(TAudioCodec::MpegAudio, 224, 2, "de")},
        {Track(TAudioCodec::Pcm, 1536), Track(TAudioCodec::Ac3, 192, 2, "fr")},
    };
    for (const auto& audio : layouts) {
        TDiscProject p = Disc(Dvd5, {{Title(5400, audio), Title(600, audio)}});
        const TDiscPlan plan = PlanDisc(p);
        ASSERT_TRUE(plan.Faults.empty());
        const TTitleSetPlan& set = plan.TitleSets[0];
        double streams = 0;
        for (const TTitlePlan& t : set.Titles) {
            streams += t.VideoBytes + t.AudioBytes + t.SubtitleBytes;
        }
        EXPECT_NEAR(static_cast<double>(set.Bytes - set.StructureBytes), streams, 16)
            << audio.size() << " tracks";
        // The DVD-Video structure is a few per cent of the streams, not a track's worth.
        EXPECT_LT(static_cast<double>(set.StructureBytes), 0.04 * streams) << audio.size();
    }
}

// The printed menu encodes (ffmpeg at 6000 + 448 kbit/s, constant), authored
// by dvdauthor: the VOB files' sizes. A still picture of fine noise comes
// out above its rate; the plan leaves room for the worst measured.
TEST(PlanDisc, MenusAtTheSizeOfTheirEncode) {
    const struct {
        const char* name;
        TMenuKind kind;
        double seconds;
        double plainBytes;    // black, a flat colour, testsrc2, a fractal
        double detailedBytes; // the largest of pictures of fine noise
    } menus[] = {
        {"a still menu of 1 s", TMenuKind::Still, 1, 825344, 956416},
        {"a still menu of 2 s", TMenuKind::Still, 2, 1648640, 1787904},
        {"a still menu of 5 s", TMenuKind::Still, 5, 4112384, 4270080},
        {"a still menu of 10 s", TMenuKind::Still, 10, 8218624, 8464384},
        {"a motion menu of 10 s", TMenuKind::Motion, 10, 8232960, 8232960},
        {"a motion menu of 45 s", TMenuKind::Motion, 45, 36933632, 36933632},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        TDiscProject p = Disc(Dvd5, {{Title(600)}});
        p.Menus = {Menu(m.kind, m.seconds)};
        // On black, as the hand-off encodes a menu without a background:
        // moving pictures and black hold the rate, but for the encoder's start.
        const TDiscPlan black = PlanDisc(p);
        ASSERT_TRUE(black.Faults.empty());
        EXPECT_NEAR(black.Menus[0].Bytes, m.plainBytes,
                    m.plainBytes * EstimateAccuracyPercent / 100);
        EXPECT_EQ(black.MenuBytes, black.Menus[0].Bytes);
        // On a picture of the user's.
        p.Menus[0].Source = "background.png";
        const double planned = PlanDisc(p).Menus[0].Bytes;
        if (m.kind == TMenuKind::Motion) {
            EXPECT_EQ(planned, black.Menus[0].Bytes);
        } else {
            EXPECT_GE(planned, m.detailedBytes);
            EXPECT_LE(planned, m.plainBytes + 300e3);
        }
    }
}

// VIDEO_TS.IFO, the title sets' IFO files and the file system as dvdauthor
// and genisoimage made them for discs of 2 s titles (every figure measured).
TEST(PlanDisc, FilesAsAuthored) {
    const struct {
        const char* name;
        int titleSets;
        int discMenus, setMenus; // still menus of 1 s: the disc's, each title set's
        int dvdRomFiles;
        const char* dvdRomFolder;
        std::int64_t vmgBytes;          // VIDEO_TS.IFO and BUP
        std::int64_t setMenuIfoBytes;   // what its menus add to a title set's IFO and BUP
        std::int64_t fileSystemSectors; // the image less its files
    } discs[] = {
        {"one title set", 1, 0, 0, 0, "", 12288, 0, 454},
        {"a disc menu", 1, 1, 0, 0, "", 24576, 0, 429},
        {"three disc menus", 1, 3, 0, 0, "", 24576, 0, 429},
        {"eight disc menus", 1, 8, 0, 0, "", 28672, 0, 429},
        {"a title set menu", 1, 0, 1, 0, "", 12288, 12288, 455},
        {"three title set menus", 1, 0, 3, 0, "", 12288, 12288, 455},
        {"both menus", 1, 1, 1, 0, "", 24576, 12288, 430},
        {"two title sets, both menus", 2, 1, 1, 0, "", 24576, 12288, 434},
        {"three title sets", 3, 0, 0, 0, "", 16384, 0, 458},
        {"three, a disc menu", 3, 1, 0, 0, "", 28672, 0, 435},
        {"three, both menus", 3, 1, 1, 0, "", 28672, 12288, 438},
        {"three, a disc menu, 5 DVD-ROM files", 3, 1, 0, 5, "", 28672, 0, 440},
        {"ten title sets", 10, 0, 0, 0, "", 24576, 0, 475},
        {"ten, a disc menu", 10, 1, 0, 0, "", 36864, 0, 456},
        {"ten, both menus", 10, 1, 1, 0, "", 36864, 12288, 468},
        {"a DVD-ROM file", 1, 0, 0, 1, "", 12288, 0, 455},
        {"3 DVD-ROM files in a folder", 1, 0, 0, 3, "extras/", 12288, 0, 460},
    };
    for (const auto& d : discs) {
        SCOPED_TRACE(d.name);
        TDiscProject p = Disc(Dvd5, std::vector<std::vector<TDiscTitle>>(d.titleSets, {Title(2)}));
        p.Menus.assign(d.discMenus, TDiscMenu{});
        for (int f = 0; f < d.dvdRomFiles; ++f) {
            p.DvdRomFiles.push_back(
                {d.dvdRomFolder + std::string("file") + std::to_string(f), 1e5});
        }
        for (auto& set : p.TitleSets) {
            set.Titles[0].FixedKbps = 2000;
        }
        const TDiscPlan without = PlanDisc(p);
        for (auto& set : p.TitleSets) {
            set.Menus.assign(d.setMenus, TDiscMenu{});
        }
        const TDiscPlan plan = PlanDisc(p);
        ASSERT_TRUE(plan.Faults.empty());
        EXPECT_EQ(plan.VmgBytes, d.vmgBytes);
        EXPECT_EQ(plan.TitleSets[0].Bytes - without.TitleSets[0].Bytes, d.setMenuIfoBytes);
        EXPECT_EQ(plan.FileSystemBytes, d.fileSystemSectors * DvdSectorBytes);
    }

    // A title set of 1.19 GB in two VOB files (dvdauthor's first of
    // 1,073,709,056 bytes), the second file's entry a sector more.
    TDiscProject large = Disc(Dvd5, {{Title(1150)}});
    large.TitleSets[0].Titles[0].FixedKbps = 8000;
    const TDiscPlan two = PlanDisc(large);
    ASSERT_GT(two.TitleSets[0].Bytes, DvdMaxVobBytes);
    EXPECT_EQ(two.FileSystemBytes, 455 * DvdSectorBytes);
}

// NTSC and film titles are coded at 29.97 pictures a second in units of 18:
// a time stamp for each picture, a navigation pack for each unit.
TEST(PlanDisc, StructureFollowsTheFrameRate) {
    const auto structure = [](TFrameRate frames) {
        TDiscProject p = Disc(Dvd9, {{Title(7200)}});
        p.TitleSets[0].Titles[0].Frames = frames;
        p.TitleSets[0].Titles[0].FixedKbps = 5000;
        return PlanDisc(p).TitleSets[0].StructureBytes;
    };
    const std::int64_t pal = structure(TFrameRate::Pal25);
    const std::int64_t ntsc = structure(TFrameRate::Ntsc2997);
    // 35,785 pictures' stamps more, 11 units fewer.
    EXPECT_NEAR(static_cast<double>(ntsc - pal), 35785 * 10 - 11 * (2048 + 1200), 2 * 2048);
    EXPECT_EQ(structure(TFrameRate::Film23976), ntsc);
}

// Each subtitle's packets start a pack of their own (spumux writes them so,
// and dvdauthor keeps them): what a subtitle stream adds to its title set.
TEST(PlanDisc, SubtitlesInPacksOfTheirOwn) {
    const struct {
        const char* name;
        int subtitles;
        double bytes; // of their packets
        std::int64_t sectors;
    } streams[] = {
        {"30 subtitles from SRT, 130,566 bytes", 30, 130566, 90},
        {"2 subtitles of a line", 2, 2134, 2},
    };
    for (const auto& st : streams) {
        SCOPED_TRACE(st.name);
        TDiscProject p = Disc(Dvd5, {{Title(180)}});
        p.TitleSets[0].Titles[0].FixedKbps = 5000;
        const std::int64_t without = PlanDisc(p).TitleSets[0].Bytes;
        p.TitleSets[0].Titles[0].Subtitles = {{"en", st.subtitles, st.bytes}};
        const std::int64_t with = PlanDisc(p).TitleSets[0].Bytes;
        EXPECT_NEAR(static_cast<double>(with - without),
                    static_cast<double>(st.sectors * DvdSectorBytes), DvdSectorBytes);
    }
}

// Each title starts units of its own and has its tables in the set's IFO:
// forty titles of 2 s took 160 units (one 80 s title 134) and an IFO of 11
// sectors (6), each with its BUP.
TEST(PlanDisc, EachTitleHasItsOwnUnitsAndTables) {
    const auto structure = [](std::vector<TDiscTitle> titles) {
        for (TDiscTitle& t : titles) {
            t.FixedKbps = 2000;
        }
        return PlanDisc(Disc(Dvd5, {std::move(titles)})).TitleSets[0].StructureBytes;
    };
    const std::int64_t one = structure({Title(80)});
    const std::int64_t forty = structure(std::vector<TDiscTitle>(40, Title(2)));
    EXPECT_GE(forty - one, 26 * DvdSectorBytes + 2 * 5 * DvdSectorBytes);
}

// Measured sizes are fixed and the rest of the disc is planned again into
// what remains; each rate keeps the one planned before beside it.
TEST(PlanDisc, ReplansAroundWhatWasEncoded) {
    const TDiscProject before = Disc(Dvd5, {{Title(3600), Title(3600)}, {Title(1800)}});
    const TDiscPlan first = PlanDisc(before);
    ASSERT_TRUE(first.Faults.empty());
    EXPECT_FALSE(first.Replanned);

    const struct {
        const char* name;
        double videoFactor; // the first title's encode against its plan
        bool lower;         // the others' rates fall
    } cases[] = {{"encoded 3 % larger", 1.03, true}, {"encoded 5 % smaller", 0.95, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDiscProject after = before;
        after.TitleSets[0].Titles[0].EncodedVideoBytes =
            first.TitleSets[0].Titles[0].VideoBytes * c.videoFactor;
        after.TitleSets[0].Titles[0].Audio[0].EncodedBytes =
            first.TitleSets[0].Titles[0].AudioBytes;
        const TDiscPlan plan = PlanDisc(after);
        ASSERT_TRUE(plan.Faults.empty());
        EXPECT_TRUE(plan.Replanned);
        const TTitlePlan& encoded = plan.TitleSets[0].Titles[0];
        EXPECT_EQ(encoded.Bound, TTitleBound::Encoded);
        EXPECT_NEAR(encoded.Kbps, first.TitleSets[0].Titles[0].Kbps * c.videoFactor, 0.01);
        EXPECT_EQ(encoded.VideoBytes, after.TitleSets[0].Titles[0].EncodedVideoBytes);
        for (const auto& [s, t] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}}) {
            EXPECT_EQ(plan.TitleSets[s].Titles[t].EarlierKbps, first.TitleSets[s].Titles[t].Kbps);
        }
        const double rest = plan.TitleSets[0].Titles[1].Kbps;
        EXPECT_EQ(rest, plan.TitleSets[1].Titles[0].Kbps);
        if (c.lower) {
            EXPECT_LT(rest, first.TitleSets[0].Titles[1].Kbps);
        } else {
            EXPECT_GT(rest, first.TitleSets[0].Titles[1].Kbps);
        }
        EXPECT_EQ(plan.Verdict, TDiscVerdict::Fits);
        EXPECT_NE(PlanDisc(OneStepHigher(after, plan)).Verdict, TDiscVerdict::Fits);
    }

    // A menu encoded far larger than planned takes its bytes from the titles.
    TDiscProject menu = before;
    menu.Menus = {TDiscMenu{}};
    const TDiscPlan planned = PlanDisc(menu);
    menu.Menus[0].EncodedBytes = 50e6;
    const TDiscPlan measured = PlanDisc(menu);
    EXPECT_TRUE(measured.Menus[0].Encoded);
    EXPECT_EQ(measured.Menus[0].EarlierBytes, planned.Menus[0].Bytes);
    EXPECT_GT(measured.Menus[0].Bytes, 50e6);
    EXPECT_LT(measured.TitleSets[0].Titles[0].Kbps, planned.TitleSets[0].Titles[0].Kbps);
}

TEST(PlanDisc, TitleSetsOfOneStreamLayout) {
    TDiscProject p = Disc(Dvd5, {{Title(600), Title(600)}, {Title(600)}});
    EXPECT_EQ(PlanDisc(p).TitleSets[0].LayoutFault, "");
    p.TitleSets[0].Titles[1].Audio.push_back(Track(TAudioCodec::MpegAudio, 224, 2, "de"));
    p.TitleSets[1].Titles[0].Aspect = TAspect::Standard4x3;
    const TDiscPlan plan = PlanDisc(p);
    EXPECT_NE(plan.TitleSets[0].LayoutFault.find("title 2 has other audio tracks"),
              std::string::npos);
    EXPECT_NE(plan.TitleSets[0].LayoutFault.find("a title set of its own"), std::string::npos);
    // A title set of one title has one layout, whatever it is.
    EXPECT_EQ(plan.TitleSets[1].LayoutFault, "");
}

TEST(DiscProjectFaults, NamesWhereAndWhat) {
    const auto one = [](auto change) {
        TDiscProject p = Disc(Dvd5, {{Title(600)}});
        change(p);
        return p;
    };
    const auto title = [](TDiscProject& p) -> TDiscTitle& { return p.TitleSets[0].Titles[0]; };
    const struct {
        const char* where;
        TDiscProject project;
    } cases[] = {
        {"target", one([](TDiscProject& p) { p.Target = 0; })},
        {"capacity", one([](TDiscProject& p) { p.Target = UserDefinedTarget; })},
        {"titlesets", one([](TDiscProject& p) { p.TitleSets.clear(); })},
        {"titlesets", one([&](TDiscProject& p) { p.TitleSets[0].Titles.assign(100, Title(60)); })},
        {"titlesets[1].titles", one([](TDiscProject& p) { p.TitleSets.push_back({}); })},
        {"titlesets[0].titles[0].seconds", one([&](TDiscProject& p) { title(p).Seconds = 0; })},
        {"titlesets[0].titles[0].audio[0].rate",
         one([&](TDiscProject& p) { title(p).Audio[0].Kbps = 640; })},
        {"titlesets[0].titles[0].audio[1].rate", one([&](TDiscProject& p) {
             title(p).Audio.push_back(Track(TAudioCodec::MpegAudio, 448));
         })},
        {"titlesets[0].titles[0].audio[0].sampleRate",
         one([&](TDiscProject& p) { title(p).Audio[0].SampleRate = 44100; })},
        {"titlesets[0].titles[0].audio[0].channels",
         one([&](TDiscProject& p) { title(p).Audio[0].Channels = 9; })},
        {"titlesets[0].titles[0].audio[0].bits", one([&](TDiscProject& p) {
             title(p).Audio[0] = Track(TAudioCodec::Pcm, 0);
             title(p).Audio[0].BitsPerSample = 18;
         })},
        {"titlesets[0].titles[0].audio",
         one([&](TDiscProject& p) { title(p).Audio.assign(9, Track(TAudioCodec::Ac3, 192)); })},
        {"titlesets[0].titles[0].subtitles",
         one([&](TDiscProject& p) { title(p).Subtitles.resize(33); })},
        {"titlesets[0].titles[0].chapters[2]", one([&](TDiscProject& p) {
             title(p).Chapters = {0, 300, 200};
         })},
        {"titlesets[0].titles[0].chapters[0]",
         one([&](TDiscProject& p) { title(p).Chapters = {600}; })},
        {"titlesets[0].titles[0].share", one([&](TDiscProject& p) { title(p).Share = 0; })},
        {"titlesets[0].titles[0].share", one([&](TDiscProject& p) { title(p).Share = 1e-300; })},
        {"titlesets[0].titles[0].seconds", one([&](TDiscProject& p) { title(p).Seconds = 1e300; })},
        {"titlesets[0].titles[0].encodedVideoBytes",
         one([&](TDiscProject& p) { title(p).EncodedVideoBytes = 1e300; })},
        {"capacity", one([](TDiscProject& p) {
             p.Target = UserDefinedTarget;
             p.Capacity = 1e300;
         })},
        {"titlesets[0].titles[0].audio[0].channels", one([&](TDiscProject& p) {
             title(p).Audio[0] = Track(TAudioCodec::Pcm, 0, 8);
             title(p).Audio[0].BitsPerSample = 24;
         })},
        // LPCM at its 6144 kbit/s, seven AC-3 tracks and 32 subpicture streams.
        {"titlesets[0].titles[0].audio", one([&](TDiscProject& p) {
             title(p).Audio.assign(7, Track(TAudioCodec::Ac3, 448, 6));
             title(p).Audio.push_back(Track(TAudioCodec::Pcm, 0, 8));
             title(p).Subtitles.resize(32);
         })},
        {"titlesets[0].titles[0].videoRate",
         one([&](TDiscProject& p) { title(p).FixedKbps = 9900; })},
        {"titlesets[1].titles[0].frameRate", one([](TDiscProject& p) {
             p.TitleSets.push_back({{Title(60)}, {}});
             p.TitleSets[1].Titles[0].Frames = TFrameRate::Film23976;
         })},
        {"titlesets[0].menus[0].seconds",
         one([](TDiscProject& p) { p.TitleSets[0].Menus = {Menu(TMenuKind::Still, -1)}; })},
        {"menus[0].audioRate", one([](TDiscProject& p) {
             p.Menus = {Menu(TMenuKind::Still, 1)};
             p.Menus[0].AudioKbps = 640;
         })},
        {"dvdrom[0].bytes", one([](TDiscProject& p) {
             p.DvdRomFiles = {{"a.pdf", -1}};
         })},
        // A place that leads out of the disc's folder, where the hand-off
        // would copy it.
        {"dvdrom[1].name", one([](TDiscProject& p) {
             p.DvdRomFiles = {{"extras/..notes.pdf", 1}, {"extras/../../etc/x", 1}};
         })},
        {"dvdrom[0].name", one([](TDiscProject& p) {
             p.DvdRomFiles = {{"/tmp/a.pdf", 1}};
         })},
        {"dvdrom[0].name", one([](TDiscProject& p) {
             p.DvdRomFiles = {{"..", 1}};
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const TDiscPlan plan = PlanDisc(c.project);
        ASSERT_EQ(plan.Faults.size(), 1u);
        EXPECT_EQ(plan.Faults[0].Where, c.where);
        EXPECT_FALSE(plan.Faults[0].What.empty());
        EXPECT_TRUE(plan.TitleSets.empty());
    }
}

// Every target starts as a DVD author expects: one title set and the
// settings' margin, the size and capacity targets too.
TEST(NewDiscProject, EveryTargetPlansWithItsDefaults) {
    TCalcSettings settings;
    settings.DefaultSafetyFactor = 2.5;
    for (int target = 1; target < TargetCount; ++target) {
        SCOPED_TRACE(target);
        TDiscProject p = NewDiscProject(target, 4e9, settings);
        EXPECT_EQ(p.TitleSets.size(), 1u);
        EXPECT_EQ(p.SafetyFactor, 2.5);
        p.TitleSets[0].Titles = {Title(600)};
        const TDiscPlan plan = PlanDisc(p);
        ASSERT_TRUE(plan.Faults.empty());
        EXPECT_GT(plan.Capacity, 0);
        EXPECT_DOUBLE_EQ(plan.Reserve, plan.Capacity * 0.025);
    }
}

} // namespace
} // namespace vantrel
