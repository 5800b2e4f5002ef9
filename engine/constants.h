#pragma once
// Figures more than one rule depends on, each named once.

namespace vantrel {

// Rates below this are shown in red; the lowest quality index the settings accept.
inline constexpr double LowRateKbps = 1500;

// Total multiplexed rate of a DVD stream: the ceiling of video, audio and
// subtitles together, the full scale of the quality gauge and the highest
// quality index.
inline constexpr double TotalMuxRateKbps = 9800;

// Index of the target whose capacity the user enters in the calculator.
inline constexpr int UserDefinedTarget = 44;

// Storage units of the byte-count texts, the allowances and the DVD-ROM data.
inline constexpr long double BytesPerKilobyte = 1024.0L;
inline constexpr long double BytesPerMegabyte = 1024.0L * 1024.0L;
inline constexpr long double BytesPerGigabyte = 1024.0L * 1024.0L * 1024.0L;

} // namespace vantrel
