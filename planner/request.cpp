#include "planner/request.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogues.h"
#include "engine/constants.h"
#include "engine/media_budget.h"
#include "engine/shown_name.h"
#include "planner/disc_options.h"
#include "settings/settings_values.h"

namespace vantrel::plan {

namespace {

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

bool IsNumber(std::string_view text) {
    // Names ("DVD-5", "Dolby 5.1") are turned away before ParseNumber's
    // exception, which costs a batch more than the plan's arithmetic.
    const std::string_view digits = text.substr(!text.empty() && text.front() == '+' ? 1 : 0);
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
    if (given("--encoded")) {
        for (const std::string& path : o.Encoded) {
            if (auto disc = ReadAuthoredDisc("--encoded", path)) {
                if (o.Encoded.size() > 1) {
                    throw TUsageError("--encoded: " + ShownName(path) +
                                      " is an authored disc, checked alone: give no other files");
                }
                if (!req.VideoTime && disc->Seconds) {
                    const auto seconds = static_cast<std::int64_t>(std::ceil(*disc->Seconds));
                    req.VideoTime = ParseTime("--encoded", std::to_string(seconds), notices);
                }
                files.Authored = std::move(disc);
                return;
            }
        }
        files.Encoded = ReadMedia("--encoded", o.Encoded, false);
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
        set.MultiplexOverhead =
            Limit("--multiplex", o.Multiplex, ParseNumber("--multiplex", o.Multiplex),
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
        if (IsNumber(t)) {
            const double index = ParseWhole("--target", t);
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

} // namespace vantrel::plan
