#include "planner/media.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/budget.h"
#include "engine/dvd_structure.h"
#include "engine/encoder_args.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/report.h"
#include "probe/probe_loader.h"

namespace vantrel::plan {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using probe::TMediaInfo;

constexpr std::size_t LabelWidth = 21; // as the plan's table

void Line(std::string& text, std::string_view label, const std::string& value) {
    text += label;
    text.append(label.size() < LabelWidth ? LabelWidth - label.size() : 1, ' ');
    text += value;
    text += '\n';
}

std::string Bytes(double bytes, const TSeparators& sep) {
    return FormatNumber(bytes, "###,###,###,###,##0", sep.Decimal, sep.Group) + " bytes";
}

std::string Rate(double kbps, const TSeparators& sep) {
    return FormatNumber(kbps, "##0", sep.Decimal, sep.Group) + " kbit/s";
}

std::string StreamsText(const TMediaInfo& info) {
    std::string text;
    for (const probe::TStreamInfo& s : info.Streams) {
        if (!text.empty()) {
            text += ", ";
        }
        text += probe::StreamText(s);
    }
    return text;
}

Json StreamsJson(const TMediaInfo& info) {
    Json streams = Json::array();
    for (const probe::TStreamInfo& s : info.Streams) {
        streams.push_back(Json{{"Kind", probe::KindName(s.Kind)},
                               {"Codec", s.Codec},
                               {"Channels", s.Channels > 0 ? Json(s.Channels) : Json(nullptr)},
                               {"BitRate", s.BitRate > 0 ? Json(s.BitRate) : Json(nullptr)}});
    }
    return streams;
}

Json FileJson(const TMediaInfo& info) {
    return Json{{"File", Utf8Name(info.Path)},
                {"Size", info.Size},
                {"Container", info.Container},
                {"Duration", info.Duration ? Json(*info.Duration) : Json(nullptr)},
                {"DurationEstimated", info.DurationEstimated},
                {"Elementary", info.Elementary},
                {"Streams", StreamsJson(info)}};
}

std::string VerdictName(TEncodedVerdict v) {
    switch (v) {
    case TEncodedVerdict::Fits:
        return "Fits";
    case TEncodedVerdict::UsesReserve:
        return "UsesReserve";
    case TEncodedVerdict::Over:
        return "Over";
    case TEncodedVerdict::NoCapacity:
        break;
    }
    return "NoCapacity";
}

template <typename T> Json OrNull(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// A .pcm or .lpcm file as raw samples of `layout`: no header tells the
// library what they are. Empty (no Path) for any other name, and for what is
// not a regular file, which the probe names.
[[maybe_unused]] TMediaInfo RawPcm(const std::string& path, const TPcmLayout& layout) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code ec;
    if ((ext != ".pcm" && ext != ".lpcm") || !fs::is_regular_file(path, ec)) {
        return {};
    }
    TMediaInfo info;
    info.Path = path;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size == 0) {
        info.Status = probe::TProbeStatus::NotMedia;
        info.Error = ec ? ec.message() : "empty file";
        return info;
    }
    info.Size = static_cast<std::int64_t>(size);
    info.Container = "pcm";
    info.Elementary = true;
    const double seconds = RawPcmSeconds(info.Size, layout);
    info.Duration = seconds;
    info.DurationMicros = static_cast<std::int64_t>(std::llround(seconds * 1e6));
    info.Streams.push_back(
        {probe::TStreamKind::Audio, "pcm", layout.Channels,
         static_cast<std::int64_t>(layout.SampleRate) * layout.Bits * layout.Channels});
    return info;
}

} // namespace

TPcmLayout ParsePcmLayout(std::string_view option, const std::string& text) {
    const std::string head = std::string(option) + ": \"" + ShownName(text) + "\" ";
    TPcmLayout layout;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &layout.SampleRate, &layout.Bits, &layout.Channels,
                    &rest) != 3) {
        throw TUsageError(head + "is not HZ:BITS:CHANNELS, e.g. 48000:16:2");
    }
    if (layout.SampleRate != 48000 && layout.SampleRate != 96000) {
        throw TUsageError(head + "has a sample rate a DVD's LPCM does not: 48000 or 96000");
    }
    if (layout.Bits != 16 && layout.Bits != 20 && layout.Bits != 24) {
        throw TUsageError(head + "has bits a DVD's LPCM does not: 16, 20 or 24");
    }
    if (layout.Channels < 1 || layout.Channels > 8) {
        throw TUsageError(head + "has channels a DVD's LPCM does not: 1 to 8");
    }
    return layout;
}

bool MediaAvailable() {
#if VANTREL_HAVE_PROBE
    return true;
#else
    return false;
#endif
}

std::vector<TMediaInfo> ReadMedia(std::string_view option, const std::vector<std::string>& paths,
                                  bool needDuration, const TPcmLayout& pcm) {
    const std::string opt(option);
    std::vector<TMediaInfo> files;
#if VANTREL_HAVE_PROBE
    // Loaded at the first use, and only then.
    static const probe::TLoadedProbe module = probe::LoadProbeModule();
    if (module.Probe == nullptr) {
        throw TUsageError(opt + ": reading media files is not available (" + module.Error + ")");
    }
    for (const std::string& path : paths) {
        TMediaInfo info = RawPcm(path, pcm);
        if (info.Path.empty()) {
            module.Probe(path.c_str(), &info);
        }
        if (!info.Ok()) {
            throw TUsageError(opt + ": " + ShownName(path) + ": " + info.Error);
        }
        if (needDuration && !info.Duration) {
            throw TUsageError(opt + ": " + ShownName(path) + ": its running time is not known");
        }
        if (info.Duration) {
            if (const auto why = ImpossibleRunningTime(info.DurationMicros, info.Size)) {
                throw TUsageError(opt + ": " + ShownName(path) + ": " + *why);
            }
        }
        files.push_back(std::move(info));
    }
#else
    (void)paths;
    (void)needDuration;
    (void)pcm;
    throw TUsageError(opt + ": reading media files is not available (this vantrel-plan was built "
                            "without libavformat)");
#endif
    return files;
}

THms MediaVideoTime(std::string_view option, const std::vector<TMediaInfo>& files,
                    TNotices& notices) {
    std::vector<std::int64_t> micros;
    for (const TMediaInfo& f : files) {
        micros.push_back(f.DurationMicros);
    }
    const std::int64_t seconds = MediaSeconds(micros);
    // Through the rule of --video, so the hours are limited with its notice.
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return ParseTime(option, text.data(), notices);
}

std::vector<TEncodedFile> EncodedFiles(const std::vector<TMediaInfo>& files, bool menus) {
    std::vector<TEncodedFile> out;
    std::int64_t total = 0;
    for (const TMediaInfo& f : files) {
        if (f.Size > MaxEncodedBytes - total) {
            throw TUsageError(std::string(menus ? "--encoded-menu" : "--encoded") +
                              ": the files hold more than " + std::to_string(MaxEncodedBytes) +
                              " bytes together, more than a plan counts");
        }
        total += std::max<std::int64_t>(f.Size, 0);
        TEncodedFile e;
        e.Bytes = static_cast<double>(f.Size);
        e.Seconds = f.Duration;
        e.Elementary = f.Elementary;
        e.HasVideo = f.HasVideo();
        e.HasAudio = f.HasAudio();
        e.HasSubtitles = f.Has(probe::TStreamKind::Subtitle);
        e.Menu = menus;
        out.push_back(e);
    }
    return out;
}

std::string RunningTimeText(double seconds) {
    const auto millis = static_cast<long long>(std::llround(seconds * 1000));
    std::array<char, 48> buf{};
    std::snprintf(buf.data(), buf.size(), "%lld:%02lld:%02lld.%03lld", millis / 3600000,
                  millis / 60000 % 60, millis / 1000 % 60, millis % 1000);
    return buf.data();
}

std::string MediaLines(const std::vector<TMediaInfo>& files, const THms& videoTime,
                       const TSeparators& sep) {
    std::string text;
    double total = 0;
    for (const TMediaInfo& f : files) {
        total += f.Duration.value_or(0);
        Line(text, "Media file", ShownName(f.Path));
        Line(text, "  Running time",
             RunningTimeText(f.Duration.value_or(0)) + (f.DurationEstimated ? " (estimated)" : "") +
                 ", " + Bytes(static_cast<double>(f.Size), sep));
        Line(text, "  Streams", StreamsText(f));
    }
    Line(text, "Media running time",
         RunningTimeText(total) + " (video time " + TimeText(videoTime) + ")");
    return text;
}

std::string EncodedLines(const std::vector<TMediaInfo>& files, std::size_t menus,
                         const TEncodedCheck& check, double capacity, const TSeparators& sep) {
    std::string text;
    for (std::size_t i = 0; i < files.size() && i < check.Files.size(); ++i) {
        const TMediaInfo& f = files[i];
        const TEncodedFileCheck& c = check.Files[i];
        Line(text, i + menus >= files.size() ? "Menu file" : "Encoded file", ShownName(f.Path));
        std::string size = Bytes(static_cast<double>(f.Size), sep);
        size += f.Elementary ? ", bare stream" : ", multiplexed";
        Line(text, "  Size", size);
        Line(text, "  Running time",
             !f.Duration           ? std::string("unknown (counted by its size)")
             : f.DurationEstimated ? RunningTimeText(*f.Duration) + " (estimated from its bit rate)"
                                   : RunningTimeText(*f.Duration));
        std::string rate = c.DeliveredKbps ? Rate(*c.DeliveredKbps, sep) : std::string("-");
        if (c.PlannedKbps) {
            rate += " (plan " + Rate(*c.PlannedKbps, sep);
            if (c.DeviationPercent) {
                rate += ", " + std::string(*c.DeviationPercent >= 0 ? "+" : "") +
                        FormatNumber(*c.DeviationPercent, "##0.00", sep.Decimal, sep.Group) + "%";
            }
            rate += ")";
        }
        Line(text, "  Delivered rate", rate);
    }
    Line(text, "Encoded streams",
         Bytes(check.ElementaryBytes + check.ProgramBytes, sep) + " (plan " +
             Bytes(check.PlannedStreamBytes, sep) + ")");
    if (check.KeptVideoBytes > 0) {
        Line(text, "Video still planned", Bytes(check.KeptVideoBytes, sep));
    }
    if (check.KeptAudioBytes > 0) {
        Line(text, "Audio still planned", Bytes(check.KeptAudioBytes, sep));
    }
    if (menus > 0) {
        Line(text, "Menus",
             Bytes(check.MenuBytes, sep) + " (plan " + Bytes(check.PlannedMenuBytes, sep) + ")");
    }
    if (check.SubtitlesCarried) {
        Line(text, "Subtitles",
             "in the program stream (its subpictures, in place of the allowance)");
    }
    if (check.StructureEstimated) {
        Line(text, "DVD-Video structure",
             Bytes(check.MultiplexAllowance, sep) +
                 " (estimated from the format: navigation packs, headers, padding; IFO, BUP and "
                 "file system beyond the title-set allowance)");
        Line(text, "Estimated disc", Bytes(check.EstimatedDiscBytes, sep) + " (authored image)");
    } else {
        Line(text, "Multiplexing",
             Bytes(check.MultiplexAllowance, sep) + " (bare streams, subtitles)");
    }
    std::string usage = Bytes(check.Usage, sep);
    if (check.UsagePercent) {
        usage += " (" + FormatNumber(*check.UsagePercent, "##0.00", sep.Decimal, sep.Group) + "%)";
    }
    Line(text, "Real usage", usage);
    Line(text, "Verdict", EncodedVerdictText(check, capacity, sep.Decimal, sep.Group));
    return text;
}

TOutput MediaPlanOutput(const TPlan& plan, const TPlanRequest& request, const TMediaFiles& files,
                        bool json) {
    std::optional<TEncodedCheck> check;
    // The menu files follow the titles' in every list of the check.
    std::vector<TMediaInfo> checked = files.Encoded;
    checked.insert(checked.end(), files.Menus.begin(), files.Menus.end());
    const std::size_t menus = files.Menus.size();
    if (files.Authored) {
        check = CheckAuthored(plan.State, static_cast<double>(files.Authored->Bytes),
                              files.Authored->DvdRomFiles > 0,
                              static_cast<double>(DvdRomBytes(plan.Inputs)));
    } else if (!checked.empty()) {
        std::vector<TEncodedFile> encoded = EncodedFiles(files.Encoded);
        const std::vector<TEncodedFile> menuFiles = EncodedFiles(files.Menus, true);
        encoded.insert(encoded.end(), menuFiles.begin(), menuFiles.end());
        std::optional<TDvdContext> dvd;
        if (DvdVideoTarget(plan.Inputs.DiscType)) {
            const double bitsPerKilobit =
                plan.State.BitsPerKilobit > 0 ? plan.State.BitsPerKilobit : 1000;
            dvd = TDvdContext{
                EncoderAudio(plan.Inputs.AudioBitRateText, plan.Inputs.AudioKBR, bitsPerKilobit)
                    .Codec,
                std::max(plan.Inputs.VTSCount, 1)};
        }
        check = CheckEncoded(plan.State, plan.Inputs.AudioKBR, encoded, dvd);
    }
    if (json) {
        Json out = PlanJson(plan, request);
        if (!files.Media.empty()) {
            out["Media"] = MediaJson(files.Media);
        }
        if (check) {
            out["Encoded"] = EncodedJson(checked, menus, *check, plan.State.Capacity, request);
        }
        if (files.Authored) {
            const TAuthoredDisc& d = *files.Authored;
            out["Encoded"]["Authored"] =
                Json{{"Path", Utf8Name(d.Path)},
                     {"Image", d.Image},
                     {"Bytes", d.Bytes},
                     {"FolderBytes", d.FolderBytes},
                     {"FileSystemBytes", d.FileSystemBytes},
                     {"DvdRomBytes", d.DvdRomBytes},
                     {"DvdRomFiles", d.DvdRomFiles},
                     {"TitleSets", d.TitleSets},
                     {"Seconds", d.Seconds ? Json(*d.Seconds) : Json(nullptr)}};
        }
        return out;
    }
    const TSeparators sep{request.DecimalSeparator, request.GroupSeparator};
    std::string text;
    if (!files.Media.empty() && request.VideoTime) {
        text = MediaLines(files.Media, *request.VideoTime, sep);
    }
    text += PlanTable(plan, request);
    if (files.Authored) {
        const TAuthoredDisc& d = *files.Authored;
        Line(text, d.Image ? "Disc image" : "Authored folder", ShownName(d.Path));
        const std::string beside =
            d.DvdRomFiles > 0 ? ", DVD-ROM files " + Bytes(static_cast<double>(d.DvdRomBytes), sep)
                              : std::string();
        Line(text, "  Size",
             Bytes(static_cast<double>(d.Bytes), sep) +
                 (d.Image ? " (the image" + beside + ")"
                          : " (VIDEO_TS files " + Bytes(static_cast<double>(d.FolderBytes), sep) +
                                beside + " and a file system of " +
                                Bytes(static_cast<double>(d.FileSystemBytes), sep) + ")"));
        Line(text, "  Running time",
             d.Seconds ? RunningTimeText(*d.Seconds) + " (" + std::to_string(d.TitleSets) +
                             (d.TitleSets == 1 ? " title set)" : " title sets)")
                       : std::string("unknown (no title set)"));
        if (check->KeptDvdRomBytes > 0) {
            Line(text, "DVD-ROM still planned",
                 Bytes(check->KeptDvdRomBytes, sep) + " (no files beside VIDEO_TS)");
        }
        std::string usage = Bytes(check->Usage, sep);
        if (check->UsagePercent) {
            usage +=
                " (" + FormatNumber(*check->UsagePercent, "##0.00", sep.Decimal, sep.Group) + "%)";
        }
        Line(text, "Real usage", usage);
        Line(text, "Verdict",
             EncodedVerdictText(*check, plan.State.Capacity, sep.Decimal, sep.Group));
        return text;
    }
    if (check) {
        text += EncodedLines(checked, menus, *check, plan.State.Capacity, sep);
    }
    return text;
}

Json MediaJson(const std::vector<TMediaInfo>& files) {
    Json out = Json::array();
    for (const TMediaInfo& f : files) {
        out.push_back(FileJson(f));
    }
    return out;
}

Json EncodedJson(const std::vector<TMediaInfo>& files, std::size_t menus,
                 const TEncodedCheck& check, double capacity, const TPlanRequest& request) {
    Json list = Json::array();
    for (std::size_t i = 0; i < files.size() && i < check.Files.size(); ++i) {
        Json f = FileJson(files[i]);
        f["Menu"] = i + menus >= files.size();
        f["DeliveredKbps"] = OrNull(check.Files[i].DeliveredKbps);
        f["PlannedKbps"] = OrNull(check.Files[i].PlannedKbps);
        f["DeviationPercent"] = OrNull(check.Files[i].DeviationPercent);
        list.push_back(std::move(f));
    }
    return Json{{"Files", std::move(list)},
                {"ElementaryBytes", check.ElementaryBytes},
                {"ProgramBytes", check.ProgramBytes},
                {"KeptVideoBytes", check.KeptVideoBytes},
                {"KeptAudioBytes", check.KeptAudioBytes},
                {"PlannedStreamBytes", check.PlannedStreamBytes},
                {"MultiplexAllowance", check.MultiplexAllowance},
                {"OtherBytes", check.OtherBytes},
                {"MenuBytes", check.MenuBytes},
                {"PlannedMenuBytes", check.PlannedMenuBytes},
                {"SubtitlesCarried", check.SubtitlesCarried},
                {"KeptDvdRomBytes", check.KeptDvdRomBytes},
                {"Usage", check.Usage},
                {"PlannedUsage", check.PlannedUsage},
                {"UsagePercent", OrNull(check.UsagePercent)},
                {"Room", check.Room},
                {"Fits", check.Fits},
                {"StructureEstimated", check.StructureEstimated},
                {"EstimatedDiscBytes",
                 check.StructureEstimated ? Json(check.EstimatedDiscBytes) : Json(nullptr)},
                {"Verdict", VerdictName(EncodedVerdict(check))},
                {"VerdictText", EncodedVerdictText(check, capacity, request.DecimalSeparator,
                                                   request.GroupSeparator)}};
}

} // namespace vantrel::plan
