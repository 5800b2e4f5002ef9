#pragma once
// A disc project of three titles in two title sets, with tracks of
// different codecs, subtitles and a menu: what the disc window's tests edit.

#include "engine/catalogues.h"
#include "engine/disc_project.h"

namespace vantrel::ui::test_fixture {

inline TDiscTitle SampleTitle(const char* name, double seconds) {
    TDiscTitle t;
    t.Name = name;
    t.Seconds = seconds;
    t.Audio.resize(1);
    t.Audio[0].Kbps = 448;
    t.Audio[0].Channels = 6;
    t.Audio[0].Language = "en";
    return t;
}

inline TDiscProject SampleDiscProject() {
    TDiscProject p = NewDiscProject(Dvd5, 0, TCalcSettings{});
    TDiscTitle feature = SampleTitle("Feature", 5400);
    feature.Audio.resize(2);
    feature.Audio[1].Codec = TAudioCodec::MpegAudio;
    feature.Audio[1].Kbps = 224;
    feature.Audio[1].Language = "de";
    feature.Subtitles.resize(1);
    feature.Subtitles[0].Language = "fr";
    feature.Subtitles[0].Subtitles = 900;
    feature.Chapters = {0, 600};
    p.TitleSets[0].Titles = {feature, SampleTitle("Making of", 1200)};
    p.TitleSets[0].Menus.resize(1);
    p.TitleSets.resize(2);
    p.TitleSets[1].Titles = {SampleTitle("Trailer", 150)};
    p.TitleSets[1].Titles[0].Share = 2;
    return p;
}

} // namespace vantrel::ui::test_fixture
