#pragma once
// Every setting of the settings window, declared once. A row names the
// TCalcSettings member (whose initializer is the value of a settings window
// that has never been saved), the settings window's control of the same name,
// the kind of control that holds it, the control's limits and the keys it is
// stored under in the settings file. The settings file, the plain settings
// values, the settings window and the planner all read this table; adding a
// setting is one row here, its member in TCalcSettings and its control in
// the settings window.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "engine/calc_state.h"
#include "engine/constants.h"

namespace vantrel::settings {

struct TSpinLimits {
    double Minimum;
    double Maximum;
    double Increment;
    int Decimals; // places shown; the control holds what it shows
};

enum class TSettingKind {
    Allowance, // a whole number without limits, in a numeric edit
    Spin,      // a number within limits, in a spin edit that holds what it shows
    AudioRate, // a spin edit whose shown rate leads the audio list's text
    Choice,    // the index of a radio group's entry
    Check,     // a check box
    AudioList, // the audio list's text; its entry index is stored before it
};

using TSettingMember = std::variant<double TCalcSettings::*, int TCalcSettings::*,
                                    bool TCalcSettings::*, std::string TCalcSettings::*>;

struct TSetting {
    // The TCalcSettings member, the settings window's control and the name in
    // the planner's "Settings" object.
    std::string_view Name;
    TSettingKind Kind;
    TSettingMember Member;
    // The settings file's keys, in the order they are stored; none for a
    // setting that starts at its default in every run. The keys are the
    // file's, so they stay when a name changes.
    std::array<std::string_view, 2> Keys;
    TSpinLimits Limits{}; // Spin and AudioRate
    int Choices = 0;      // Choice: the radio group's entries
    // Place in the planner's "Settings" object, which follows the members'
    // order in TCalcSettings rather than the file's.
    std::size_t JsonPlace = 0;
};

// Rows by kind.
constexpr TSetting Allowance(std::string_view name, double TCalcSettings::*member,
                             std::string_view key, std::size_t jsonPlace) {
    return {name, TSettingKind::Allowance, member, {key, {}}, {}, 0, jsonPlace};
}
template <class T>
constexpr TSetting Spin(std::string_view name, T TCalcSettings::*member, std::string_view key,
                        TSpinLimits limits, std::size_t jsonPlace,
                        TSettingKind kind = TSettingKind::Spin) {
    return {name, kind, member, {key, {}}, limits, 0, jsonPlace};
}
constexpr TSetting Choice(std::string_view name, int TCalcSettings::*member, std::string_view key,
                          int choices, std::size_t jsonPlace) {
    return {name, TSettingKind::Choice, member, {key, {}}, {}, choices, jsonPlace};
}
constexpr TSetting Check(std::string_view name, bool TCalcSettings::*member, std::string_view key,
                         std::size_t jsonPlace) {
    return {name, TSettingKind::Check, member, {key, {}}, {}, 0, jsonPlace};
}
constexpr TSetting AudioList(std::string_view name, std::string TCalcSettings::*member,
                             std::string_view indexKey, std::string_view textKey,
                             std::size_t jsonPlace) {
    return {name, TSettingKind::AudioList, member, {indexKey, textKey}, {}, 0, jsonPlace};
}

// In the order the settings file stores them: a restore assigns in this
// order, so the audio list's entry and text come before the rate that
// rewrites the number at the front of the text.
inline constexpr std::array<TSetting, 16> SettingsTable{{
    Allowance("FirstVTSAllowance", &TCalcSettings::FirstVTSAllowance, "FirstVTSAllowance_Value", 0),
    Allowance("SecondVTSAllowance", &TCalcSettings::SecondVTSAllowance, "SecondVTSAllowance_Value",
              1),
    Allowance("MotionMenuAllowance", &TCalcSettings::MotionMenuAllowance,
              "MotionMenuAllowance_Value", 2),
    Allowance("StaticMenuAllowance", &TCalcSettings::StaticMenuAllowance,
              "StaticMenuAllowance_Value", 3),
    Allowance("MenuTransitionStorage", &TCalcSettings::MenuTransitionStorage,
              "MenuTransitionStorage_Value", 4),
    Allowance("SlideAllowance", &TCalcSettings::SlideAllowance, "SlideAllowance_Value", 5),
    // Not stored: every run starts with the default.
    Allowance("SubtitleAllowance", &TCalcSettings::SubtitleAllowance, {}, 6),
    Spin("DefaultMenuCount", &TCalcSettings::DefaultMenuCount, "DefaultMenuCount_Value",
         {0, 255, 1, 0}, 7),
    Spin("DefaultSafetyFactor", &TCalcSettings::DefaultSafetyFactor, "DefaultSafetyFactor_Value",
         {0, 15, 0.1, 2}, 8),
    AudioList("AudioBitRate", &TCalcSettings::AudioBitRate, "AudioBitRate_ItemIndex",
              "AudioBitRate_Text", 10),
    Spin("AudioKBR", &TCalcSettings::AudioKBR, "AudioKBR_Value", {0, 1536, 8, 0}, 11,
         TSettingKind::AudioRate),
    Choice("QualityReference", &TCalcSettings::QualityReference, "QualityReference_ItemIndex", 2,
           12),
    Spin("QualityIndex", &TCalcSettings::QualityIndex, "QualityIndex_Value",
         {LowRateKbps, TotalMuxRateKbps, 1, 0}, 13),
    Choice("KilobitSize", &TCalcSettings::KilobitSize, "KilobitSize_ItemIndex", 2, 14),
    Check("WordAlign", &TCalcSettings::WordAlign, "WordAlign_Checked", 15),
    Spin("MultiplexOverhead", &TCalcSettings::MultiplexOverhead, "MultiplexOverhead_Value",
         {0, 15, 0.05, 2}, 9),
}};

// The row of `name`; a name that is not in the table does not compile where
// a constant is asked for.
constexpr const TSetting& SettingNamed(std::string_view name) {
    for (const TSetting& s : SettingsTable)
        if (s.Name == name)
            return s;
    throw "no such setting";
}

// The rows' indices in the order of the planner's "Settings" object.
inline constexpr std::array<std::size_t, SettingsTable.size()> JsonOrder = [] {
    std::array<std::size_t, SettingsTable.size()> order{};
    for (std::size_t i = 0; i < SettingsTable.size(); ++i)
        order[SettingsTable[i].JsonPlace] = i;
    return order;
}();

// What the rows promise each other, checked where the table is compiled:
// each JSON place taken once, each key used once.
constexpr bool RowsAgree() {
    std::array<bool, SettingsTable.size()> placed{};
    std::array<std::string_view, 2 * SettingsTable.size()> keys{};
    std::size_t keyCount = 0;
    for (const TSetting& s : SettingsTable) {
        if (s.JsonPlace >= SettingsTable.size() || placed[s.JsonPlace])
            return false;
        placed[s.JsonPlace] = true;
        for (std::string_view key : s.Keys)
            if (!key.empty())
                keys[keyCount++] = key;
    }
    for (std::size_t i = 0; i < keyCount; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (keys[i] == keys[j])
                return false;
    return true;
}
static_assert(RowsAgree());

// The limits under the names the settings window builds its controls with.
inline constexpr const TSpinLimits& DefaultMenuCountLimits =
    SettingNamed("DefaultMenuCount").Limits;
inline constexpr const TSpinLimits& DefaultSafetyFactorLimits =
    SettingNamed("DefaultSafetyFactor").Limits;
inline constexpr const TSpinLimits& MultiplexOverheadLimits =
    SettingNamed("MultiplexOverhead").Limits;
inline constexpr const TSpinLimits& AudioKBRLimits = SettingNamed("AudioKBR").Limits;
inline constexpr const TSpinLimits& QualityIndexLimits = SettingNamed("QualityIndex").Limits;
// Entries of the two radio groups.
inline constexpr int QualityReferenceCount = SettingNamed("QualityReference").Choices;
inline constexpr int KilobitSizeCount = SettingNamed("KilobitSize").Choices;

// The member of `setting` in `settings`, of the member's type `T`.
template <class T> T& Member(TCalcSettings& settings, const TSetting& setting) {
    return settings.*std::get<T TCalcSettings::*>(setting.Member);
}
template <class T> const T& Member(const TCalcSettings& settings, const TSetting& setting) {
    return settings.*std::get<T TCalcSettings::*>(setting.Member);
}

// A number setting's value (an allowance or a spin edit's), whatever its
// member's type.
double NumberValue(const TCalcSettings& settings, const TSetting& setting);
// Puts `value` into a number setting's member; a whole-number member takes
// it truncated (a held value of such a setting is whole already).
void SetNumberValue(TCalcSettings& settings, const TSetting& setting, double value);

} // namespace vantrel::settings
