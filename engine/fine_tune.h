#pragma once
// Arithmetic of the fine-tune window: rate <-> video bytes, colours, usage.
//
// The window feeds these rules with whatever the user types, so no input may
// make them fail: every rate that becomes a whole number is first clamped to
// +/- RateLimit (a NaN counts as 0). Inside that range the rules give the
// exact figures; beyond it no real project lies, and a clamped rate is still
// one the window can show and limit to its own range.

#include <cstdint>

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

// Black up to VideoSpace, yellow inside the safety reserve, red beyond it.
// From rate to storage the quantity is the bare video bytes (TunerVideoBytes).
TColour StorageColour(const TCalcState& state, double bytes);

// Storage colour of video bytes the user entered: they carry their multiplex
// term, so the quantity is videoBytes + MultiplexTerm(videoBytes).
TColour EnteredBytesColour(const TCalcState& state, double videoBytes);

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

} // namespace vantrel
