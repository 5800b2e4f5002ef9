/*
 * Turns a command line into one plan, or the lines of a JSON batch into a plan apiece, and prints
 * the table or JSON. CLI11 stores the options as typed; BuildRequest checks and converts them into
 * a TPlanRequest, ReadMediaOptions adds what the named files tell, and PlanOutput hands the
 * request to the disc options, the media check or the plain plan. Bad input travels as an
 * exception up to RunCommand or RunBatch, while adjusted values leave notices for stderr. A batch
 * parses with the same TCommandLine again and again, so its bound texts must be reset before every
 * parse.
 */
#include "planner/command.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/media_budget.h"
#include "engine/version.h"
#include "planner/batch.h"
#include "planner/disc_options.h"
#include "planner/media.h"
#include "planner/parse.h"
#include "planner/plan.h"
#include "planner/report.h"
#include "settings/settings_values.h"

namespace vantrel::plan {

namespace {

// Values stay texts until BuildRequest, so an error can quote what was typed and --target or
// --audio can be read as a number or a name. An empty text does not show whether an option was
// given; that is asked of TOptionIndex.
struct TOptionTexts {
    std::string Target, Capacity, Video, AudioTime, Audio, VTS, Menus, Transitions, Motion;
    std::string Subtitles, Streams, Slides, SlideDuration, DVDRom, Safety;
    std::string Settings, Kilobit, Multiplex, QualityIndex, TuneRate, TuneBytes, Separators;
    bool WordAlign = false;
    bool Json = false;
    std::vector<std::string> Media, Encoded;
};

// The lists are built from the catalogues that --target and --audio search, so a new entry shows
// up in the help by itself.
std::string HelpFooter() {
    std::string text = R"(Examples:
  vantrel-plan --target DVD-5 --video 2:00:00 --audio 192
  vantrel-plan --capacity 700000000 --video 1:00:00 --audio "Dolby 2.0" --json
  vantrel-plan --target 1 --video 95:00 --tune-rate 5000 --separators ",."

The project is planned as the main window would: the target is selected
first (its defaults come from the settings), then the other inputs are
applied, then the project is recalculated. Values beyond an input's limits
are brought into them, with a note on stderr. A repeated option takes its
last value. Exit status: 0 planned,
2 bad command line (nothing is printed on stdout), 1 the plan could not be
shown.

Targets (--target):
)";
    for (int i = 0; i < TargetCount; ++i) {
        // One-digit indexes get one more space after them, so the texts start in the same column
        // from index 10 on.
        text += "  " + std::to_string(i) + (i < 10 ? "   " : "  ");
        text += TargetCatalogue[static_cast<std::size_t>(i)].Text;
        text += '\n';
    }
    text += "\nAudio presets (--audio):\n";
    for (const TAudioEntry& entry : AudioCatalogue) {
        text += "  ";
        text += entry.Text;
        text += '\n';
    }
    return text;
}

// CLI11 keeps references to the fields of `o` and writes them during a parse, so `o` must stay at
// its address for as long as `app` is parsed.
void AddOptions(CLI::App& app, TOptionTexts& o) {
    // A repeated option takes its last value, so a command can be amended by
    // appending to it.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", std::string(Program) + " " + std::string(Version));
    app.add_option("--target", o.Target,
                   "Target medium: an index 0 to " + std::to_string(TargetCount - 1) +
                       " or a piece of one entry's text "
                       "(letter case ignored), e.g. --target DVD-5 or --target 12")
        ->type_name("N|TEXT");
    app.add_option("--capacity", o.Capacity,
                   "Capacity in bytes of the user-defined target (index " +
                       std::to_string(UserDefinedTarget) +
                       ", implied), "
                       "e.g. --capacity 700000000")
        ->type_name("BYTES");
    app.add_option("--video", o.Video,
                   "Total video time, 0 to 24 hours, e.g. --video 2:00:00, --video 95:00 "
                   "or --video 5700 (seconds); minutes and seconds beyond 59 carry over")
        ->type_name("H:MM:SS");
    app.add_option("--audio-time", o.AudioTime,
                   "Total audio time, as --video; defaults to the video time, "
                   "e.g. --audio-time 1:45:00")
        ->type_name("H:MM:SS");
    app.add_option(
           "--audio", o.Audio,
           "Audio: a rate in kbit/s, 0 to 1536, as typed into the rate box "
           "(e.g. --audio 192), or a piece of one preset's text (e.g. --audio \"Dolby 5.1\")")
        ->type_name("KBPS|TEXT");
    app.add_option("--vts", o.VTS, "Title sets (VTS), 0 to 99, e.g. --vts 2")->type_name("N");
    app.add_option("--menus", o.Menus, "Fixed menus, 0 to 255, e.g. --menus 3")->type_name("N");
    app.add_option("--transitions", o.Transitions,
                   "Static menu transitions, 0 to 255, e.g. --transitions 4")
        ->type_name("N");
    app.add_option("--motion", o.Motion,
                   "Motion-menu running time, up to 60:59, e.g. --motion 1:30 or --motion 90")
        ->type_name("M:SS");
    app.add_option("--subtitles", o.Subtitles,
                   "Number of subtitles, 0 to 9999, e.g. --subtitles 800")
        ->type_name("N");
    app.add_option("--streams", o.Streams,
                   "Subtitle streams per VTS, 0 to 32, e.g. --streams 2 (raised to 1 when "
                   "there are subtitles)")
        ->type_name("N");
    app.add_option("--slides", o.Slides, "Slideshow slides, 0 to 9999, e.g. --slides 40")
        ->type_name("N");
    app.add_option("--slide-duration", o.SlideDuration,
                   "Seconds per slide, 0 to 255, e.g. --slide-duration 5")
        ->type_name("S");
    app.add_option("--dvdrom", o.DVDRom, "Extra DVD-ROM data in megabytes, e.g. --dvdrom 500")
        ->type_name("MB");
    app.add_option("--safety", o.Safety,
                   "Safety margin in percent, 0 to 15, two decimals (overrides the target's "
                   "default), e.g. --safety 2.5")
        ->type_name("PCT");
    app.add_option("--settings", o.Settings,
                   "Read the settings (section \"Default\") from a settings file, e.g. "
                   "--settings Kestrum.Dat; the options below override it")
        ->type_name("FILE");
    app.add_option("--kilobit", o.Kilobit, "Bits per kilobit, 1000 or 1024, e.g. --kilobit 1024")
        ->type_name("1000|1024");
    app.add_flag("--word-align", o.WordAlign,
                 "Align rates to 16 kbit/s instead of 8, e.g. --word-align");
    app.add_option("--multiplex", o.Multiplex,
                   "Multiplex overhead in percent, 0 to 15, for disc targets and kept by the "
                   "capacity and size targets (as when a disc target was picked first), "
                   "e.g. --multiplex 2")
        ->type_name("PCT");
    app.add_option("--quality-index", o.QualityIndex,
                   "Full scale of the quality gauge in kbit/s, " + ShortNumber(LowRateKbps) +
                       " to " + ShortNumber(TotalMuxRateKbps) + ", instead of " +
                       ShortNumber(TotalMuxRateKbps) +
                       ", "
                       "e.g. --quality-index 6800")
        ->type_name("KBPS");
    auto* tuneRate = app.add_option("--tune-rate", o.TuneRate,
                                    "Also show the fine-tune figures at this rate, "
                                    "e.g. --tune-rate 5000")
                         ->type_name("KBPS");
    auto* tuneBytes = app.add_option("--tune-bytes", o.TuneBytes,
                                     "Also show the fine-tune figures for this video size, "
                                     "e.g. --tune-bytes 4400000000")
                          ->type_name("N");
    // CLI11 makes an exclusion work both ways, so giving both fails the parse whichever comes
    // first.
    tuneRate->excludes(tuneBytes);
    app.add_flag("--json", o.Json,
                 "Print one JSON object with every figure and display text, e.g. --json");
    // Takes one or more files after the option and gathers those of repeated options too: --media
    // a.mkv --media b.mkv plans both, where a single-valued option would keep its last value.
    app.add_option("--media", o.Media,
                   "Set the video time to the running times of these media files added up "
                   "(rounded up to the whole second), e.g. --media part1.mkv part2.mp4")
        ->type_name("FILE...")
        ->expected(1, -1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--encoded", o.Encoded,
                   "Check encoded streams or program streams against the plan: their real "
                   "sizes replace the predicted video and audio bytes, e.g. --encoded "
                   "movie.m2v movie.ac3; or an authored disc alone, a VIDEO_TS folder or an ISO "
                   "image, e.g. --encoded disc.iso")
        ->type_name("FILE...")
        ->expected(1, -1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--separators", o.Separators,
                   "Decimal and grouping characters of the texts, instead of the locale's, "
                   "e.g. --separators \".,\"")
        ->type_name("DG");
    app.footer(HelpFooter());
}

// Keeps the catalogue's order, so a position in the result is the entry's index, which is what the
// request stores for a target or a preset.
std::vector<std::string_view> Texts(bool targets) {
    std::vector<std::string_view> out;
    if (targets) {
        for (const TTargetEntry& e : TargetCatalogue) {
            out.push_back(e.Text);
        }
    } else {
        for (const TAudioEntry& e : AudioCatalogue) {
            out.push_back(e.Text);
        }
    }
    return out;
}

// Decides whether --target and --audio are read as a number or searched for as a name: "12" is a
// number, "DVD-5" a name. A text that starts like a number must still get through ParseNumber; its
// exception means a name here, and the message is dropped, hence the empty option name.
bool IsNumber(std::string_view text) {
    // Names ("DVD-5", "Dolby 5.1") are turned away before ParseNumber's
    // exception, which costs a batch more than the plan's arithmetic.
    const std::string_view digits = text.substr(!text.empty() && text.front() == '+' ? 1 : 0);
    // A minus sign is let through, so that a negative index can meet the range check of --target
    // instead of being looked up as a name. The cast matters because std::isdigit is undefined for
    // negative char values, which UTF-8 bytes can be.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) ||
                            digits.front() == '-' || digits.front() == '.')) {
        return false;
    }
    try {
        ParseNumber("", text);
        return true;
    } catch (const TUsageError&) {
        return false;
    }
}

// Splits UTF-8 text into its characters.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xE2 0x80 0xAF, a narrow no-break space, starts with
        // 0xE2 and is taken as one character of three bytes. A stray continuation byte counts as
        // one, so the loop moves on with any input, and substr clips a sequence cut off by the end
        // of the text.
        if (lead >= 0xF0) {
            len = 4;
        } else if (lead >= 0xE0) {
            len = 3;
        } else if (lead >= 0xC0) {
            len = 2;
        }
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// The user's decimal and grouping characters. A locale without a grouping
// character (the C locale among them) still gets one, so that long byte
// counts stay readable: "," or, where "," is the decimal separator, ".".
TSeparators LocaleSeparators() {
    std::string decimal = ".";
    std::string group;
    // Takes the locale from the environment for the whole process, just long enough to read it.
    // The two texts are copied into strings at once, because a later setlocale may overwrite what
    // localeconv points to. If the environment names an unknown locale, "." stays the decimal
    // separator.
    if (std::setlocale(LC_ALL, "") != nullptr) {
        const std::lconv* lc = std::localeconv();
        decimal = lc->decimal_point ? lc->decimal_point : "";
        group = lc->thousands_sep ? lc->thousands_sep : "";
    }
    // Everything else is locale-independent from here on.
    std::setlocale(LC_ALL, "C");
    if (decimal.empty()) {
        decimal = ".";
    }
    if (group.empty()) {
        group = decimal == "," ? "." : ",";
    }
    return {decimal, group};
}

// Limit has to come before the cast, as it brings the value into low to high, which fits an int:
// --vts 120 becomes 99 and leaves a notice.
int WholeIn(const std::string& option, const std::string& text, double low, double high,
            TNotices& notices) {
    return static_cast<int>(Limit(option, text, ParseWhole(option, text), low, high, 0, notices));
}

// The video time from --media, or else from the encoded files that carry
// video when no time was given at all.
void ReadMediaOptions(const TOptionIndex& given, const TOptionTexts& o, TPlanRequest& req,
                      TMediaFiles& files, TNotices& notices) {
    if (given("--media")) {
        // Checked before ReadMedia, so the conflict is reported without touching the files.
        if (given("--video")) {
            throw TUsageError("--media: the video time comes from --video or --media, not both");
        }
        files.Media = ReadMedia("--media", o.Media, true);
        req.VideoTime = MediaVideoTime("--media", files.Media, notices);
    }
    if (given("--encoded")) {
        for (const std::string& path : o.Encoded) {
            // Every path is tried as an authored disc before anything is read as a stream, so a
            // disc anywhere in a longer list is refused, not only one in first place.
            if (auto disc = ReadAuthoredDisc("--encoded", path)) {
                if (o.Encoded.size() > 1) {
                    throw TUsageError("--encoded: " + path +
                                      " is an authored disc, checked alone: give no other files");
                }
                // A time from --video or --media wins over the disc's own. The seconds are rounded
                // up, 5400.2 to 5401, and passed on as text so that they go through the same
                // ParseTime as a typed --video.
                if (!req.VideoTime && disc->Seconds) {
                    const auto seconds = static_cast<std::int64_t>(std::ceil(*disc->Seconds));
                    req.VideoTime = ParseTime("--encoded", std::to_string(seconds), notices);
                }
                files.Authored = std::move(disc);
                // Leaves files.Encoded empty: a disc is checked by itself.
                return;
            }
        }
        files.Encoded = ReadMedia("--encoded", o.Encoded, false);
        // Files without video are left out, since MediaVideoTime adds the running times up and a
        // soundtrack would count its film a second time. If no video file has a known duration,
        // the video time stays unset.
        if (!req.VideoTime) {
            std::vector<probe::TMediaInfo> timed;
            for (const probe::TMediaInfo& f : files.Encoded) {
                if (f.HasVideo() && f.Duration) {
                    timed.push_back(f);
                }
            }
            if (!timed.empty()) {
                req.VideoTime = MediaVideoTime("--encoded", timed, notices);
            }
        }
    }
}

// `locale` holds the locale's separators once they have been asked for.
TPlanRequest BuildRequest(const TOptionIndex& given, const TOptionTexts& o, TNotices& notices,
                          std::optional<TSeparators>& locale) {
    // The order below matters: the separators come first because the settings file is read with
    // the decimal one, and the settings come before the options that override them. The first bad
    // option ends the work with a TUsageError.
    TPlanRequest req;
    if (given("--separators")) {
        // Counted in characters, not bytes, so a separator outside ASCII is accepted as one of the
        // two.
        const std::vector<std::string> chars = Characters(o.Separators);
        if (chars.size() != 2) {
            throw TUsageError("--separators: \"" + o.Separators +
                              "\" is not two characters (decimal, then grouping)");
        }
        req.DecimalSeparator = chars[0];
        req.GroupSeparator = chars[1];
    } else {
        // Asked for at most once per run: the caller keeps the result, so later batch lines reuse
        // it, and a command with --separators does not touch the process locale at all.
        if (!locale) {
            locale = LocaleSeparators();
        }
        req.DecimalSeparator = locale->Decimal;
        req.GroupSeparator = locale->Group;
    }

    // A reference into the request, so the settings file and the overrides below write straight
    // into what is planned.
    TCalcSettings& set = req.Settings;
    if (given("--settings")) {
        const std::string file = "--settings: \"" + o.Settings + "\"";
        switch (settings::RestoreSettingsFile(o.Settings, set, req.DecimalSeparator)) {
        case settings::TLoadStatus::Loaded:
            break;
        case settings::TLoadStatus::Missing:
            throw TUsageError(file + " does not exist");
        case settings::TLoadStatus::NotASettingsFile:
            throw TUsageError(file + " is not a settings file (a regular file of at most 1 MiB)");
        case settings::TLoadStatus::Unreadable:
            throw TUsageError(file + " cannot be read");
        }
    }
    if (given("--kilobit")) {
        const double bits = ParseWhole("--kilobit", o.Kilobit);
        if (bits != 1000 && bits != 1024) {
            throw TUsageError("--kilobit: \"" + o.Kilobit + "\" is neither 1000 nor 1024");
        }
        // The setting is a choice, not a number of bits: 1000 is stored as 0 and 1024 as 1.
        set.KilobitSize = bits == 1000 ? 0 : 1;
    }
    // The flag can only switch alignment on; without it the value from the settings stays.
    if (o.WordAlign) {
        set.WordAlign = true;
    }
    if (given("--multiplex")) {
        // The overhead must be stored in `set` before TargetDefaults is called, because the kept
        // fraction is derived from the settings and should follow the limited value, not the typed
        // one.
        const settings::TSpinLimits& limits = settings::MultiplexOverheadLimits;
        set.MultiplexOverhead =
            Limit("--multiplex", o.Multiplex, ParseNumber("--multiplex", o.Multiplex),
                  limits.Minimum, limits.Maximum, limits.Decimals, notices);
        // As a disc target picked first leaves it: capacity and size targets
        // keep that fraction rather than setting one.
        req.KeptMultiplexFraction = TargetDefaults(1, set).MultiplexFraction;
    }
    if (given("--quality-index")) {
        // Both fields change together, so a settings file's choice of reference gives way along
        // with its index.
        set.QualityReference = 1;
        set.QualityIndex =
            WholeIn("--quality-index", o.QualityIndex, settings::QualityIndexLimits.Minimum,
                    settings::QualityIndexLimits.Maximum, notices);
    }

    if (given("--target")) {
        const std::string& t = o.Target;
        if (IsNumber(t)) {
            const double index = ParseWhole("--target", t);
            // An index out of range is an error, unlike the counts further down, which are
            // limited: the nearest index would be another medium altogether.
            if (index < 0 || index >= TargetCount) {
                throw TUsageError("--target: " + t + " is not a target index (0 to " +
                                  std::to_string(TargetCount - 1) + ")");
            }
            req.Target = static_cast<int>(index);
        } else {
            req.Target = PickEntry("--target", t, Texts(true), "target");
        }
    }
    if (given("--capacity")) {
        // --capacity alone selects the user-defined target, and naming that target as well is
        // accepted. Any other target is refused, since it would leave two capacities to choose
        // from.
        if (req.Target && *req.Target != UserDefinedTarget) {
            throw TUsageError("--capacity: " + o.Capacity + " needs the user-defined target (" +
                              std::to_string(UserDefinedTarget) + "), not target " +
                              std::to_string(*req.Target));
        }
        req.UserCapacity = ParseNumber("--capacity", o.Capacity);
        req.Target = UserDefinedTarget;
    } else if (req.Target == UserDefinedTarget) {
        // Also reached when a piece of the entry's text picked this target. With no target at all
        // the optional compares unequal, so that case passes and req.Target stays unset.
        throw TUsageError("--target: " + o.Target +
                          " is the user-defined target; give its "
                          "capacity with --capacity BYTES");
    }

    if (given("--audio")) {
        // Sets either the rate or the preset, never both: "192" becomes AudioRate, "Dolby 5.1" an
        // index in AudioPreset.
        if (IsNumber(o.Audio)) {
            req.AudioRate =
                Limit("--audio", o.Audio, ParseNumber("--audio", o.Audio), 0, 1536, -1, notices);
        } else {
            req.AudioPreset = PickEntry("--audio", o.Audio, Texts(false), "audio preset");
        }
    }
    if (given("--video")) {
        req.VideoTime = ParseTime("--video", o.Video, notices);
    }
    if (given("--audio-time")) {
        req.AudioTime = ParseTime("--audio-time", o.AudioTime, notices);
    }
    if (given("--motion")) {
        req.MotionMenu = ParseMinutesSeconds("--motion", o.Motion, notices);
    }
    // These options differ only in name, upper limit and field, so a table drives them. The member
    // pointer says which field of the request the loop fills: --streams 40 is limited to 32 and
    // stored in SubtitleStreamCount. An option that was not given leaves its field unset, which is
    // not the same as 0. The texts are references into `o`.
    const struct {
        const char* name;
        const std::string& text;
        double high;
        std::optional<int> TPlanRequest::*field;
    } counts[] = {
        {"--vts", o.VTS, 99, &TPlanRequest::VTSCount},
        {"--menus", o.Menus, 255, &TPlanRequest::MenuCount},
        {"--transitions", o.Transitions, 255, &TPlanRequest::MenuTransitionCount},
        {"--subtitles", o.Subtitles, 9999, &TPlanRequest::SubtitleCount},
        {"--streams", o.Streams, 32, &TPlanRequest::SubtitleStreamCount},
        {"--slides", o.Slides, 9999, &TPlanRequest::SlideCount},
        {"--slide-duration", o.SlideDuration, 255, &TPlanRequest::SlideDuration},
    };
    for (const auto& c : counts) {
        if (given(c.name)) {
            req.*c.field = WholeIn(c.name, c.text, 0, c.high, notices);
        }
    }
    if (given("--dvdrom")) {
        // Limited from below only: a negative size becomes 0, and no upper limit is applied here.
        req.DVDRomData =
            LimitBelow("--dvdrom", o.DVDRom, ParseWhole("--dvdrom", o.DVDRom), 0, notices);
    }
    if (given("--safety")) {
        req.SafetyFactor =
            Limit("--safety", o.Safety, ParseNumber("--safety", o.Safety), 0, 15, 2, notices);
    }
    if (given("--tune-rate")) {
        req.TuneRate = ParseNumber("--tune-rate", o.TuneRate);
        req.TuneRateText = o.TuneRate;
    }
    if (given("--tune-bytes")) {
        req.TuneBytes = ParseNumber("--tune-bytes", o.TuneBytes);
    }
    return req;
}

// One line for stderr. A value given as a very long text is cut in the
// middle in the message, its start and its end kept, so that what went wrong
// stays readable; a word of up to LongWord characters, a file's path of any
// usual depth, is named whole, so that the message names the file.
std::string OneLine(std::string text) {
    // Line breaks become spaces first, so a message of several lines still makes one line on
    // stderr, and those at its end are then trimmed with the other trailing spaces.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    constexpr std::size_t LongWord = 240;
    constexpr std::size_t KeptAtEachEnd = 118;
    // Never in the middle of a UTF-8 character.
    const auto continues = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Lengths are in bytes. A word of 300 is cut to 118 + 3 + 118 = 239, so a cut word does
        // not exceed LongWord, and head and tail cannot overlap because the word is longer than
        // 236.
        if (end - i > LongWord) {
            std::size_t head = i + KeptAtEachEnd;
            // The head moves back and the tail moves forward past continuation bytes, so a
            // character that straddles a cut is dropped whole.
            while (head > i && continues(head)) {
                --head;
            }
            std::size_t tail = end - KeptAtEachEnd;
            while (tail < end && continues(tail)) {
                ++tail;
            }
            out.append(text, i, head - i);
            out += "...";
            out.append(text, tail, end - tail);
        } else {
            out.append(text, i, end - i);
        }
        // Puts back the space that ended the word. Two spaces in a row give an empty word between
        // them, so runs of spaces are kept as they were.
        if (end < text.size()) {
            out += ' ';
        }
        i = end + 1;
    }
    return out;
}

// The command line, parsed into the texts of its options; made once and
// parsed again for every project of a batch.
struct TCommandLine {
    CLI::App App{"Plans one DVD or CD project and prints the recommended video bitrate, "
                 "the predicted usage and the display texts.",
                 Program};
    TOptionTexts Options;
    TDiscOptionTexts Disc;
    bool Batch = false;
    // Optional only because it can't be built before the constructor has filled App; it is set
    // from then on.
    std::optional<TOptionIndex> Given;

    TCommandLine() {
        AddOptions(App, Options);
        AddDiscOptions(App, Disc);
        App.add_flag("--batch", Batch,
                     "Plan many projects: one JSON object a line on standard input, its keys "
                     "the long options without the dashes, e.g. {\"target\": \"DVD-5\", "
                     "\"video\": \"2:00:00\", \"audio\": 192}; one JSON plan a line on "
                     "standard output, or an error object naming the line and the key; exit "
                     "status 1 when a line was not planned. No other option goes with it");
        // Made after the last option is added, so that App holds the full set when the index is
        // built from it.
        Given.emplace(App);
    }
    // The options in App refer to Options, Disc and Batch of this very object; a copy would go on
    // writing into the original's fields.
    TCommandLine(const TCommandLine&) = delete;
    TCommandLine& operator=(const TCommandLine&) = delete;

    // Parses the arguments of one batch line, program name excluded; the
    // options bound to texts start empty again.
    void ParseAgain(const std::vector<std::string>& args) {
        // CLI11 leaves the variable of an absent option as it was, so without this reset a --video
        // of one project would leak into the next. Assigning over the structs keeps the fields at
        // their addresses, and the bindings of App stay valid.
        Options = TOptionTexts{};
        Disc = TDiscOptionTexts{};
        // CLI11's parse of a vector expects the arguments in reverse order, hence rbegin and rend.
        App.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    }
};

// The JSON text of the planner, pretty-printed as --json writes it, on one line.
std::string OneLineJson(const std::string& text) {
    std::string line;
    // ordered_json keeps the keys in the order they were written; the plain json type would sort
    // them.
    AppendCompactJson(nlohmann::ordered_json::parse(text), line);
    return line;
}

// Plans the parsed command line and returns what it prints: the table, or the
// JSON object as --json prints it or (with `oneLine`) on one line.
std::string PlanOutput(const TCommandLine& cmd, std::optional<TSeparators>& locale,
                       TNotices& notices, bool oneLine) {
    const CLI::App& app = cmd.App;
    const TOptionTexts& o = cmd.Options;
    TPlanRequest request = BuildRequest(*cmd.Given, o, notices, locale);
    // Files are read last, so a bad option is reported before any file is read.
    TMediaFiles files;
    ReadMediaOptions(*cmd.Given, o, request, files, notices);
    // Runs after the files are read, so a video time taken from them also counts for a comparison
    // or a split. An empty result means that no disc option was given.
    if (auto disc = RunDiscOption(app, cmd.Disc, request, o.Json, notices)) {
        // With `oneLine` the text is parsed as JSON, so the caller must see to it that the parsed
        // options include --json; a table would make the parse throw.
        return oneLine ? OneLineJson(*disc) : std::move(*disc);
    }
    const TPlan plan = RunPlan(request, notices);
    // Naming a file is enough to get here: --media alone changes the output as well, not just
    // --encoded.
    if (!files.Media.empty() || !files.Encoded.empty() || files.Authored) {
        std::string text = MediaPlanOutput(plan, request, files, o.Json);
        return oneLine ? OneLineJson(text) : text;
    }
    if (!o.Json) {
        return PlanTable(plan, request);
    }
    // This form ends its own line, because RunCommand writes the output as it is; RunBatch adds
    // the line end to the one-line form itself.
    if (!oneLine) {
        return IndentedJson(PlanJsonLine(plan, request), 2) + "\n";
    }
    return PlanJsonLine(plan, request);
}

// Every line of `in` a project; see docs/planner-batch.md.
int RunBatch(TCommandLine& cmd, std::istream& in, std::ostream& out, std::ostream& err) {
    // Shared by the lines of the batch, so the locale is looked up for the first project that
    // needs it and then kept.
    std::optional<TSeparators> locale;
    std::string line;
    long number = 0;
    bool failed = false;
    // Plans are written in large pieces, and before waiting for more input,
    // so a script can write a project and read its plan.
    std::string pending;
    const auto writePending = [&] {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
    };
    for (;;) {
        // in_avail tells how many characters can be read without waiting. At 0 or -1 getline may
        // block, and a script that waits for its plan before sending more would then wait for
        // good.
        if (in.rdbuf()->in_avail() <= 0) {
            writePending();
            out.flush();
        }
        if (!std::getline(in, line)) {
            break;
        }
        ++number;
        if (BlankLine(line)) {
            continue;
        }
        // Declared outside the try block, because the handlers search the arguments for the key to
        // blame. If BatchArguments itself fails, they are still empty and TBatchError brings the
        // field along.
        std::vector<std::string> args;
        TNotices notices;
        std::string output;
        std::string field;
        std::string why;
        // A failure ends its own line only; the loop goes on with the next project. CLI::Error is
        // itself a std::exception, so its handler has to stand before the general one.
        try {
            args = BatchArguments(line, *cmd.Given);
            cmd.ParseAgain(args);
            output = PlanOutput(cmd, locale, notices, true);
        } catch (const TBatchError& e) {
            field = e.Field;
            why = e.what();
        } catch (const CLI::Error& e) {
            field = ErrorField(e.what(), args);
            why = e.what();
        } catch (const TUsageError& e) {
            field = ErrorField(e.what(), args);
            why = e.what();
        } catch (const std::exception& e) {
            field = ErrorField(e.what(), args);
            why = std::string("cannot show this plan: ") + e.what();
        }
        // A reason that isn't empty marks the failure, and the error object takes the place of the
        // plan, so a project still gets one line of output. Notices gathered before the failure
        // are written all the same.
        if (!why.empty()) {
            failed = true;
            output = BatchErrorLine(number, field, OneLine(why));
        }
        for (const std::string& notice : notices) {
            err << Program << ": line " << number << ": " << OneLine(notice) << '\n';
        }
        pending += output;
        pending += '\n';
        // From 65536 bytes on the text is handed to the stream, which keeps the buffer small when
        // input arrives without a pause. It is not flushed here.
        if (pending.size() >= 1 << 16) {
            writePending();
        }
    }
    writePending();
    out.flush();
    return failed ? 1 : 0;
}

} // namespace

// The empty stream makes --batch end at once with status 0.
int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::istringstream none;
    return RunCommand(argc, argv, none, out, err);
}

int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out,
               std::ostream& err) {
    TCommandLine cmd;
    try {
        cmd.App.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help and --version by exceptions too, with exit code 0. Its own exit
        // prints them; real errors are written here instead, since exit would return CLI11's codes
        // rather than 2.
        if (e.get_exit_code() == 0) {
            return cmd.App.exit(e, out, err); // --help, --version
        }
        err << Program << ": " << OneLine(e.what()) << '\n';
        return 2;
    }
    if (cmd.Batch) {
        // Other options would be lost without a word, because ParseAgain resets them for each
        // project. They are refused before anything is read from `in`.
        for (const CLI::Option* option : cmd.App.get_options()) {
            if (option->count() > 0 && option->get_name() != "--batch") {
                err << Program
                    << ": --batch: the projects come from standard input, one JSON "
                       "object a line; give no other option (not "
                    << option->get_name() << ")\n";
                return 2;
            }
        }
        return RunBatch(cmd, in, out, err);
    }

    TNotices notices;
    // The output is complete before the first character is written, so a failure leaves `out`
    // empty. The notices are written only after success; on an error its one line stands alone.
    std::string output;
    try {
        std::optional<TSeparators> locale;
        output = PlanOutput(cmd, locale, notices, false);
    } catch (const TUsageError& e) {
        err << Program << ": " << OneLine(e.what()) << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << Program << ": cannot show this plan: " << OneLine(e.what()) << '\n';
        return 1;
    }
    for (const std::string& notice : notices) {
        err << Program << ": " << OneLine(notice) << '\n';
    }
    out << output;
    return 0;
}

} // namespace vantrel::plan
