#include "planner/options.h"

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/media_budget.h"
#include "engine/version.h"
#include "planner/parse.h"
#include "settings/inputs_table.h"
#include "settings/settings_values.h"

namespace vantrel::plan {

namespace {

using settings::InputLimits;

// "0 to 99": the limits of a spin edit.
std::string Range(const settings::TSpinLimits& l) {
    return ShortNumber(l.Minimum) + " to " + ShortNumber(l.Maximum);
}

// The limits of a main window's input.
std::string Range(std::string_view input) {
    return Range(InputLimits(input));
}

std::string Decimals(std::string_view input) {
    const int n = InputLimits(input).Decimals;
    const char* const words[] = {"no decimals", "one decimal", "two decimals", "three decimals"};
    return n >= 0 && n < 4 ? words[n] : std::to_string(n) + " decimals";
}

// "48000:16:2", as --pcm takes it.
std::string PcmLayoutText(const TPcmLayout& l) {
    return std::to_string(l.SampleRate) + ":" + std::to_string(l.Bits) + ":" +
           std::to_string(l.Channels);
}

std::string HelpFooter() {
    std::string text = R"(Examples:
  vantrel-plan --target DVD-5 --video 2:00:00 --audio 192
  vantrel-plan --capacity 700000000 --video 1:00:00 --audio "Dolby 2.0" --json
  vantrel-plan --target 1 --video 95:00 --tune-rate 5000 --separators ",."
  vantrel-plan disc PROJECT.json [--json]
  vantrel-plan disc PROJECT.json --encoded title-1-1.mpg
  vantrel-plan disc --from FILE... [--output PROJECT.json]

"vantrel-plan disc PROJECT.json" plans a disc of title sets from a project
file: each title with its own audio tracks, subtitle streams and share of
the disc, menus, slides and DVD-ROM files (the file's keys are in
docs/disc-project.md). Exit status 3 when the disc is over its capacity.
With --encoded, the titles already encoded are measured stream by stream,
menus by their files' bytes, and the rest of the disc is planned again
around their sizes.
"vantrel-plan disc --from FILE..." writes such a project made from media
files, one title each ("vantrel-plan disc --help" for its options).

The project is planned as the main window would: the target is selected
first (its defaults come from the settings), then the other inputs are
applied, then the project is recalculated. Values beyond an input's limits
are brought into them, with a note on stderr. A repeated option takes its
last value. Exit status: 0 planned, 3 planned but nothing fits (the
outcome is NoTarget, TimeFault or NoFit: the plan is printed all the same;
with --batch, a line's plan), 2 bad command line (nothing is printed on
stdout), 1 the plan could not be shown (with --batch, a line was not
planned).

Targets (--target):
)";
    for (int i = 0; i < TargetCount; ++i) {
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
                   "Total video time, " + Range("VideoTimeHours") +
                       " hours, e.g. --video 2:00:00, --video 95:00 "
                       "or --video 5700 (seconds); minutes and seconds beyond 59 carry over, and "
                       "--video 2:00 is two minutes")
        ->type_name("H:MM:SS");
    app.add_option("--audio-time", o.AudioTime,
                   "Total audio time, as --video; defaults to the video time, "
                   "e.g. --audio-time 1:45:00")
        ->type_name("H:MM:SS");
    app.add_option(
           "--audio", o.Audio,
           "Audio: a rate in kbit/s, " + Range("AudioKBR") +
               ", where a preset's rate selects that preset (e.g. --audio 448 is Dolby 5.1) "
               "and another is typed into the rate box, or a piece of one preset's text, AC-3 "
               "naming the Dolby ones (e.g. --audio \"Dolby 5.1\" or --audio \"ac3 2.0\")")
        ->type_name("KBPS|TEXT");
    app.add_option("--vts", o.VTS, "Title sets (VTS), " + Range("VTSCount") + ", e.g. --vts 2")
        ->type_name("N");
    app.add_option("--menus", o.Menus, "Fixed menus, " + Range("MenuCount") + ", e.g. --menus 3")
        ->type_name("N");
    app.add_option("--transitions", o.Transitions,
                   "Static menu transitions, " + Range("MenuTransitionCount") +
                       ", e.g. --transitions 4")
        ->type_name("N");
    app.add_option("--motion", o.Motion,
                   "Motion-menu running time, up to " +
                       ShortNumber(InputLimits("MotionMenuMinutes").Maximum) + ":" +
                       ShortNumber(InputLimits("MotionMenuSeconds").Maximum) +
                       ", e.g. --motion 1:30 or --motion 90")
        ->type_name("M:SS");
    app.add_option("--subtitles", o.Subtitles,
                   "Number of subtitles, " + Range("SubtitleCount") + ", e.g. --subtitles 800")
        ->type_name("N");
    app.add_option("--streams", o.Streams,
                   "Subtitle streams per VTS, " + Range("SubtitleStreamCount") +
                       ", e.g. --streams 2 (raised to 1 when "
                       "there are subtitles)")
        ->type_name("N");
    app.add_option("--slides", o.Slides,
                   "Slideshow slides, " + Range("SlideCount") + ", e.g. --slides 40")
        ->type_name("N");
    app.add_option("--slide-duration", o.SlideDuration,
                   "Seconds per slide, " + Range("SlideDuration") + ", e.g. --slide-duration 5")
        ->type_name("S");
    app.add_option("--dvdrom", o.DVDRom,
                   "Extra DVD-ROM data in MiB (1,048,576 bytes each), e.g. --dvdrom 500")
        ->type_name("MIB");
    app.add_option("--safety", o.Safety,
                   "Safety margin in percent, " + Range("SafetyFactor") + ", " +
                       Decimals("SafetyFactor") +
                       " (overrides the target's "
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
                   "Multiplex overhead in percent, " + Range(settings::MultiplexOverheadLimits) +
                       ", for disc targets and kept by the "
                       "capacity and size targets (as when a disc target was picked first), "
                       "e.g. --multiplex 2")
        ->type_name("PCT");
    app.add_option("--quality-index", o.QualityIndex,
                   "Full scale of the quality gauge in kbit/s, " +
                       Range(settings::QualityIndexLimits) + ", instead of " +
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
    tuneRate->excludes(tuneBytes);
    app.add_flag("--json", o.Json,
                 "Print one JSON object with every figure and display text, e.g. --json");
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
    app.add_option("--encoded-menu", o.EncodedMenus,
                   "Menus encoded for --encoded (multiplexed, as authored): their real sizes "
                   "replace the allowance of the static and motion menus, e.g. --encoded-menu "
                   "menu.mpg")
        ->type_name("FILE...")
        ->expected(1, -1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--pcm", o.Pcm,
                   "Sample rate, bits and channels of raw .pcm and .lpcm files given to "
                   "--encoded, which carry no header to say (" +
                       PcmLayoutText(TPcmLayout{}) + " when not given), e.g. --pcm 48000:24:6")
        ->type_name("HZ:BITS:CH");
    app.add_option("--separators", o.Separators,
                   "Decimal and grouping characters of the texts, instead of the locale's, "
                   "e.g. --separators \".,\"")
        ->type_name("DG");
    app.footer(HelpFooter());
}

} // namespace

TCommandLine::TCommandLine() {
    AddOptions(App, Options);
    AddDiscOptions(App, Disc);
    App.add_flag("--batch", Batch,
                 "Plan many projects: one JSON object a line on standard input, its keys "
                 "the long options without the dashes, e.g. {\"target\": \"DVD-5\", "
                 "\"video\": \"2:00:00\", \"audio\": 192}; one JSON plan a line on "
                 "standard output, or an error object naming the line and the key; exit "
                 "status 1 when a line was not planned, else 3 when a plan fits nothing. No "
                 "other option goes with it");
    Given.emplace(App);
}

void TCommandLine::ParseAgain(const std::vector<std::string>& args) {
    Options = TOptionTexts{};
    Disc = TDiscOptionTexts{};
    App.ForgetParseOrder();
    App.parse(std::vector<std::string>(args.rbegin(), args.rend()));
}

} // namespace vantrel::plan
