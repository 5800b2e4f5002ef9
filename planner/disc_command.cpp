#include "planner/disc_command.h"

#include <fstream>
#include <ostream>

#include <CLI/CLI.hpp>

#include "engine/shown_name.h"
#include "planner/command.h"
#include "planner/disc_file.h"
#include "planner/disc_from.h"
#include "planner/disc_handoff_text.h"
#include "planner/disc_plan_text.h"
#include "planner/report.h"

namespace vantrel::plan {

namespace {

// The project made from media files, written whole or not at all.
int WriteDiscProject(const TFromMedia& from, const std::string& output, std::ostream& out,
                     std::ostream& err) {
    TNotices notices;
    std::string text;
    try {
        text = JsonText(DiscProjectFromMedia(from, notices), false);
    } catch (const TUsageError& e) {
        err << Program << ": " << OneLine(e.what()) << '\n';
        return 2;
    }
    for (const std::string& notice : notices) {
        err << Program << ": " << OneLine(notice) << '\n';
    }
    if (output.empty()) {
        out << text;
        return 0;
    }
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush()) {
        err << Program << ": --output: " << OneLine(ShownName(output)) << ": cannot be written\n";
        return 2;
    }
    return 0;
}

} // namespace

int RunDiscCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Plans a disc of title sets, titles, audio tracks, subtitle streams, menus and "
                 "DVD-ROM files from a project file (docs/disc-project.md): every title's rate, "
                 "its VBR range and size, the estimated image and whether it fits. With "
                 "--from, writes a project made from media files instead.",
                 std::string(Program) + " disc"};
    std::string file;
    bool asJson = false;
    TFromMedia from;
    std::string output;
    std::string titleSets = "one";
    CLI::Option* projectFile = app.add_option("PROJECT", file, "The disc project, a JSON file");
    CLI::Option* media =
        app.add_option("--from", from.Files,
                       "Write a disc project of these media files instead, one title each: "
                       "its running time, frame rate, aspect, audio tracks and subtitle streams")
            ->excludes(projectFile)
            ->expected(1, -1);
    app.add_flag("--json", asJson, "Print one JSON object instead of the table")->excludes(media);
    app.add_option("--output", output,
                   "With --from: the file the project is written to, instead of stdout")
        ->needs(media);
    app.add_option("--target", from.Target,
                   "With --from: the project's target, an index or a piece of its text")
        ->capture_default_str()
        ->needs(media);
    app.add_option("--title-sets", titleSets,
                   "With --from: all titles in one title set, or each in a title set of its own")
        ->check(CLI::IsMember({"one", "each"}))
        ->capture_default_str()
        ->needs(media);
    std::string encoder;
    app.add_option("--encoder", encoder,
                   "Print the hand-off instead of the table, a shell script: ffmpeg's passes per "
                   "title (from its \"source\"), the dvdauthor XML, dvdauthor and genisoimage")
        ->check(CLI::IsMember({"ffmpeg"}))
        ->excludes("--json")
        ->excludes(media);
    try {
        app.parse(argc, argv);
        if (file.empty() && from.Files.empty()) {
            throw CLI::RequiredError("PROJECT or --from");
        }
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e, out, err);
        }
        err << Program << " disc: " << OneLine(e.what()) << '\n';
        return 2;
    }
    if (!from.Files.empty()) {
        from.TitleSetEach = titleSets == "each";
        return WriteDiscProject(from, output, out, err);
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
    if (!encoder.empty()) {
        try {
            out << DiscHandoffScript(DiscHandoff(project, plan));
        } catch (const std::exception& e) {
            err << Program << ": cannot hand this disc off: " << OneLine(e.what()) << '\n';
            return 1;
        }
        return plan.Verdict == TDiscVerdict::Over ? 3 : 0;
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
