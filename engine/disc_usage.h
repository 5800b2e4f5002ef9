#pragma once
// What a planned disc uses, as the disc window shows it: the image split
// into its parts, and the verdict and what binds in words.

#include <string>
#include <vector>

#include "engine/disc_plan.h"

namespace vantrel {

enum class TDiscUsageKind { TitleSet, Menus, Structure, Slides, DvdRom };

struct TDiscUsagePart {
    TDiscUsageKind Kind = TDiscUsageKind::TitleSet;
    // "Title set 1 titles" (their streams: the set's menus and structure are
    // parts of their own), "Menus", "Structure", "Slides", "DVD-ROM files".
    std::string Name;
    double Bytes = 0;
};

// The estimated image in parts that add up to it: each title set's streams,
// every menu, the structure (the title sets' beyond their streams,
// VIDEO_TS.IFO and the file system), slides and DVD-ROM files; parts of no
// bytes are left out, title sets excepted.
std::vector<TDiscUsagePart> DiscUsageParts(const TDiscPlan& plan);

// "1,234 MB": whole megabytes of 1,048,576 bytes, rounded to the nearest.
std::string DiscMegabytes(double bytes);

// "fits with 120 MB to spare", "uses 12 MB of the safety reserve",
// "over by 35 MB". The spare is rounded down, the reserve used and the
// excess up, so that none of them reads better than it is.
std::string DiscUsageVerdict(const TDiscPlan& plan);

// An authored disc of `bytes` against the plan: "takes 4,321 MB, 0.5 %
// more than planned (4,300 MB): fits with 12 MB to spare".
std::string AuthoredDiscText(const TDiscPlan& plan, double bytes);

// "Rates held by the capacity": what holds the titles' rates down.
std::string DiscBindingText(const TDiscPlan& plan);

// One line of figures for a screen reader: each part with its size, the
// image against the capacity and the reserve, and the verdict.
std::string DiscUsageDescription(const TDiscPlan& plan);

} // namespace vantrel
