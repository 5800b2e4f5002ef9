#include "planner/disc_command.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/shown_name.h"
#include "planner/command.h"
#include "planner/disc_file.h"
#include "planner/disc_from.h"
#include "planner/disc_handoff_text.h"
#include "planner/disc_measure.h"
#include "planner/disc_plan_text.h"
#include "planner/lpcm_packets.h"
#include "planner/report.h"

namespace vantrel::plan {

namespace {

// A project's file written to the file --output names; false, with the
// message on `err`, when it cannot be.
bool WriteProjectFile(const std::string& output, const std::string& text, std::ostream& err) {
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    if (!(file << text) || !file.flush()) {
        err << Program << ": --output: " << OneLine(ShownName(output)) << ": cannot be written\n";
        return false;
    }
    return true;
}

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
    return WriteProjectFile(output, text, err) ? 0 : 2;
}

// Each title's encode and each menu's file measured and put into the
// project. A file the hand-off named says its title or menu; another is
// given as S-T=FILE or menu-S-M=FILE. The files of one title (its
// elementary streams) are measured together; a menu is one file.
void ApplyEncodes(const std::vector<std::string>& given, TDiscProject& project) {
    using TPlace = std::pair<int, int>;
    std::vector<std::pair<TPlace, std::vector<std::string>>> titles;
    std::vector<std::pair<TPlace, std::string>> menus;
    for (const std::string& text : given) {
        std::optional<TPlace> title;
        std::optional<TPlace> menu;
        std::string file = text;
        if (const std::size_t equals = text.find('='); equals != std::string::npos) {
            const std::string place = text.substr(0, equals);
            title = TitleOfEncodeName("title-" + place + ".mpg");
            menu = MenuOfEncodeName(place + ".mpg");
            file = text.substr(equals + 1);
        }
        if (!title && !menu) {
            title = TitleOfEncodeName(text);
            menu = MenuOfEncodeName(text);
            file = text;
        }
        if (menu) {
            if (std::any_of(menus.begin(), menus.end(),
                            [&](const auto& m) { return m.first == *menu; })) {
                throw TUsageError(ShownName(file) + ": a second file for menu " +
                                  std::to_string(menu->second + 1) +
                                  (menu->first == 0
                                       ? " of the disc"
                                       : " of title set " + std::to_string(menu->first)) +
                                  ": a menu is one file");
            }
            menus.push_back({*menu, file});
            continue;
        }
        if (!title) {
            throw TUsageError(ShownName(text) +
                              ": its name does not say which title or menu it is encoded for: "
                              "title-S-T.mpg or menu-S-M.mpg as the hand-off names it, or "
                              "S-T=FILE or menu-S-M=FILE (title set S, title or menu T or M, "
                              "from 1; S 0 for the disc's own menus)");
        }
        const auto same = std::find_if(titles.begin(), titles.end(),
                                       [&](const auto& t) { return t.first == *title; });
        if (same == titles.end()) {
            titles.push_back({*title, {file}});
        } else {
            same->second.push_back(file);
        }
    }
    for (const auto& [place, files] : titles) {
        ApplyTitleMeasure(project, place.first, place.second, MeasureTitleEncode(files));
    }
    for (const auto& [place, file] : menus) {
        ApplyMenuFile(project, place.first, place.second, file);
    }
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
                   "With --from: the file the project is written to, instead of stdout; with "
                   "--encoded: the project with the measured sizes is written to it as well")
        ->type_name("FILE");
    app.add_option("--target", from.Target,
                   "With --from: the project's target, an index or a piece of its text")
        ->capture_default_str()
        ->needs(media);
    app.add_option("--title-sets", titleSets,
                   "With --from: all titles in one title set, or each in a title set of its own")
        ->check(CLI::IsMember({"one", "each"}))
        ->capture_default_str()
        ->needs(media);
    std::vector<std::string> encoded;
    app.add_option("--encoded", encoded,
                   "After PROJECT: titles and menus already encoded, titles measured stream by "
                   "stream, menus by their files' bytes; the rest of the disc is planned again "
                   "around their sizes. A file named as the hand-off names it, title-S-T.mpg "
                   "or menu-S-M.mpg, is that title's encode or that menu's file; give a file "
                   "of another name as S-T=FILE or menu-S-M=FILE (title set S, title T, menu "
                   "M, from 1; S 0 for the disc's own menus), and a title's elementary "
                   "streams each so")
        ->type_name("FILE")
        ->expected(1, -1)
        ->excludes(media);
    std::string lpcm;
    CLI::Option* lpcmFrames =
        app.add_option("--lpcm-frames", lpcm,
                       "Instead of planning: set the audio frame counts of an encode's LPCM "
                       "packets as they hold them, in place (the hand-off runs it; ffmpeg "
                       "writes 7 in each, which dvdauthor warns of)")
            ->type_name("FILE")
            ->excludes(projectFile)
            ->excludes(media);
    std::string encoder;
    app.add_option("--encoder", encoder,
                   "Print the hand-off instead of the table, a shell script: ffmpeg's passes per "
                   "title (from its \"source\"), the dvdauthor XML, dvdauthor and genisoimage")
        ->check(CLI::IsMember({"ffmpeg"}))
        ->excludes("--json")
        ->excludes(media);
    try {
        app.parse(argc, argv);
        if (file.empty() && from.Files.empty() && lpcmFrames->count() == 0) {
            throw CLI::RequiredError("PROJECT or --from");
        }
        if (!output.empty() && from.Files.empty() && encoded.empty()) {
            throw CLI::ValidationError("--output", "is for --from or --encoded");
        }
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e, out, err);
        }
        err << Program << " disc: " << OneLine(e.what()) << '\n';
        return 2;
    }
    if (lpcmFrames->count() > 0) {
        try {
            SetLpcmFrameCountsOfFile(lpcm);
        } catch (const TUsageError& e) {
            err << Program << ": --lpcm-frames: " << OneLine(e.what()) << '\n';
            return 2;
        }
        return 0;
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
    try {
        ApplyEncodes(encoded, project);
    } catch (const TUsageError& e) {
        err << Program << ": --encoded: " << OneLine(e.what()) << '\n';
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
    if (!output.empty() &&
        !WriteProjectFile(output, JsonText(DiscProjectToJson(project), false), err)) {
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
