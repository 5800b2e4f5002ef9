#pragma once
// `vantrel-plan disc --from FILE...`: a disc project made from media files,
// one title each, written as the project file that `vantrel-plan disc`
// reads (docs/disc-project.md).

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/disc_project.h"
#include "planner/parse.h"
#include "probe/media_probe.h"

namespace vantrel::plan {

struct TFromMedia {
    std::vector<std::string> Files;
    std::string Target = "DVD-5"; // an index or a piece of its text, as the file's "target"
    bool TitleSetEach = false;    // each title in a title set of its own, not all in one
};

// The project's file: each file a title with its running time, frame rate,
// aspect, audio tracks and subtitle streams. Throws TUsageError naming the
// file that cannot be read or made a title, or the target; a frame rate
// that is none of a DVD's, or more streams than a title holds, is a notice.
nlohmann::ordered_json DiscProjectFromMedia(const TFromMedia& from, TNotices& notices);

// The title a media file makes: its running time, frame rate, aspect, audio
// tracks and subtitle streams, its file as its source. Throws TUsageError
// for a file without video; a frame rate that is none of a DVD's, or more
// streams than a title holds, is a notice. Messages start with the option
// (none when empty) and the file's name.
TDiscTitle DiscTitleOf(const probe::TMediaInfo& info, TNotices& notices,
                       std::string_view option = "--from");

} // namespace vantrel::plan
