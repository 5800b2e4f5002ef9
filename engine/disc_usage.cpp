#include "engine/disc_usage.h"

#include <cmath>

#include "engine/constants.h"
#include "engine/number_text.h"

namespace vantrel {

namespace {

std::string WholeMegabytes(long double megabytes) {
    return FormatNumber(static_cast<double>(megabytes), "#,##0", ".", ",") + " MB";
}

// The verdict's words for an image of `bytes` on the plan's capacity and reserve.
std::string VerdictWords(const TDiscPlan& plan, long double bytes) {
    const long double room = static_cast<long double>(plan.Capacity) - plan.Reserve;
    if (bytes <= room) {
        return "fits with " + WholeMegabytes(std::floor((room - bytes) / BytesPerMegabyte)) +
               " to spare";
    }
    if (bytes <= static_cast<long double>(plan.Capacity)) {
        return "uses " + WholeMegabytes(std::ceil((bytes - room) / BytesPerMegabyte)) +
               " of the safety reserve";
    }
    return "over by " + WholeMegabytes(std::ceil((bytes - plan.Capacity) / BytesPerMegabyte));
}

} // namespace

std::vector<TDiscUsagePart> DiscUsageParts(const TDiscPlan& plan) {
    std::vector<TDiscUsagePart> parts;
    long double structure = static_cast<long double>(plan.VmgBytes) + plan.FileSystemBytes;
    for (std::size_t s = 0; s < plan.TitleSets.size(); ++s) {
        const TTitleSetPlan& set = plan.TitleSets[s];
        parts.push_back({TDiscUsageKind::TitleSet, "Title set " + std::to_string(s + 1) + " titles",
                         static_cast<double>(set.Bytes - set.StructureBytes)});
        structure += static_cast<long double>(set.StructureBytes);
    }
    const auto add = [&](TDiscUsageKind kind, const char* name, long double bytes) {
        if (bytes > 0) {
            parts.push_back({kind, name, static_cast<double>(bytes)});
        }
    };
    add(TDiscUsageKind::Menus, "Menus", static_cast<long double>(plan.MenuBytes));
    add(TDiscUsageKind::Structure, "Structure", structure);
    add(TDiscUsageKind::Slides, "Slides", static_cast<long double>(plan.SlideBytes));
    add(TDiscUsageKind::DvdRom, "DVD-ROM files", static_cast<long double>(plan.DvdRomBytes));
    return parts;
}

std::string DiscMegabytes(double bytes) {
    return WholeMegabytes(std::round(static_cast<long double>(bytes) / BytesPerMegabyte));
}

std::string DiscUsageVerdict(const TDiscPlan& plan) {
    if (!plan.Faults.empty()) {
        return "not planned";
    }
    return VerdictWords(plan, static_cast<long double>(plan.DiscBytes));
}

std::string AuthoredDiscText(const TDiscPlan& plan, double bytes) {
    if (!plan.Faults.empty() || plan.DiscBytes <= 0) {
        return "takes " + DiscMegabytes(bytes) + "; the disc is not planned";
    }
    const long double planned = static_cast<long double>(plan.DiscBytes);
    const long double percent = (bytes - planned) / planned * 100;
    const std::string change =
        FormatNumber(static_cast<double>(std::fabs(percent)), "0.0", ".", ",");
    const std::string against = change == "0.0" ? "as planned"
                                : percent > 0   ? change + " % more than planned"
                                                : change + " % less than planned";
    return "takes " + DiscMegabytes(bytes) + ", " + against + " (" +
           DiscMegabytes(static_cast<double>(planned)) + "): " + VerdictWords(plan, bytes);
}

std::string DiscBindingText(const TDiscPlan& plan) {
    return plan.Binding.empty() ? std::string() : "Rates held by " + plan.Binding;
}

std::string DiscUsageDescription(const TDiscPlan& plan) {
    if (!plan.Faults.empty()) {
        return "The disc is not planned.";
    }
    std::string text;
    for (const TDiscUsagePart& part : DiscUsageParts(plan)) {
        text += part.Name + " " + DiscMegabytes(part.Bytes) + ", ";
    }
    text += "estimated image " + DiscMegabytes(static_cast<double>(plan.DiscBytes)) + " of " +
            DiscMegabytes(plan.Capacity) + ", safety reserve " + DiscMegabytes(plan.Reserve) +
            ": " + DiscUsageVerdict(plan) + ".";
    return text;
}

} // namespace vantrel
