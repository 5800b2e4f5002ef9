#pragma once
// A title's encode measured stream by stream, so that the rest of the disc
// is planned again on what was really encoded. Qt-free: the planner's
// `disc --encoded` and the disc window both measure through it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/disc_project.h"
#include "engine/encoder_args.h"

namespace vantrel::plan {

struct TTitleMeasure {
    std::string File;
    double Seconds = 0;
    double VideoBytes = 0;             // the video stream's own bytes
    std::vector<double> AudioBytes;    // per audio stream, in stream order
    std::vector<double> SubtitleBytes; // per subpicture stream
    // Each audio stream's codec, as AudioBytes. Empty when not known: the
    // streams are then the title's tracks in the title's order.
    std::vector<TAudioCodec> AudioCodecs{};
    bool Picture = false; // the video is one picture, a still and no title
};

// A title's encode measured: a program stream as the hand-off writes it
// (title-S-T.mpg), or its elementary files. Every packet is read; each
// stream's bytes are its own, without the container's headers. Within a
// file the streams are in the order of their numbers (a program stream's
// AC-3 0x80, 0x81, ..., MPEG audio 0x1c0, ...), the files in the order
// given. Throws TUsageError naming the file and the reason.
TTitleMeasure MeasureTitleEncode(const std::vector<std::string>& files);

// The measured sizes put into the project's title (set and title from 0):
// EncodedVideoBytes, each track's and stream's EncodedBytes. A track takes
// the first stream of its codec not taken by an earlier track. Throws
// TUsageError when the encode is not the title's: its running time off by
// more than TitleTimeTolerance, one picture, or its streams not the
// title's; the project is then left as it was.
void ApplyTitleMeasure(TDiscProject& project, int set, int title, const TTitleMeasure& measure);

// How far an encode's running time may be from its title's: the encoder
// adds a few pictures at the start of a stream, and a wrong file (another
// title's, an older cut's) is off by far more.
inline constexpr double TitleTimeTolerance = 0.5; // seconds

// A menu's file, the VOB dvdauthor takes, measured and put into the
// project: its bytes become the menu's EncodedBytes. Set 0 for the disc's
// own menus, else the title set from 1; menu from 0. Throws TUsageError
// naming the file when the project has no such menu, or the file cannot be
// read or holds no video; the project is then left as it was.
void ApplyMenuFile(TDiscProject& project, int set, int menu, const std::string& file);

// The title a hand-off encode's file name names: "title-2-3.mpg" -> {1, 2}
// (a folder before the name is passed over); empty for any other name.
std::optional<std::pair<int, int>> TitleOfEncodeName(std::string_view fileName);

// The menu a hand-off menu file's name names: "menu-0-2.mpg" -> {0, 1} (the
// disc's own second menu), "menu-1-1.mpg" -> {1, 0}; empty for any other.
std::optional<std::pair<int, int>> MenuOfEncodeName(std::string_view fileName);

} // namespace vantrel::plan
