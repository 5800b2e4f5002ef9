#include "engine/disc_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "engine/budget.h"
#include "engine/constants.h"
#include "engine/disc_plans.h"
#include "engine/dvd_structure.h"
#include "engine/precision.h"

namespace vantrel {

namespace {

// A still menu's encode holds its rate on a plain or photographic picture
// (black, a flat colour, testsrc2, a fractal: to the byte); on one of fine
// noise the encoder's coarsest step still spends more, as ffmpeg warns ("rc
// buffer underflow"). Measured at 6000 kbit/s, the video's bytes above its
// rate over 1, 2, 5 and 10 s: testsrc2 with noise 20 131, 139, 51 and 121
// KB; with noise 30 67, 120, 124 and -52; noise 40 112 (1 s), 116 (3 s), 156
// (10 s); noise 60 57, 67, 157 and 181; random noise 98, 106, 140 and 249;
// at 3000 and 9000 kbit/s at most 52 and 69 KB over 5 s. A still menu of a
// picture is planned with room for the most of them; one on black (no
// picture given) comes out at its rate.
constexpr Ext StillDetailBytes = 130000;
constexpr Ext StillDetailBytesPerSecond = 12500;

constexpr std::size_t CodecCount = 5;

std::size_t CodecIndex(TAudioCodec codec) {
    return static_cast<std::size_t>(codec);
}

std::int64_t WholeSectors(Ext bytes) {
    return bytes <= 0 ? 0 : CeilWhole(bytes / DvdSectorBytes) * DvdSectorBytes;
}

enum class TRateMode { Share, Fixed, Encoded };

// A title's figures that do not depend on its video rate.
struct TTitleWork {
    Ext Seconds = 0;
    Ext VideoBytesPerKbps = 0; // bytes of video per kilobit a second
    TRateMode Mode = TRateMode::Share;
    Ext Share = 1;
    Ext Kbps = 0; // fixed or encoded
    Ext Ceiling = 0;
    TTitleBound CeilingBound = TTitleBound::Video;
    Ext AudioBytes = 0;
    Ext SubtitleBytes = 0;
};

struct TSetWork {
    std::vector<TTitleWork> Titles;
    Ext Seconds = 0;
    Ext SubtitleBytes = 0;
    int Subtitles = 0; // in all its streams
    TAudioCodec MainCodec = TAudioCodec::Ac3;
    Ext MainAudioBytes = 0;
    std::int64_t OtherAudioVobBytes = 0; // tracks of the other codecs, in their own sectors
    std::int64_t OtherAudioBytes = 0;    // those tracks' bare streams
    TTvSystem System = TTvSystem::Pal;
    std::vector<double> TitleSeconds;
    int Chapters = 0;              // beyond each title's first
    std::int64_t MenuIfoBytes = 0; // its menus' tables in its IFO and BUP files
    bool Menus = false;            // a VTS_nn_0.VOB of its menus
};

// The title sets' VOB, IFO and BUP files once the video rates are known.
struct TSetBytes {
    std::int64_t Bytes = 0;
    std::int64_t StreamBytes = 0;
    std::int64_t VobFiles = 1; // of its titles
};

TSetBytes SetBytesAt(const TSetWork& set, const std::vector<double>& rates, std::size_t first,
                     std::int64_t vmgIfoBytes) {
    Ext video = 0;
    for (std::size_t i = 0; i < set.Titles.size(); ++i) {
        video += static_cast<Ext>(rates[first + i]) * set.Titles[i].VideoBytesPerKbps;
    }
    TDvdStreams streams;
    streams.Seconds = static_cast<double>(set.Seconds);
    streams.VideoBytes = static_cast<double>(video);
    streams.AudioBytes = static_cast<double>(set.MainAudioBytes);
    streams.AudioCodec = set.MainCodec;
    streams.SubtitleBytes = static_cast<double>(set.SubtitleBytes);
    streams.Subtitles = set.Subtitles;
    streams.System = set.System;
    streams.TitleSeconds = set.TitleSeconds;
    streams.Chapters = set.Chapters;
    const TDvdStructure d = EstimateDvdStructure(streams);
    // The estimate counts the VMG's IFO files and the file system with each
    // call; the disc has them once.
    TSetBytes b;
    b.Bytes = d.VobBytes + d.IfoBytes - vmgIfoBytes + set.OtherAudioVobBytes + set.MenuIfoBytes;
    b.StreamBytes = d.StreamBytes + set.OtherAudioBytes;
    b.VobFiles = TitleVobFiles(d.VobBytes + set.OtherAudioVobBytes);
    return b;
}

struct TLayout {
    TTvSystem System;
    TAspect Aspect;
    std::vector<std::tuple<TAudioCodec, int, int, std::string>> Audio;
    std::vector<std::string> Subtitles;
};

TLayout LayoutOf(const TDiscTitle& t) {
    TLayout l{TvSystemOf(t.Frames), t.Aspect, {}, {}};
    for (const TDiscAudio& a : t.Audio) {
        l.Audio.emplace_back(a.Codec, a.Channels, a.Codec == TAudioCodec::Pcm ? a.BitsPerSample : 0,
                             a.Language);
    }
    for (const TDiscSubtitles& s : t.Subtitles) {
        l.Subtitles.push_back(s.Language);
    }
    return l;
}

std::string LayoutFault(const TDiscTitleSet& set) {
    const TLayout first = LayoutOf(set.Titles.front());
    for (std::size_t t = 1; t < set.Titles.size(); ++t) {
        const TLayout l = LayoutOf(set.Titles[t]);
        const char* what = nullptr;
        if (l.System != first.System) {
            what = "TV system";
        } else if (l.Aspect != first.Aspect) {
            what = "aspect";
        } else if (l.Audio != first.Audio) {
            what = "audio tracks (codec, channels, language)";
        } else if (l.Subtitles != first.Subtitles) {
            what = "subtitle streams";
        }
        if (what) {
            return "title " + std::to_string(t + 1) + " has other " + what +
                   " than title 1: dvdauthor takes one stream layout a title set, so give it a "
                   "title set of its own";
        }
    }
    return {};
}

// A menu's VOB file: the user's own, or its encode over its running time
// with a subpicture for its buttons. Its tables in the IFO files are its
// domain's (MenuTableSectors).
TMenuPlan PlanMenu(const TDiscMenu& m, const TCalcSettings& settings, TTvSystem system) {
    TMenuPlan plan;
    if (m.EncodedBytes) {
        plan.Encoded = true;
        plan.Bytes = static_cast<double>(WholeSectors(*m.EncodedBytes));
        return plan;
    }
    const Ext seconds = m.Seconds;
    Ext video = static_cast<Ext>(m.VideoKbps) * 1000 / 8 * seconds;
    if (m.Kind == TMenuKind::Still && !m.Source.empty()) {
        video += StillDetailBytes + StillDetailBytesPerSecond * seconds;
    }
    TDvdStreams streams;
    streams.Seconds = m.Seconds;
    streams.VideoBytes = static_cast<double>(video);
    streams.AudioBytes = static_cast<double>(static_cast<Ext>(m.AudioKbps) * 1000 / 8 * seconds);
    streams.SubtitleBytes = m.Buttons ? settings.SubtitleAllowance : 0;
    streams.Subtitles = m.Buttons ? 1 : 0;
    streams.System = system;
    plan.Bytes = static_cast<double>(EstimateDvdStructure(streams).VobBytes);
    return plan;
}

// The tables of a domain's menus in its IFO file and its BUP copy.
std::int64_t MenuIfoBytes(const std::vector<TDiscMenu>& menus, bool disc, TTvSystem system) {
    std::int64_t units = 0;
    for (const TDiscMenu& m : menus) {
        units += VideoObjectUnits(m.Seconds, system);
    }
    return 2 * MenuTableSectors(disc, static_cast<std::int64_t>(menus.size()), units) *
           DvdSectorBytes;
}

// The folders the DVD-ROM files' names lead through ("extras/a/b.pdf": 2).
std::int64_t DvdRomFolders(const std::vector<TDvdRomFile>& files) {
    std::vector<std::string> folders;
    for (const TDvdRomFile& f : files) {
        for (std::size_t at = f.Name.find('/'); at != std::string::npos;
             at = f.Name.find('/', at + 1)) {
            if (at > 0) {
                folders.push_back(f.Name.substr(0, at));
            }
        }
    }
    std::sort(folders.begin(), folders.end());
    return std::unique(folders.begin(), folders.end()) - folders.begin();
}

TDiscProject WithoutMeasurements(TDiscProject p) {
    for (TDiscTitleSet& set : p.TitleSets) {
        for (TDiscTitle& t : set.Titles) {
            t.EncodedVideoBytes.reset();
            for (TDiscAudio& a : t.Audio) {
                a.EncodedBytes.reset();
            }
            for (TDiscSubtitles& s : t.Subtitles) {
                s.EncodedBytes.reset();
            }
        }
        for (TDiscMenu& m : set.Menus) {
            m.EncodedBytes.reset();
        }
    }
    for (TDiscMenu& m : p.Menus) {
        m.EncodedBytes.reset();
    }
    return p;
}

bool Measured(const TDiscProject& p) {
    const auto menu = [](const TDiscMenu& m) { return m.EncodedBytes.has_value(); };
    if (std::any_of(p.Menus.begin(), p.Menus.end(), menu)) {
        return true;
    }
    for (const TDiscTitleSet& set : p.TitleSets) {
        if (std::any_of(set.Menus.begin(), set.Menus.end(), menu)) {
            return true;
        }
        for (const TDiscTitle& t : set.Titles) {
            if (t.EncodedVideoBytes ||
                std::any_of(t.Audio.begin(), t.Audio.end(),
                            [](const TDiscAudio& a) { return a.EncodedBytes.has_value(); }) ||
                std::any_of(t.Subtitles.begin(), t.Subtitles.end(),
                            [](const TDiscSubtitles& s) { return s.EncodedBytes.has_value(); })) {
                return true;
            }
        }
    }
    return false;
}

TDiscPlan PlanOnce(const TDiscProject& p) {
    TDiscPlan plan;
    plan.Faults = DiscProjectFaults(p);
    if (!plan.Faults.empty()) {
        return plan;
    }
    const TCalcSettings& set = p.Settings;
    const Ext bpk = set.KilobitSize == 0 ? 1000 : 1024;
    const Ext step = set.WordAlign ? 16 : 8;
    plan.Capacity = DiscCapacity(p);
    plan.Reserve = static_cast<double>(static_cast<Ext>(plan.Capacity) * p.SafetyFactor / 100);
    const Ext room = static_cast<Ext>(plan.Capacity) - plan.Reserve;

    // What each call of the estimate counts for VIDEO_TS.IFO and BUP.
    const std::int64_t estimateVmgBytes = EstimateDvdStructure(TDvdStreams{}).IfoBytes;
    // The disc's TV system, its first title's; its own menus take it.
    const TTvSystem system = TvSystemOf(p.TitleSets.front().Titles.front().Frames);
    std::int64_t titleCount = 0;
    for (const TDiscTitleSet& in : p.TitleSets) {
        titleCount += static_cast<std::int64_t>(in.Titles.size());
    }
    TAuthoredFiles files;
    files.VmgIfoSectors = VmgIfoSectors(titleCount, static_cast<std::int64_t>(p.TitleSets.size()),
                                        MenuIfoBytes(p.Menus, true, system) / (2 * DvdSectorBytes));
    files.VideoTsVob = !p.Menus.empty();
    plan.VmgBytes = 2 * files.VmgIfoSectors * DvdSectorBytes;

    // Menus, slides and DVD-ROM files: sizes of their own.
    std::int64_t fixed = plan.VmgBytes;
    for (const TDiscMenu& m : p.Menus) {
        plan.Menus.push_back(PlanMenu(m, set, system));
        plan.MenuBytes += Trunc64(plan.Menus.back().Bytes);
    }
    TProjectInputs slides;
    slides.SlideCount = p.Slides;
    slides.SlideDuration = p.SlideDuration;
    TCalcState slideState;
    UpdateSlideStorage(slides, set, slideState, false);
    plan.SlideBytes = WholeSectors(slideState.SlideStorage);
    for (const TDvdRomFile& f : p.DvdRomFiles) {
        plan.DvdRomBytes += WholeSectors(f.Bytes);
    }
    plan.DvdRomBytes += WholeSectors(p.DvdRomBytes);
    files.OtherFiles =
        static_cast<std::int64_t>(p.DvdRomFiles.size()) + (p.DvdRomBytes > 0 ? 1 : 0);
    files.OtherFolders = DvdRomFolders(p.DvdRomFiles);

    // Each title's figures besides its video rate, and the ceiling the
    // DVD's limits leave that rate.
    std::vector<TSetWork> sets;
    const Ext subtitleShareBps = static_cast<Ext>(SubtitleShareKbps(1000)) * 1000;
    for (std::size_t s = 0; s < p.TitleSets.size(); ++s) {
        const TDiscTitleSet& in = p.TitleSets[s];
        TTitleSetPlan out;
        TSetWork work;
        work.System = TvSystemOf(in.Titles.front().Frames);
        for (const TDiscMenu& m : in.Menus) {
            out.Menus.push_back(PlanMenu(m, set, work.System));
            plan.MenuBytes += Trunc64(out.Menus.back().Bytes);
        }
        work.MenuIfoBytes = MenuIfoBytes(in.Menus, false, work.System);
        work.Menus = !in.Menus.empty();
        out.LayoutFault = LayoutFault(in);
        std::array<Ext, CodecCount> codecBytes{};
        bool countedSubtitles = true;
        for (std::size_t t = 0; t < in.Titles.size(); ++t) {
            const TDiscTitle& title = in.Titles[t];
            TTitleWork w;
            w.Seconds = title.Seconds;
            w.VideoBytesPerKbps = bpk / 8 * w.Seconds;
            Ext muxBps = 0;
            for (const TDiscAudio& a : title.Audio) {
                const Ext bps = AudioBitsPerSecond(a);
                muxBps += bps;
                const Ext bytes =
                    a.EncodedBytes ? static_cast<Ext>(*a.EncodedBytes) : bps / 8 * w.Seconds;
                w.AudioBytes += bytes;
                codecBytes[CodecIndex(a.Codec)] += bytes;
            }
            for (const TDiscSubtitles& sub : title.Subtitles) {
                muxBps += subtitleShareBps;
                w.SubtitleBytes += sub.EncodedBytes
                                       ? static_cast<Ext>(*sub.EncodedBytes)
                                       : static_cast<Ext>(sub.Subtitles) * set.SubtitleAllowance;
                // Measured bytes of no known count are counted as one run.
                countedSubtitles = countedSubtitles && (sub.Subtitles > 0 || !sub.EncodedBytes ||
                                                        *sub.EncodedBytes <= 0);
                work.Subtitles += sub.Subtitles;
            }
            const Ext videoCeiling = static_cast<Ext>(DvdMaxVideoKbps) * 1000;
            // Video, tracks and subpictures together within the rate ffmpeg's
            // DVD muxer carries without underflow, as the classic plan and
            // the hand-off keep them; the format's 10,080 kbit/s includes the
            // packs' own headers.
            const Ext muxCeiling = static_cast<Ext>(TotalMuxRateKbps) * 1000 - muxBps;
            w.CeilingBound =
                muxCeiling < videoCeiling ? TTitleBound::Multiplex : TTitleBound::Video;
            w.Ceiling = std::max<Ext>(0, AlignRate(std::min(videoCeiling, muxCeiling) / bpk, step));
            if (w.Ceiling < step) {
                plan.Faults.push_back(
                    {"titlesets[" + std::to_string(s) + "].titles[" + std::to_string(t) + "].audio",
                     "its audio tracks and subtitle streams take " +
                         std::to_string(Trunc64(muxBps / 1000)) + " of the DVD's " +
                         std::to_string(Trunc64(TotalMuxRateKbps)) +
                         " kbit/s, leaving video nothing"});
            }
            if (title.EncodedVideoBytes) {
                w.Mode = TRateMode::Encoded;
                w.Kbps = static_cast<Ext>(*title.EncodedVideoBytes) / w.VideoBytesPerKbps;
            } else if (title.FixedKbps) {
                w.Mode = TRateMode::Fixed;
                w.Kbps = *title.FixedKbps;
                if (w.Kbps > w.Ceiling) {
                    plan.Faults.push_back(
                        {"titlesets[" + std::to_string(s) + "].titles[" + std::to_string(t) +
                             "].videoRate",
                         std::to_string(Trunc64(w.Kbps)) + " kbit/s is above the " +
                             std::to_string(Trunc64(w.Ceiling)) + " kbit/s that " +
                             (w.CeilingBound == TTitleBound::Video
                                  ? "the DVD allows video"
                                  : "the DVD's multiplex rate leaves beside its audio and "
                                    "subtitles")});
                }
            } else {
                w.Share = title.Share;
            }
            work.Seconds += w.Seconds;
            work.TitleSeconds.push_back(title.Seconds);
            work.Chapters += static_cast<int>(std::count_if(
                title.Chapters.begin(), title.Chapters.end(), [](double at) { return at > 0; }));
            work.SubtitleBytes += w.SubtitleBytes;
            work.Titles.push_back(w);
            out.Titles.emplace_back();
        }
        if (!countedSubtitles) {
            work.Subtitles = 0;
        }
        // The codec with the most bytes shares the title set's estimate; the
        // others' packets are counted in sectors of their own.
        const auto main = std::max_element(codecBytes.begin(), codecBytes.end());
        work.MainCodec = static_cast<TAudioCodec>(main - codecBytes.begin());
        work.MainAudioBytes = *main;
        for (std::size_t c = 0; c < CodecCount; ++c) {
            if (c != CodecIndex(work.MainCodec) && codecBytes[c] > 0) {
                TDvdStreams other;
                other.AudioBytes = static_cast<double>(codecBytes[c]);
                other.AudioCodec = static_cast<TAudioCodec>(c);
                const TDvdStructure d = EstimateDvdStructure(other);
                work.OtherAudioVobBytes += d.VobBytes;
                work.OtherAudioBytes += d.StreamBytes;
            }
        }
        sets.push_back(std::move(work));
        plan.TitleSets.push_back(std::move(out));
    }
    if (!plan.Faults.empty()) {
        plan.TitleSets.clear();
        plan.Menus.clear();
        return plan;
    }
    fixed += plan.MenuBytes + plan.SlideBytes + plan.DvdRomBytes;

    // Every title's rate at a level: a shared title takes the level times
    // its share, aligned down, at least one step and at most its ceiling.
    std::vector<double> rates;
    for (const TSetWork& w : sets) {
        for (const TTitleWork& t : w.Titles) {
            rates.push_back(static_cast<double>(t.Kbps));
        }
    }
    const auto ratesAt = [&](Ext level) {
        std::size_t i = 0;
        for (const TSetWork& w : sets) {
            for (const TTitleWork& t : w.Titles) {
                if (t.Mode == TRateMode::Share) {
                    const Ext aligned = std::max(step, AlignRate(level * t.Share, step));
                    rates[i] = static_cast<double>(std::min(aligned, t.Ceiling));
                }
                ++i;
            }
        }
    };
    // The file system, as the files the title sets come to.
    const auto fileSystemOf = [&](const std::vector<TSetBytes>& parts) {
        TAuthoredFiles f = files;
        f.VideoTsFiles = 2 + (f.VideoTsVob ? 1 : 0);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            f.VideoTsFiles += 2 + (sets[s].Menus ? 1 : 0) + parts[s].VobFiles;
        }
        return AuthoredFileSystemSectors(f) * DvdSectorBytes;
    };
    // The exact size at a level; the title sets' parts of the last one kept.
    std::vector<TSetBytes> setBytes(sets.size());
    Ext evaluated = -1;
    // The rates setBytes were counted at (empty before the first count): a
    // step up the levels moves one title's rate, and only its set is
    // estimated again.
    std::vector<double> counted;
    const auto totalAt = [&](Ext level) {
        ratesAt(level);
        std::int64_t total = fixed;
        std::size_t first = 0;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const auto from = static_cast<std::ptrdiff_t>(first);
            const auto to = static_cast<std::ptrdiff_t>(first + sets[s].Titles.size());
            if (counted.empty() ||
                !std::equal(rates.begin() + from, rates.begin() + to, counted.begin() + from)) {
                setBytes[s] = SetBytesAt(sets[s], rates, first, estimateVmgBytes);
            }
            total += setBytes[s].Bytes;
            first += sets[s].Titles.size();
        }
        counted = rates;
        evaluated = level;
        return total + fileSystemOf(setBytes);
    };

    // The highest level that fits: the total never falls as the level rises.
    Ext top = step;
    bool shared = false;
    for (const TSetWork& w : sets) {
        for (const TTitleWork& t : w.Titles) {
            if (t.Mode == TRateMode::Share) {
                shared = true;
                top = std::max(top, (t.Ceiling + step) / t.Share);
            }
        }
    }
    Ext level = top;
    if (shared) {
        // Searched on a model: each title set's size linear in its video
        // bytes, the rates not yet aligned. The exact estimate, in whole
        // sectors at aligned rates, then settles the level from there.
        std::vector<Ext> baseVideo(sets.size());
        std::vector<std::int64_t> baseBytes(sets.size());
        ratesAt(0);
        for (std::size_t s = 0, first = 0; s < sets.size(); first += sets[s].Titles.size(), ++s) {
            for (std::size_t i = 0; i < sets[s].Titles.size(); ++i) {
                baseVideo[s] +=
                    static_cast<Ext>(rates[first + i]) * sets[s].Titles[i].VideoBytesPerKbps;
            }
            baseBytes[s] = SetBytesAt(sets[s], rates, first, estimateVmgBytes).Bytes;
        }
        // The file system as at the lowest level: a VOB file more is a sector.
        const std::int64_t baseFileSystem = fileSystemOf(std::vector<TSetBytes>(sets.size()));
        // A sector of video carries 2048 bytes less its pack and PES headers.
        constexpr Ext perVideoByte = 2048.0L / (2048 - 23);
        const auto modelAt = [&](Ext at) {
            Ext total = static_cast<Ext>(fixed + baseFileSystem);
            for (std::size_t s = 0; s < sets.size(); ++s) {
                Ext video = 0;
                for (const TTitleWork& t : sets[s].Titles) {
                    const Ext kbps = t.Mode == TRateMode::Share
                                         ? std::min(t.Ceiling, std::max(step, at * t.Share))
                                         : t.Kbps;
                    video += kbps * t.VideoBytesPerKbps;
                }
                total += baseBytes[s] + (video - baseVideo[s]) * perVideoByte;
            }
            return total;
        };
        Ext lo = 0;
        Ext hi = top;
        if (!(modelAt(top) > room)) {
            lo = top; // every shared title at its ceiling, unless the estimate says otherwise
        }
        while (hi - lo > 1e-4L) {
            const Ext mid = (lo + hi) / 2;
            (modelAt(mid) > room ? hi : lo) = mid;
        }
        // Where the aligned rates change: the level at which the current
        // rates start, and the next level above at which one rises.
        const auto breaks = [&](Ext at, bool up) {
            Ext found = up ? top : 0;
            for (const TSetWork& w : sets) {
                for (const TTitleWork& t : w.Titles) {
                    if (t.Mode != TRateMode::Share ||
                        (up && AlignRate(at * t.Share, step) >= t.Ceiling)) {
                        continue;
                    }
                    const Ext k = std::floor(at * t.Share / step) + (up ? 1 : 0);
                    const Ext edge = (k + 1e-9L) * step / t.Share;
                    found = up ? std::min(found, edge) : std::max(found, edge);
                }
            }
            return found;
        };
        level = lo;
        while (level > 0 && totalAt(level) > room) {
            level = std::max<Ext>(0, breaks(level, false) - 1e-6L);
        }
        for (;;) {
            const Ext next = breaks(level, true);
            if (!(next > level) || next >= top) {
                break;
            }
            const std::vector<TSetBytes> kept = setBytes;
            const std::vector<double> keptRates = counted;
            const Ext keptLevel = evaluated;
            if (totalAt(next) > room) {
                setBytes = kept;
                counted = keptRates;
                evaluated = keptLevel;
                break;
            }
            level = next;
        }
    }
    if (evaluated != level) {
        totalAt(level);
    } else {
        ratesAt(level);
    }

    // The plan at that level.
    bool capacityBinds = false;
    bool atLowest = true; // every shared title at one step: the rest alone overfills
    bool fixedTitles = false;
    std::size_t i = 0;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        TTitleSetPlan& out = plan.TitleSets[s];
        for (std::size_t t = 0; t < sets[s].Titles.size(); ++t, ++i) {
            const TTitleWork& w = sets[s].Titles[t];
            TTitlePlan& tp = out.Titles[t];
            tp.Kbps = rates[i];
            tp.CeilingKbps = static_cast<double>(w.Ceiling);
            tp.VideoBytes = static_cast<double>(static_cast<Ext>(tp.Kbps) * w.VideoBytesPerKbps);
            tp.AudioBytes = static_cast<double>(w.AudioBytes);
            tp.SubtitleBytes = static_cast<double>(w.SubtitleBytes);
            tp.Vbr = ComputeVbrRange(static_cast<double>(step), tp.Kbps);
            if (tp.Vbr) {
                // A peak above the title's ceiling would not be carried either.
                tp.Vbr->Maximum = std::min(tp.Vbr->Maximum, tp.CeilingKbps);
            }
            switch (w.Mode) {
            case TRateMode::Encoded:
                tp.Bound = TTitleBound::Encoded;
                fixedTitles = true;
                break;
            case TRateMode::Fixed:
                tp.Bound = TTitleBound::Fixed;
                fixedTitles = true;
                break;
            case TRateMode::Share:
                tp.Bound = tp.Kbps >= tp.CeilingKbps ? w.CeilingBound : TTitleBound::Capacity;
                capacityBinds = capacityBinds || tp.Bound == TTitleBound::Capacity;
                atLowest = atLowest && tp.Kbps <= static_cast<double>(step);
                break;
            }
        }
        const TSetBytes& b = setBytes[s];
        out.Bytes = b.Bytes;
        out.StructureBytes = b.Bytes - b.StreamBytes;
    }
    plan.FileSystemBytes = fileSystemOf(setBytes);
    plan.DiscBytes = fixed + plan.FileSystemBytes;
    for (const TTitleSetPlan& out : plan.TitleSets) {
        plan.DiscBytes += out.Bytes;
    }
    plan.FreeBytes = static_cast<double>(room - plan.DiscBytes);
    plan.Verdict = plan.DiscBytes <= room                              ? TDiscVerdict::Fits
                   : plan.DiscBytes <= static_cast<Ext>(plan.Capacity) ? TDiscVerdict::FitsInReserve
                                                                       : TDiscVerdict::Over;
    if (plan.Verdict == TDiscVerdict::Over && atLowest) {
        // No rate of the shared titles would fit: say what overfills.
        plan.Binding = fixedTitles ? "the fixed rates and encoded sizes"
                                   : "the audio tracks, menus, slides and DVD-ROM data";
    } else if (capacityBinds) {
        plan.Binding = "the capacity";
    } else if (shared) {
        plan.Binding = "the DVD's limits";
    } else {
        plan.Binding = "the fixed rates and encoded sizes";
    }
    return plan;
}

} // namespace

TDiscPlan PlanDisc(const TDiscProject& project) {
    TDiscPlan plan;
    TDiscPlan earlier;
    try {
        plan = PlanOnce(project);
        if (!plan.Faults.empty()) {
            return plan;
        }
        plan.Replanned = Measured(project);
        earlier = plan.Replanned ? PlanOnce(WithoutMeasurements(project)) : plan;
    } catch (const std::overflow_error&) {
        // Sizes within their limits can still add up beyond whole bytes.
        plan = {};
        plan.Faults.push_back({"", "the disc's sizes add up to more than a plan counts"});
        return plan;
    }
    for (std::size_t s = 0; s < plan.TitleSets.size(); ++s) {
        for (std::size_t t = 0; t < plan.TitleSets[s].Titles.size(); ++t) {
            plan.TitleSets[s].Titles[t].EarlierKbps = earlier.TitleSets[s].Titles[t].Kbps;
        }
        for (std::size_t m = 0; m < plan.TitleSets[s].Menus.size(); ++m) {
            plan.TitleSets[s].Menus[m].EarlierBytes = earlier.TitleSets[s].Menus[m].Bytes;
        }
    }
    for (std::size_t m = 0; m < plan.Menus.size(); ++m) {
        plan.Menus[m].EarlierBytes = earlier.Menus[m].Bytes;
    }
    return plan;
}

std::string VerdictName(TDiscVerdict verdict) {
    switch (verdict) {
    case TDiscVerdict::Fits:
        return "Fits";
    case TDiscVerdict::FitsInReserve:
        return "FitsInReserve";
    case TDiscVerdict::Over:
        break;
    }
    return "Over";
}

std::string BoundName(TTitleBound bound) {
    switch (bound) {
    case TTitleBound::Capacity:
        return "Capacity";
    case TTitleBound::Video:
        return "Video";
    case TTitleBound::Multiplex:
        return "Multiplex";
    case TTitleBound::Fixed:
        return "Fixed";
    case TTitleBound::Encoded:
        break;
    }
    return "Encoded";
}

} // namespace vantrel
