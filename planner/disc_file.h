#pragma once
// A disc project file (docs/disc-project.md) read into the engine's disc
// project, and written from it.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/disc_project.h"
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

// The project's whole file: every key the reader reads that the project
// sets, numbers written so that they read back as the same doubles, so that
// reading it back gives the same project. The target is written as its
// index; keys at the reader's default are left out where they say nothing
// (an empty text, a measured size not given, LPCM's rate).
nlohmann::ordered_json DiscProjectToJson(const TDiscProject& project);

} // namespace vantrel::plan
