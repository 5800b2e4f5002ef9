#pragma once
// Every input of the main window that the project unit reads, declared once.
// A row names the TProjectInputs member (the main window's control of the
// same name), the planner's option that gives it, its key in the planner's
// "Inputs" object and the control's limits. The main window builds its spin
// edits from the rows, the planner its options, their help, limits and notes
// and its "Inputs" object, and the tests their random projects.

#include <array>
#include <limits>
#include <string_view>
#include <variant>

#include "engine/calc_state.h"
#include "engine/catalogues.h"
#include "engine/constants.h"
#include "settings/settings_table.h"

namespace vantrel::settings {

enum class TInputKind {
    Spin,      // a number within limits, in a spin edit that holds what it shows
    AudioRate, // a spin edit whose rate leads the audio list's text, held as typed
    List,      // the index of a list's entry, from 0 to Maximum
    ListText,  // the text the list shows; no limits
};

using TInputMember =
    std::variant<int TProjectInputs::*, double TProjectInputs::*, std::string TProjectInputs::*>;

struct TInput {
    // The TProjectInputs member and the main window's control; the text of
    // the audio list is AudioBitRateText, of the control AudioBitRate.
    std::string_view Name;
    TInputKind Kind;
    TInputMember Member;
    std::string_view Option;  // the planner's option that sets it
    std::string_view JsonKey; // its key in the planner's "Inputs" object
    TSpinLimits Limits{};     // Spin, AudioRate; List: 0 to the last entry
};

// Rows by kind.
template <class T>
constexpr TInput InputSpin(std::string_view name, T TProjectInputs::*member,
                           std::string_view option, std::string_view jsonKey, double minimum,
                           double maximum, double increment = 1, int decimals = 0) {
    return {name,   TInputKind::Spin, member,
            option, jsonKey,          {minimum, maximum, increment, decimals}};
}

inline constexpr double NoLimit = std::numeric_limits<double>::infinity();

// In the order of TProjectInputs, which is the order of the "Inputs" object.
inline constexpr std::array<TInput, 22> InputsTable{{
    {"AudioBitRate",
     TInputKind::List,
     &TProjectInputs::AudioBitRate,
     "--audio",
     "AudioPreset",
     {0, AudioPresetCount - 1, 1, 0}},
    {"AudioBitRateText", TInputKind::ListText, &TProjectInputs::AudioBitRateText, "--audio",
     "AudioText"},
    // The settings window's default rate is one kind of box with it.
    {"AudioKBR", TInputKind::AudioRate, &TProjectInputs::AudioKBR, "--audio", "AudioKbps",
     AudioKBRLimits},
    InputSpin("VTSCount", &TProjectInputs::VTSCount, "--vts", "TitleSets", 0, DvdMaxTitles),
    InputSpin("MotionMenuMinutes", &TProjectInputs::MotionMenuMinutes, "--motion",
              "MotionMenuMinutes", 0, 60),
    InputSpin("MotionMenuSeconds", &TProjectInputs::MotionMenuSeconds, "--motion",
              "MotionMenuSeconds", 0, 59),
    InputSpin("MenuCount", &TProjectInputs::MenuCount, "--menus", "Menus", 0, 255),
    InputSpin("MenuTransitionCount", &TProjectInputs::MenuTransitionCount, "--transitions",
              "MenuTransitions", 0, 255),
    InputSpin("VideoTimeHours", &TProjectInputs::VideoTimeHours, "--video", "VideoTimeHours", 0,
              MaxVideoHours),
    InputSpin("VideoTimeMinutes", &TProjectInputs::VideoTimeMinutes, "--video", "VideoTimeMinutes",
              0, 59),
    InputSpin("VideoTimeSeconds", &TProjectInputs::VideoTimeSeconds, "--video", "VideoTimeSeconds",
              0, 59),
    InputSpin("AudioTimeHours", &TProjectInputs::AudioTimeHours, "--audio-time", "AudioTimeHours",
              0, MaxVideoHours),
    InputSpin("AudioTimeMinutes", &TProjectInputs::AudioTimeMinutes, "--audio-time",
              "AudioTimeMinutes", 0, 59),
    InputSpin("AudioTimeSeconds", &TProjectInputs::AudioTimeSeconds, "--audio-time",
              "AudioTimeSeconds", 0, 59),
    InputSpin("SubtitleCount", &TProjectInputs::SubtitleCount, "--subtitles", "Subtitles", 0, 9999),
    InputSpin("SubtitleStreamCount", &TProjectInputs::SubtitleStreamCount, "--streams",
              "SubtitleStreams", 0, DvdMaxSubpictureStreams),
    InputSpin("SlideCount", &TProjectInputs::SlideCount, "--slides", "Slides", 0, 9999),
    InputSpin("SlideDuration", &TProjectInputs::SlideDuration, "--slide-duration", "SlideSeconds",
              0, 255),
    // No negative data, and no upper limit.
    InputSpin("DVDRomData", &TProjectInputs::DVDRomData, "--dvdrom", "DvdRomMiB", 0, NoLimit),
    InputSpin("SafetyFactor", &TProjectInputs::SafetyFactor, "--safety", "SafetyPercent", 0, 15,
              0.05, 2),
    // Not read by the engine, and not in the "Inputs" object.
    {"EncodeType", TInputKind::List, &TProjectInputs::EncodeType, {}, {}, {0, 1, 1, 0}},
    {"DiscType",
     TInputKind::List,
     &TProjectInputs::DiscType,
     "--target",
     {},
     {0, TargetCount - 1, 1, 0}},
}};

// The row of `name`; a name that is not in the table does not compile where
// a constant is asked for.
constexpr const TInput& InputNamed(std::string_view name) {
    for (const TInput& in : InputsTable)
        if (in.Name == name)
            return in;
    throw "no such input";
}

// What the rows promise each other, checked where the table is compiled:
// each name and JSON key used once, limits in order, a step for each spin.
constexpr bool InputRowsAgree() {
    for (std::size_t i = 0; i < InputsTable.size(); ++i) {
        const TInput& a = InputsTable[i];
        if (a.Kind != TInputKind::ListText && (a.Limits.Minimum > a.Limits.Maximum ||
                                               a.Limits.Increment <= 0 || a.Limits.Decimals < 0))
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            const TInput& b = InputsTable[j];
            if (a.Name == b.Name || (!a.JsonKey.empty() && a.JsonKey == b.JsonKey))
                return false;
        }
    }
    return true;
}
static_assert(InputRowsAgree());

// The limits under the names of the controls.
constexpr const TSpinLimits& InputLimits(std::string_view name) {
    return InputNamed(name).Limits;
}

} // namespace vantrel::settings
