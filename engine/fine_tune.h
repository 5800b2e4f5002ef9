#pragma once
// Arithmetic of the fine-tune window: rate <-> video bytes, colours, usage.
//
// The window feeds these rules with whatever the user types, so no input may
// make them fail: every rate that becomes a whole number is first clamped to
// +/- RateLimit (a NaN counts as 0). Inside that range the rules give the
// exact figures; beyond it no real project lies, and a clamped rate is still
// one the window can show and limit to its own range.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/calc_state.h"
#include "engine/colours.h"
#include "engine/precision.h"

namespace vantrel {

// 2^53 kbit/s: the largest range in which a double holds every whole number,
// so a clamped whole rate converts back to a double unchanged. A multiple of
// 8 and 16, so it is its own quantised and aligned value.
inline constexpr double RateLimit = 9007199254740992.0;

// Truncates a rate toward zero after clamping it to +/- RateLimit; NaN gives 0.
std::int64_t TruncRate(Ext rate);

// trunc(trunc(R / 8) * 8): the displayed constant rate.
std::int64_t QuantiseRate(double rate);

// Video bytes at a displayed constant rate. With VideoSeconds 0 every rate
// gives 0 bytes.
double VideoBytesAtRate(const TCalcState& state, double rate);

// Aligned rate for a number of video bytes, capped at MaxVideoBitrate and
// aligned down to BitrateStep. With VideoSeconds 0 (or, before the first
// recalculation, BitsPerKilobit or BitrateStep 0) there is no rate to derive;
// the result is 0.
std::int64_t RateForVideoBytes(const TCalcState& state, double videoBytes);

// Multiplex term of a count of video bytes: (X + AudioStorage) * MultiplexFraction.
double MultiplexTerm(const TCalcState& state, double videoBytes);

// Red below 1500 kbit/s, black otherwise.
TColour RateColour(double rate);

// Colour of a count of video bytes, whether they come from a rate or were
// typed: the bytes with their multiplex term, videoBytes + MultiplexTerm, are
// black up to VideoSpace, yellow inside the safety reserve, red beyond it.
// The usage counts the same term, so black is a usage within the capacity
// less the reserve, yellow one within the capacity, red a negative free count.
TColour StorageColour(const TCalcState& state, double videoBytes);

struct TTunerUsage {
    double Usage;      // stored by the window as TunerUsage
    double FreeBytes;  // negative when the choice does not fit
    double Percentage; // of Capacity; 0 while Capacity is not above 0
};
TTunerUsage ComputeTunerUsage(const TCalcState& state, double rate, double dvdRomMegabytes);

struct TTunerVbrRange {
    std::int64_t Minimum;  // shown value, truncated
    std::int64_t Maximum;  // shown value, capped at MaxVideoBitrate, truncated
    TColour MinimumColour; // lime, or red below 1500
};
// A rate outside the variable-bitrate bands shows 0 for both, the minimum red.
TTunerVbrRange ComputeTunerVbrRange(const TCalcState& state, double rate);

// What moved in the fine-tune window.
enum class TTunerSource {
    Show,   // the window is shown: the rate box takes the working rate
    Rate,   // the rate box holds Value (typed, stepped or put in)
    Bytes,  // Value was entered into the bytes box
    KBytes, // ... into the kilobytes box
    MBytes, // ... into the megabytes box
};

struct TTunerRequest {
    TTunerSource Source = TTunerSource::Rate;
    double Value = 0;      // the rate box's value or the entered size; unused by Show
    double DVDRomData = 0; // megabytes, as the main window holds them now
    std::string DecimalSeparator = ".";
    std::string GroupSeparator = ",";
    // The bytes box as a step left it, when a handler run inside the step
    // moved the rate away from those bytes: the sizes take the colour of what
    // they show. Without it, of the bytes of the source.
    std::optional<double> SizeBytes;
};

// Every figure the fine-tune window shows after one step.
struct TTunerFigures {
    double RateMaximum = 0;        // the rate box's upper limit, trunc(MaxVideoBitrate)
    double RateBox = 0;            // the rate box's value after the step
    std::int64_t ConstantRate = 0; // ConstantBitRate: the displayed constant rate
    // The size boxes as they read after the step: whole numbers where the
    // window writes them, the entered value where the user typed it.
    double VideoBytes = 0;
    double VideoKBytes = 0;
    double VideoMBytes = 0;
    // Video bytes at the displayed rate; only a rate step stores them.
    std::optional<double> TunerVideoBytes;
    TColour RateColour = TColour::Black;    // text of the rate box
    TColour StorageColour = TColour::Black; // text of the three size boxes
    TTunerUsage Usage{};                    // TunerUsage is Usage.Usage
    std::string Title;                      // "Usage: (..%) = .. bytes with .. free."
    std::int32_t GaugePosition = 0;         // the main window's gauge: trunc(RateBox)
    TTunerVbrRange Vbr{};                   // shown while the encoding is variable
};

// The whole fine-tune step for a rate or a size:
//  - Show and Rate: the rate box's value (Show: the working rate, limited to
//    0..RateMaximum and rounded half away from zero) is quantised, turned into
//    video bytes and the three sizes.
//  - Bytes, KBytes, MBytes: the other two sizes follow the entered one, the
//    rate is derived from the bytes box and limited to the rate box's range.
// Either way the sizes take StorageColour of the bytes box.
// Usage, title (with " Using Reserve!" while the sizes are yellow), gauge and
// VBR range are then taken at the displayed constant rate.
TTunerFigures ComputeTunerFigures(const TCalcState& state, const TTunerRequest& request);

} // namespace vantrel
