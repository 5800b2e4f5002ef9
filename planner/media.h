#pragma once
// Media files on the planner's command line: --media sets the video time
// from the files' running times, --encoded checks encoded files against the
// plan.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/calc_state.h"
#include "engine/media_budget.h"
#include "planner/authored_disc.h"
#include "planner/parse.h"
#include "planner/plan.h"
#include "planner/report.h"
#include "probe/media_probe.h"

namespace vantrel::plan {

// Media files read for --media and --encoded.
struct TMediaFiles {
    std::vector<probe::TMediaInfo> Media, Encoded;
    std::vector<probe::TMediaInfo> Menus;  // menus encoded, for the check of --encoded
    std::optional<TAuthoredDisc> Authored; // an authored disc given to --encoded, alone
};

// Whether this build can read media files.
bool MediaAvailable();

// Reads every file. A file that cannot be read, or (with `needDuration`)
// whose running time is unknown, is a TUsageError naming the option, the
// file and the reason; so is a build without the probe. A .pcm or .lpcm
// file is raw samples of `pcm`, a bare audio stream. With `everyPacket`
// every packet is read, for each stream's bytes and units.
std::vector<probe::TMediaInfo> ReadMedia(std::string_view option,
                                         const std::vector<std::string>& paths, bool needDuration,
                                         const TPcmLayout& pcm = {}, bool everyPacket = false);

// "48000:16:2": the sample rate (48000 or 96000), the bits (16, 20 or 24)
// and the channels (1 to 8) of raw LPCM; a TUsageError otherwise.
TPcmLayout ParsePcmLayout(std::string_view option, const std::string& text);

// The video time the files fill: their running times added and rounded up
// to the whole second, the hours limited as the hours field limits them
// (with a notice).
THms MediaVideoTime(std::string_view option, const std::vector<probe::TMediaInfo>& files,
                    TNotices& notices);

// The encoded files as the engine's check takes them, the menus marked; a
// TUsageError when together they hold more than MaxEncodedBytes.
std::vector<TEncodedFile> EncodedFiles(const std::vector<probe::TMediaInfo>& files,
                                       bool menus = false);

// "0:01:01.500"
std::string RunningTimeText(double seconds);

struct TSeparators {
    std::string Decimal = ".";
    std::string Group = ",";
};

// Lines for the human output: each file with its running time and streams,
// and their total, before the table.
std::string MediaLines(const std::vector<probe::TMediaInfo>& files, const THms& videoTime,
                       const TSeparators& sep);

// Lines after the table: each encoded file with its size, running time and
// delivered rate against the plan's, then the real usage and whether it fits.
std::string EncodedLines(const std::vector<probe::TMediaInfo>& files, std::size_t menus,
                         const TEncodedCheck& check, double capacity, const TSeparators& sep);

// The whole output of a plan with media files: the table with the media
// lines before it and the encoded files' check after it, or the JSON object
// with "Media" and "Encoded" added.
TOutput MediaPlanOutput(const TPlan& plan, const TPlanRequest& request, const TMediaFiles& files,
                        bool json);

nlohmann::ordered_json MediaJson(const std::vector<probe::TMediaInfo>& files);
// `files` are the encoded files, their last `menus` the menu files.
nlohmann::ordered_json EncodedJson(const std::vector<probe::TMediaInfo>& files, std::size_t menus,
                                   const TEncodedCheck& check, double capacity,
                                   const TPlanRequest& request);

} // namespace vantrel::plan
