#include "engine/vbr_range.h"

#include "engine/constants.h"
#include "engine/precision.h"

#include <cstdint>

namespace vantrel {

namespace {

// Largest multiple of step not above x (towards zero for a negative x). The
// product x reaches here in extended precision and is divided only now, so a
// product that lands just below a multiple is not rounded up onto it.
double Quantise(Ext x, double step) {
    return static_cast<double>(AlignRate(x, static_cast<Ext>(step)));
}

} // namespace

std::optional<TVbrRange> ComputeVbrRange(double step, double average) {
    const Ext avg = average;
    // An average with no 64-bit counterpart (or NaN) lies in no band.
    constexpr Ext limit = 9223372036854775808.0L;
    if (!(avg < limit && avg > -limit - 1.0L)) {
        return std::nullopt;
    }
    // The band follows the low 32 bits of the whole rate, as a display would
    // receive it.
    const std::int32_t t = Low32(Trunc64(avg));

    // 0.6 and 1.1 are not exact in binary; the extended constants keep their
    // products close enough that 0.6 x 10520/3 stays below 2104 (a double
    // product would round up onto it).
    if (t >= 0 && t <= 1500) {
        return TVbrRange{average, Quantise(avg * 4.0L, step)};
    }
    if (t >= 1501 && t <= 3500) {
        return TVbrRange{Quantise(avg * 0.75L, step), Quantise(avg * 2.0L, step)};
    }
    if (t >= 3501 && t <= 6000) {
        return TVbrRange{Quantise(avg * 0.6L, step), Quantise(avg * 1.75L, step)};
    }
    if (t >= 6001 && t <= 7000) {
        return TVbrRange{Quantise(avg * 0.6L, step), Quantise(avg * 1.25L, step)};
    }
    if (t >= 7001 && t <= TotalMuxRateKbps) {
        return TVbrRange{Quantise(avg * 0.5L, step), Quantise(avg * 1.1L, step)};
    }
    return std::nullopt;
}

} // namespace vantrel
