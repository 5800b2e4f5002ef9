#pragma once
// Arithmetic helpers shared by every engine rule.
//
// Intermediates are carried in the x87 extended format (64-bit significand)
// and rounded to double whenever a figure is stored; some shown figures (a VBR
// minimum on a band edge, for one) come out differently in double precision,
// so refuse to build where long double is narrower.

#include <cfloat>
#include <cstdint>

static_assert(LDBL_MANT_DIG == 64, "the engine needs the 80-bit extended long double");

namespace vantrel {

using Ext = long double;

// 2^63: the first magnitude a signed 64-bit whole number cannot hold.
inline constexpr Ext WholeNumberLimit = 9223372036854775808.0L;

// Truncates toward zero to a signed 64-bit integer. A value outside that
// range cannot be represented; it raises std::overflow_error, which the
// recalculation's guarded section turns into the fault state.
std::int64_t Trunc64(Ext value);

// Rounds up to a whole number, then as Trunc64. Sizes and counts are far
// below 2^53, where the whole number is exact as a double and converts in
// one instruction; Trunc64's conversion switches the x87 rounding mode,
// which took most of the disc plan's time.
std::int64_t CeilWhole(Ext value);

// The low 32 bits of a whole number read as a signed 32-bit integer: the
// value a display (LED, gauge) receives.
std::int32_t Low32(std::int64_t value);

// Aligns a rate to a step: trunc(trunc(rate / step) * step).
Ext AlignRate(Ext rate, Ext step);

} // namespace vantrel
