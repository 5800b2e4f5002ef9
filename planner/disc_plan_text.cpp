#include "planner/disc_plan_text.h"

#include <cmath>

#include "engine/catalogues.h"
#include "engine/disc_plans.h"
#include "engine/disc_texts.h"
#include "engine/number_text.h"
#include "engine/shown_name.h"
#include "planner/disc_file.h"
#include "planner/report.h"

namespace vantrel::plan {

std::string DiscPlanTable(const TDiscProject& p, const TDiscPlan& plan) {
    std::vector<std::vector<std::string>> rows = {
        {"", "Time", "Rate kbit/s", "Before", "VBR kbit/s", "Held by", "Bytes"}};
    const auto menuRows = [&](const std::vector<TDiscMenu>& menus,
                              const std::vector<TMenuPlan>& planned, const std::string& indent) {
        for (std::size_t m = 0; m < menus.size(); ++m) {
            const bool encoded = planned[m].Encoded;
            rows.push_back({indent + "Menu " + std::to_string(m + 1) + " (" +
                                MenuKindText(menus[m].Kind) + ")",
                            ClockText(std::llround(menus[m].Seconds)),
                            encoded ? "" : DiscKbpsText(menus[m].VideoKbps + menus[m].AudioKbps),
                            "", "", encoded ? "encoded size" : "its encode",
                            DiscBytesText(planned[m].Bytes)});
        }
    };
    for (std::size_t s = 0; s < plan.TitleSets.size(); ++s) {
        const TTitleSetPlan& set = plan.TitleSets[s];
        // The set's line holds the menus listed under it, so that its rows,
        // and the lines of the disc, add up to what they stand for.
        rows.push_back({"Title set " + std::to_string(s + 1), "", "", "", "", "",
                        DiscBytesText(TitleSetPlanBytes(set))});
        for (std::size_t t = 0; t < set.Titles.size(); ++t) {
            const TDiscTitle& title = p.TitleSets[s].Titles[t];
            const TTitlePlan& tp = set.Titles[t];
            std::string name = "  Title " + std::to_string(t + 1);
            if (!title.Name.empty()) {
                name += " " + ShownName(title.Name);
            }
            rows.push_back({name, ClockText(std::llround(title.Seconds)), DiscKbpsText(tp.Kbps),
                            plan.Replanned ? DiscKbpsText(tp.EarlierKbps) : "", DiscVbrText(tp.Vbr),
                            TitleBoundText(tp.Bound), DiscBytesText(TitlePlanBytes(tp))});
        }
        menuRows(p.TitleSets[s].Menus, set.Menus, "  ");
        rows.push_back({"  Structure", "", "", "", "", "",
                        DiscBytesText(static_cast<double>(set.StructureBytes))});
    }
    menuRows(p.Menus, plan.Menus, "Disc ");
    const auto line = [&](const std::string& label, double bytes) {
        rows.push_back({label, "", "", "", "", "", DiscBytesText(bytes)});
    };
    if (plan.SlideBytes > 0) {
        line("Slides", static_cast<double>(plan.SlideBytes));
    }
    if (plan.DvdRomBytes > 0) {
        line("DVD-ROM files", static_cast<double>(plan.DvdRomBytes));
    }
    line("VIDEO_TS.IFO and BUP", static_cast<double>(plan.VmgBytes));
    line("File system", static_cast<double>(plan.FileSystemBytes));
    line("Estimated image", static_cast<double>(plan.DiscBytes));
    line("Reserve", plan.Reserve);
    line("Capacity", plan.Capacity);

    std::string text = "Target: " + std::string(TargetText(p.Target)) + "\n";
    text += TextColumns(rows, {false, true, true, true, true, false, true});
    text += "Verdict: " + DiscVerdictText(plan) + "\n";
    text += "Rates held by: " + plan.Binding + "\n";
    for (std::size_t s = 0; s < plan.TitleSets.size(); ++s) {
        if (!plan.TitleSets[s].LayoutFault.empty()) {
            text +=
                "Title set " + std::to_string(s + 1) + ": " + plan.TitleSets[s].LayoutFault + "\n";
        }
    }
    return text;
}

nlohmann::ordered_json DiscPlanJson(const TDiscProject& p, const TDiscPlan& plan) {
    using ojson = nlohmann::ordered_json;
    const auto menus = [](const std::vector<TDiscMenu>& in, const std::vector<TMenuPlan>& out) {
        ojson list = ojson::array();
        for (std::size_t m = 0; m < in.size(); ++m) {
            list.push_back({{"Kind", MenuKindText(in[m].Kind)},
                            {"Seconds", in[m].Seconds},
                            {"Encoded", out[m].Encoded},
                            {"Bytes", out[m].Bytes},
                            {"EarlierBytes", out[m].EarlierBytes}});
        }
        return list;
    };
    ojson sets = ojson::array();
    for (std::size_t s = 0; s < plan.TitleSets.size(); ++s) {
        const TTitleSetPlan& set = plan.TitleSets[s];
        ojson titles = ojson::array();
        for (std::size_t t = 0; t < set.Titles.size(); ++t) {
            const TTitlePlan& tp = set.Titles[t];
            const TDiscTitle& title = p.TitleSets[s].Titles[t];
            titles.push_back({{"Name", title.Name},
                              {"Seconds", title.Seconds},
                              {"RateKbps", tp.Kbps},
                              {"EarlierRateKbps", tp.EarlierKbps},
                              {"CeilingKbps", tp.CeilingKbps},
                              {"HeldBy", BoundName(tp.Bound)},
                              {"VbrMinimumKbps", tp.Vbr ? ojson(tp.Vbr->Minimum) : ojson()},
                              {"VbrMaximumKbps", tp.Vbr ? ojson(tp.Vbr->Maximum) : ojson()},
                              {"VideoBytes", tp.VideoBytes},
                              {"AudioBytes", tp.AudioBytes},
                              {"SubtitleBytes", tp.SubtitleBytes}});
        }
        sets.push_back(
            {{"Titles", titles},
             {"Menus", menus(p.TitleSets[s].Menus, set.Menus)},
             {"Bytes", set.Bytes},
             {"StructureBytes", set.StructureBytes},
             {"LayoutFault", set.LayoutFault.empty() ? ojson() : ojson(set.LayoutFault)}});
    }
    return {{"Format", DiscFileFormat},
            {"Target", p.Target},
            {"TargetText", TargetText(p.Target)},
            {"CapacityBytes", plan.Capacity},
            {"SafetyPercent", p.SafetyFactor},
            {"ReserveBytes", plan.Reserve},
            {"BitsPerKilobit", p.Settings.KilobitSize == 0 ? 1000 : 1024},
            {"TitleSets", sets},
            {"Menus", menus(p.Menus, plan.Menus)},
            {"MenuBytes", plan.MenuBytes},
            {"SlideBytes", plan.SlideBytes},
            {"DvdRomBytes", plan.DvdRomBytes},
            {"VmgBytes", plan.VmgBytes},
            {"FileSystemBytes", plan.FileSystemBytes},
            {"DiscBytes", plan.DiscBytes},
            {"FreeBytes", plan.FreeBytes},
            {"Verdict", VerdictName(plan.Verdict)},
            {"VerdictText", DiscVerdictText(plan)},
            {"HeldBy", plan.Binding},
            {"Replanned", plan.Replanned}};
}

} // namespace vantrel::plan
