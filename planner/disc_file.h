#pragma once
// `vantrel-plan disc PROJECT.json`: a disc project file (docs/disc-project.md)
// read into the engine's disc project, planned, and printed as a table or
// JSON.

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/disc_plan.h"
#include "planner/parse.h"

namespace vantrel::plan {

// The version of the project file this planner reads and writes.
inline constexpr int DiscFileFormat = 1;

// The project a file's JSON holds. Throws TUsageError naming `file`, the key
// path ("titlesets[1].titles[0].audio[2].rate") and what is wrong; values
// beyond the main window's limits are brought into them with a notice.
TDiscProject DiscProjectFromJson(const nlohmann::json& json, const std::string& file,
                                 TNotices& notices);

// The same from the file's text.
TDiscProject DiscProjectFromText(std::string_view text, const std::string& file, TNotices& notices);

// The file read and its project checked against what the disc planner and
// DVD-Video allow; throws TUsageError as above.
TDiscProject ReadDiscProject(const std::string& file, TNotices& notices);

std::string DiscPlanTable(const TDiscProject& project, const TDiscPlan& plan);
nlohmann::ordered_json DiscPlanJson(const TDiscProject& project, const TDiscPlan& plan);

// The `disc` command, its arguments after the word: returns the exit status
// (0 fits, 3 over the capacity, 2 a bad command line or project file).
int RunDiscCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace vantrel::plan
