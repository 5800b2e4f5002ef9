// A disc project file with any text: refused with a message naming the file,
// or read into a project that is written and read back as the same project,
// and planned into a disc whose figures hold together (whole sectors, every
// title within its ceiling, a fitting disc within the capacity less the
// reserve), printed as a table and as JSON.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "planner/disc_file.h"
#include "planner/disc_plan_text.h"
#include "planner/report.h"

using namespace vantrel;
using namespace vantrel::plan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TNotices notices;
    TDiscProject project;
    try {
        project = DiscProjectFromText(text, "p.json", notices);
    } catch (const TUsageError& e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with("p.json: "), "%s", e.what());
        return 0;
    }
    TNotices again;
    const TDiscProject read =
        DiscProjectFromText(JsonText(DiscProjectToJson(project), true), "p.json", again);
    FUZZ_CHECK(read == project && again.empty(), "written as %s",
               JsonText(DiscProjectToJson(project), true).c_str());
    const TDiscPlan plan = PlanDisc(project);
    if (!plan.Faults.empty()) {
        return 0;
    }
    FUZZ_CHECK(plan.DiscBytes > 0 && plan.DiscBytes % 2048 == 0, "%lld",
               static_cast<long long>(plan.DiscBytes));
    FUZZ_CHECK(plan.Verdict != TDiscVerdict::Fits || plan.DiscBytes <= plan.Capacity - plan.Reserve,
               "fits with %lld bytes", static_cast<long long>(plan.DiscBytes));
    for (const TTitleSetPlan& set : plan.TitleSets) {
        for (const TTitlePlan& t : set.Titles) {
            FUZZ_CHECK(std::isfinite(t.Kbps) && t.Kbps >= 0, "rate %g", t.Kbps);
            FUZZ_CHECK(t.Bound == TTitleBound::Encoded || t.Kbps <= t.CeilingKbps,
                       "rate %g above ceiling %g", t.Kbps, t.CeilingKbps);
        }
    }
    FUZZ_CHECK(!DiscPlanTable(project, plan).empty(), "no table");
    FUZZ_CHECK(!JsonText(DiscPlanJson(project, plan), true).empty(), "no JSON");
    return 0;
}
