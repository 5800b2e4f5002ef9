#pragma once
// The options of vantrel-plan, their help, and the command line they are
// parsed into.

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "planner/batch.h"
#include "planner/command.h"
#include "planner/disc_options.h"

namespace vantrel::plan {

// The texts of the project's options as given; each is read by BuildRequest.
struct TOptionTexts {
    std::string Target, Capacity, Video, AudioTime, Audio, VTS, Menus, Transitions, Motion;
    std::string Subtitles, Streams, Slides, SlideDuration, DVDRom, Safety;
    std::string Settings, Kilobit, Multiplex, QualityIndex, TuneRate, TuneBytes, Separators;
    bool WordAlign = false;
    bool Json = false;
    std::vector<std::string> Media, Encoded, EncodedMenus;
    std::string Pcm;
};

// CLI11's App, which adds the options of every parse to the order it keeps
// of them (and clear() leaves it); a batch parses once a line, so it forgets
// the order of the line before.
class TApp : public CLI::App {
public:
    using CLI::App::App;
    void ForgetParseOrder() { parse_order_.clear(); }
};

// The command line, parsed into the texts of its options; made once and
// parsed again for every project of a batch.
struct TCommandLine {
    TApp App{"Plans one DVD or CD project and prints the recommended video bitrate, "
             "the predicted usage and the display texts.",
             Program};
    TOptionTexts Options;
    TDiscOptionTexts Disc;
    bool Batch = false;
    std::optional<TOptionIndex> Given;

    TCommandLine();
    TCommandLine(const TCommandLine&) = delete;
    TCommandLine& operator=(const TCommandLine&) = delete;

    // Parses the arguments of one batch line, program name excluded; the
    // options bound to texts start empty again.
    void ParseAgain(const std::vector<std::string>& args);
};

} // namespace vantrel::plan
