#include "engine/precision.h"

#include <cmath>
#include <stdexcept>

namespace vantrel {

std::int64_t Trunc64(Ext value) {
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no
    // 64-bit counterpart.
    if (!(value < WholeNumberLimit && value > -WholeNumberLimit - 1.0L)) {
        throw std::overflow_error("value out of 64-bit range");
    }
    return static_cast<std::int64_t>(value);
}

std::int64_t CeilWhole(Ext value) {
    const Ext whole = std::ceil(value);
    constexpr Ext ExactInDouble = 9007199254740992.0L; // 2^53
    if (whole < ExactInDouble && whole > -ExactInDouble) {
        return static_cast<std::int64_t>(static_cast<double>(whole));
    }
    return Trunc64(whole);
}

std::int32_t Low32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

Ext AlignRate(Ext rate, Ext step) {
    const std::int64_t whole = Trunc64(rate / step);
    return static_cast<Ext>(Trunc64(static_cast<Ext>(whole) * step));
}

} // namespace vantrel
