#pragma once
// Minimum and maximum rate for variable-bitrate encoding around an average.

namespace vantrel {

// Writes minimum and maximum when the truncated average lies in one of the
// five bands (0 to 9800 kbit/s); otherwise leaves both as the caller set them.
// The band is picked from the low 32 bits of the truncated average; an average
// with no 64-bit whole counterpart (or NaN) lies in no band.
void ComputeVbrRange(double& minimum, double& maximum, double step, double average);

} // namespace vantrel
