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

} // namespace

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
