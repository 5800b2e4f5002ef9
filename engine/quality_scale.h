#pragma once
// The quality scale along the main window's gauge: the colour bands of the
// gauge, the names of the row above it, and the recording modes and target
// range the row below it marks. The help states these figures; its topics
// are checked against these tables.

#include <cstdint>
#include <string_view>

#include "engine/colours.h"
#include "engine/constants.h"

namespace vantrel {

// The gauge's colour bands from the bottom up: the highest whole rate of
// each band (kbit/s) and its colour. Each band starts one above the top of
// the one before; the first starts at 0.
struct TColourBand {
    std::int64_t Top;
    TColour Colour;
};

inline constexpr TColourBand QualityColourBands[] = {
    {static_cast<std::int64_t>(LowRateKbps) - 1, TColour::Red},
    {2450, TColour::Maroon},
    {3999, TColour::Purple},
    {4410, TColour::Teal},
    {5292, TColour::MoneyGreen},
    {6468, TColour::Green},
    {7938, TColour::Lime},
    {static_cast<std::int64_t>(TotalMuxRateKbps), TColour::Aqua},
};

// The names of the scale row above the gauge, with the highest whole rate
// each covers. Its separators stand at the colour edges but for two: "VHS"
// and "S-VHS" share the purple band (split at 2900 kbit/s, where the row's
// "|" after "VHS" stands), and "Good Quality DVD" spans teal and money green.
struct TScaleName {
    std::int64_t Top;
    std::string_view Name;
};

inline constexpr TScaleName QualityScaleNames[] = {
    {static_cast<std::int64_t>(LowRateKbps) - 1, "Below Min. for DVD"},
    {2450, "Poor"},
    {2900, "VHS"},
    {3999, "S-VHS"},
    {5292, "Good Quality DVD"},
    {6468, "Very Good"},
    {7938, "Exceptional Quality"},
    {static_cast<std::int64_t>(TotalMuxRateKbps), "Superlative Quality"},
};

// The recording modes of DVD recorders the row below the gauge marks with a
// "^", at about these rates (kbit/s), from the lowest up.
struct TRecordingMode {
    std::string_view Name;
    std::int64_t Rate;
};

inline constexpr TRecordingMode RecordingModes[] = {
    {"SLP/EP+", 1400}, {"EP", 2200}, {"LP", 3000}, {"SP+", 3700}, {"SP", 4700}, {"HQ", 9400},
};

// The usual range for DVD video the row below the gauge spans with
// "|< ... >|" (kbit/s).
struct TRateRange {
    std::int64_t Low;
    std::int64_t High;
};

inline constexpr TRateRange TargetRateRange{3900, 6900};

} // namespace vantrel
