#include "planner/request.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/dvd_structure.h"
#include "engine/media_budget.h"
#include "engine/shown_name.h"
#include "planner/disc_options.h"
#include "settings/inputs_table.h"
#include "settings/settings_values.h"

namespace vantrel::plan {

namespace {

// The audio list's texts, for reading a preset named by text.
std::vector<std::string_view> AudioTexts() {
    std::vector<std::string_view> out;
    for (const TAudioEntry& e : AudioCatalogue) {
        out.push_back(e.Text);
    }
    return out;
}

// Splits UTF-8 text into its characters.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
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

// How many parts a time has: "2:00" two, "2:00:00" three.
std::size_t TimeParts(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), ':')) + 1;
}

// "AC-3" and "ac3" (any letter case) name the Dolby presets.
std::string AudioWords(std::string_view text) {
    std::string out(text);
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const std::string_view word : {"ac-3", "ac3"}) {
        for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word)) {
            out.replace(at, word.size(), "Dolby");
            lower.replace(at, word.size(), "dolby");
        }
    }
    return out;
}

int WholeIn(const std::string& option, const std::string& text, double low, double high,
            TNotices& notices) {
    return static_cast<int>(Limit(option, text, ParseWhole(option, text), low, high, 0, notices));
}

} // namespace

void ReadMediaOptions(const TOptionIndex& given, const TOptionTexts& o, TPlanRequest& req,
                      TMediaFiles& files, TNotices& notices) {
    if (given("--media")) {
        if (given("--video")) {
            throw TUsageError("--media: the video time comes from --video or --media, not both");
        }
        files.Media = ReadMedia("--media", o.Media, true);
        req.VideoTime = MediaVideoTime("--media", files.Media, notices);
    }
    TPcmLayout pcm;
    if (given("--pcm")) {
        pcm = ParsePcmLayout("--pcm", o.Pcm);
    }
    if (given("--encoded")) {
        for (const std::string& path : o.Encoded) {
            if (auto disc = ReadAuthoredDisc("--encoded", path)) {
                if (o.Encoded.size() > 1) {
                    throw TUsageError("--encoded: " + ShownName(path) +
                                      " is an authored disc, checked alone: give no other files");
                }
                if (given("--encoded-menu")) {
                    throw TUsageError("--encoded-menu: " + ShownName(path) +
                                      " is an authored disc, which holds its menus: give no "
                                      "menu files");
                }
                if (!req.VideoTime && disc->Seconds) {
                    const auto seconds = static_cast<std::int64_t>(std::ceil(*disc->Seconds));
                    req.VideoTime = ParseTime("--encoded", std::to_string(seconds), notices);
                }
                files.Authored = std::move(disc);
                return;
            }
        }
        files.Encoded = ReadMedia("--encoded", o.Encoded, false, pcm);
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
    if (given("--encoded-menu")) {
        files.Menus = ReadMedia("--encoded-menu", o.EncodedMenus, false, pcm);
    }
}

TPlanRequest BuildRequest(const TOptionIndex& given, const TOptionTexts& o, TNotices& notices,
                          std::optional<TSeparators>& locale) {
    TPlanRequest req;
    if (given("--separators")) {
        const std::vector<std::string> chars = Characters(o.Separators);
        if (chars.size() != 2) {
            throw TUsageError("--separators: \"" + o.Separators +
                              "\" is not two characters (decimal, then grouping)");
        }
        req.DecimalSeparator = chars[0];
        req.GroupSeparator = chars[1];
    } else {
        if (!locale) {
            locale = LocaleSeparators();
        }
        req.DecimalSeparator = locale->Decimal;
        req.GroupSeparator = locale->Group;
    }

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
        set.KilobitSize = bits == 1000 ? 0 : 1;
    }
    if (o.WordAlign) {
        set.WordAlign = true;
    }
    if (given("--multiplex")) {
        const settings::TSpinLimits& limits = settings::MultiplexOverheadLimits;
        set.MultiplexOverhead = Limit("--multiplex", o.Multiplex,
                                      ParseNumber("--multiplex", o.Multiplex, req.DecimalSeparator),
                                      limits.Minimum, limits.Maximum, limits.Decimals, notices);
        // As a disc target picked first leaves it: capacity and size targets
        // keep that fraction rather than setting one.
        req.KeptMultiplexFraction = TargetDefaults(1, set).MultiplexFraction;
    }
    if (given("--quality-index")) {
        set.QualityReference = 1;
        set.QualityIndex =
            WholeIn("--quality-index", o.QualityIndex, settings::QualityIndexLimits.Minimum,
                    settings::QualityIndexLimits.Maximum, notices);
    }

    if (given("--target")) {
        const std::string& t = o.Target;
        if (ReadNumber(t)) {
            const double index = ParseWhole("--target", t);
            if (index < 0 || index >= TargetCount) {
                throw TUsageError("--target: " + t + " is not a target index (0 to " +
                                  std::to_string(TargetCount - 1) + ")");
            }
            req.Target = static_cast<int>(index);
        } else {
            req.Target = PickEntry("--target", t, TargetTextsToMatch(t), "target");
        }
    }
    if (given("--capacity")) {
        if (req.Target && *req.Target != UserDefinedTarget) {
            throw TUsageError("--capacity: " + o.Capacity + " needs the user-defined target (" +
                              std::to_string(UserDefinedTarget) + "), not target " +
                              std::to_string(*req.Target));
        }
        req.UserCapacity = ParseNumber("--capacity", o.Capacity);
        req.Target = UserDefinedTarget;
    } else if (req.Target == UserDefinedTarget) {
        throw TUsageError("--target: " + o.Target +
                          " is the user-defined target; give its "
                          "capacity with --capacity BYTES");
    }

    if (given("--audio")) {
        if (ReadNumber(o.Audio, req.DecimalSeparator)) {
            const settings::TSpinLimits& l = settings::InputLimits("AudioKBR");
            req.AudioRate =
                Limit("--audio", o.Audio, ParseNumber("--audio", o.Audio, req.DecimalSeparator),
                      l.Minimum, l.Maximum, -1, notices);
            // A preset's rate is that preset: "448" reads "448 Kb/s - Dolby 5.1", as the
            // user means it, not the rate over whatever text the target left.
            for (int i = 0; i < AudioPresetCount; ++i) {
                if (AudioPresetRate(i) == *req.AudioRate) {
                    req.AudioPreset = i;
                }
            }
        } else {
            req.AudioPreset =
                PickEntry("--audio", AudioWords(o.Audio), AudioTexts(), "audio preset", o.Audio);
        }
    }
    if (given("--video")) {
        req.VideoTime = ParseTime("--video", o.Video, notices);
        if (req.Target && DvdVideoTarget(*req.Target) && TimeParts(o.Video) == 2 &&
            req.VideoTime->Hours == 0 && req.VideoTime->Minutes < 10) {
            notices.push_back("--video " + o.Video + " is read as minutes and seconds (" +
                              TimeText(*req.VideoTime) + "); two hours are --video 2:00:00");
        }
    }
    if (given("--audio-time")) {
        req.AudioTime = ParseTime("--audio-time", o.AudioTime, notices);
    }
    if (given("--motion")) {
        req.MotionMenu = ParseMinutesSeconds("--motion", o.Motion, notices);
    }
    const struct {
        const char* input;
        const std::string& text;
        std::optional<int> TPlanRequest::*field;
    } counts[] = {
        {"VTSCount", o.VTS, &TPlanRequest::VTSCount},
        {"MenuCount", o.Menus, &TPlanRequest::MenuCount},
        {"MenuTransitionCount", o.Transitions, &TPlanRequest::MenuTransitionCount},
        {"SubtitleCount", o.Subtitles, &TPlanRequest::SubtitleCount},
        {"SubtitleStreamCount", o.Streams, &TPlanRequest::SubtitleStreamCount},
        {"SlideCount", o.Slides, &TPlanRequest::SlideCount},
        {"SlideDuration", o.SlideDuration, &TPlanRequest::SlideDuration},
    };
    for (const auto& c : counts) {
        const settings::TInput& input = settings::InputNamed(c.input);
        const std::string option(input.Option);
        if (given(option)) {
            req.*c.field =
                WholeIn(option, c.text, input.Limits.Minimum, input.Limits.Maximum, notices);
        }
    }
    if (given("--dvdrom")) {
        req.DVDRomData = LimitBelow("--dvdrom", o.DVDRom, ParseWhole("--dvdrom", o.DVDRom),
                                    settings::InputLimits("DVDRomData").Minimum, notices);
    }
    if (given("--safety")) {
        const settings::TSpinLimits& l = settings::InputLimits("SafetyFactor");
        req.SafetyFactor =
            Limit("--safety", o.Safety, ParseNumber("--safety", o.Safety, req.DecimalSeparator),
                  l.Minimum, l.Maximum, l.Decimals, notices);
    }
    if (given("--tune-rate")) {
        req.TuneRate = ParseNumber("--tune-rate", o.TuneRate, req.DecimalSeparator);
        req.TuneRateText = o.TuneRate;
    }
    if (given("--tune-bytes")) {
        req.TuneBytes = ParseNumber("--tune-bytes", o.TuneBytes);
    }
    return req;
}

} // namespace vantrel::plan
