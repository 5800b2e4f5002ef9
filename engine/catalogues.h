#pragma once
// The target and audio catalogues and the pure rules the list handlers use.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calc_state.h"
#include "engine/constants.h"

namespace vantrel {

enum class TTargetGroup { D, O };

struct TTargetEntry {
    std::string_view Text;
    double Capacity; // bytes; 0 for "--- Select ---", unused for the user-defined entry
    TTargetGroup Group;
};

struct TAudioEntry {
    std::string_view Text;
    double Rate; // kbit/s
};

inline constexpr int TargetCount = 45;
inline constexpr int AudioPresetCount = 13;

// Entries named where a rule, a tool or a test picks them by index.
inline constexpr int Dvd5 = 1;            // "DVD-5  (4.700 Gb) (SS/SL)"
inline constexpr int Dvd9 = 2;            // "DVD-9  (8.540 Gb) (SS/DL)"
inline constexpr int CdR650 = 12;         // "CD-R (650 Mb) - 74 Mins"
inline constexpr int CdR702Overburn = 15; // "CD-R (702 Mb) - 80 Mins + Overburn"
inline constexpr int Dolby10 = 6;         // "192 Kb/s - Dolby 1.0"
inline constexpr int Dolby20 = 7;         // "224 Kb/s - Dolby 2.0"
inline constexpr int Dolby51 = 10;        // "448 Kb/s - Dolby 5.1"
inline constexpr int PcmAudio = 12;       // "1536 Kb/s - PCM Audio"

extern const std::array<TTargetEntry, TargetCount> TargetCatalogue;
extern const std::array<TAudioEntry, AudioPresetCount> AudioCatalogue;

// Capacity of a target index: -1 and 0 give 0; 44 gives calculatorValue.
// An index outside the list also gives 0.
double TargetCapacity(int index, double calculatorValue);

// The target texts to read a target named by text against: the list's
// texts, or, for a text that holds the former misspelling of an entry
// ("Thousannd", "Thosand", any letter case), the list as it was spelt then,
// so a text or piece of one that named an entry then names it still.
std::vector<std::string_view> TargetTextsToMatch(std::string_view given);

// The list's text of a target index; an index outside the list (-1 among
// them) reads as "--- Select ---", as nothing selected does.
std::string_view TargetText(int index);

// Group of a target index: 14 and below (so also -1 and 0) D, 15 and above O.
TTargetGroup TargetGroup(int index);

// What a target selection applies to the inputs after its capacity (the
// margin, menus, title sets, multiplex overhead and audio), given the index
// read after the capacity step: a cancelled calculator has gone back to 0.
struct TTargetDefaults {
    double SafetyFactor;
    int MenuCount;
    int VTSCount;
    bool SetsMultiplex;       // group D sets MultiplexFraction; group O keeps it
    double MultiplexFraction; // MultiplexOverhead / 100 (extended precision, stored as double);
                              // 0 and unused when !SetsMultiplex
    bool AudioFromSettings;   // index 1 and up: copy the settings' audio text and rate
    std::string AudioText;    // the text the audio list shows afterwards: the settings' text,
                              // or the first preset when !AudioFromSettings
    int AudioIndex;           // 0 when !AudioFromSettings (list index set, no text);
                              // otherwise the preset matching AudioText, or -1
    double AudioKBR;          // settings' rate, or 0
};
TTargetDefaults TargetDefaults(int index, const TCalcSettings& settings);

// Which of a picked target's defaults a change of the settings altered. After
// the settings window closes only these are applied again, so a margin, menu
// count or audio the user typed stays unless its default changed.
struct TChangedDefaults {
    bool SafetyFactor = false;
    bool MenuCount = false;
    bool Multiplex = false;
    bool Audio = false; // the audio text or rate
};
TChangedDefaults ChangedDefaults(const TTargetDefaults& before, const TTargetDefaults& after);

// Stores the defaults' multiplex fraction when they set one; a group O target
// leaves the fraction of the previous selection (or reset) in place.
void ApplyTargetMultiplex(const TTargetDefaults& defaults, TCalcState& state);

// Audio rate of a preset index; -1 (and anything outside the list) gives 0.
double AudioPresetRate(int index);

// Index of the preset whose text is exactly `text`, or -1 when none is.
int AudioPresetIndex(std::string_view text);

// Rewrites the leading number of an audio text with the truncated rate:
// 400 and "448 Kb/s - Dolby 5.1" give "400 Kb/s - Dolby 5.1". The tail kept is
// the text from its first blank on (at most 255 characters), or the whole
// text when it has no blank. A rate too large for a whole number is clamped
// as TruncRate does.
std::string RewriteAudioText(double audioKBR, std::string_view text);

} // namespace vantrel
