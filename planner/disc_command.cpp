#include "planner/disc_command.h"

#include <ostream>

#include <CLI/CLI.hpp>

#include "engine/shown_name.h"
#include "planner/command.h"
#include "planner/disc_file.h"
#include "planner/disc_plan_text.h"
#include "planner/report.h"

namespace vantrel::plan {

int RunDiscCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Plans a disc of title sets, titles, audio tracks, subtitle streams, menus and "
                 "DVD-ROM files from a project file (docs/disc-project.md): every title's rate, "
                 "its VBR range and size, the estimated image and whether it fits.",
                 std::string(Program) + " disc"};
    std::string file;
    bool asJson = false;
    app.add_option("PROJECT", file, "The disc project, a JSON file")->required();
    app.add_flag("--json", asJson, "Print one JSON object instead of the table");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e, out, err);
        }
        err << Program << " disc: " << OneLine(e.what()) << '\n';
        return 2;
    }
    TNotices notices;
    TDiscProject project;
    try {
        project = ReadDiscProject(file, notices);
    } catch (const TUsageError& e) {
        err << Program << ": " << OneLine(e.what()) << '\n';
        return 2;
    }
    for (const std::string& notice : notices) {
        err << Program << ": " << OneLine(notice) << '\n';
    }
    const TDiscPlan plan = PlanDisc(project);
    if (!plan.Faults.empty()) {
        const TDiscFault& f = plan.Faults.front();
        err << Program << ": "
            << OneLine(ShownName(file) + ": " + (f.Where.empty() ? "" : f.Where + ": ") + f.What)
            << '\n';
        return 2;
    }
    try {
        out << (asJson ? JsonText(DiscPlanJson(project, plan), false)
                       : DiscPlanTable(project, plan));
    } catch (const std::exception& e) {
        err << Program << ": cannot show this plan: " << OneLine(e.what()) << '\n';
        return 1;
    }
    return plan.Verdict == TDiscVerdict::Over ? 3 : 0;
}

} // namespace vantrel::plan
