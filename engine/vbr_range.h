#pragma once
// Minimum and maximum rate for variable-bitrate encoding around an average.

#include <optional>

namespace vantrel {

struct TVbrRange {
    double Minimum = 0;
    double Maximum = 0;
};

// The range when the truncated average lies in one of the five bands (0 to
// 9800 kbit/s); empty otherwise, and the caller keeps what it had. The band
// is picked from the low 32 bits of the truncated average; an average with no
// 64-bit whole counterpart (or NaN) lies in no band.
std::optional<TVbrRange> ComputeVbrRange(double step, double average);

} // namespace vantrel
