#include "engine/vbr_range.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <ostream>

namespace vantrel {
namespace {

struct VbrCase {
    double average;
    double step;
    double minimum;
    double maximum;
};

std::ostream& operator<<(std::ostream& os, const VbrCase& c) {
    return os << std::setprecision(17) << "average " << c.average << " step " << c.step;
}

class VbrRangeBands : public ::testing::TestWithParam<VbrCase> {};

TEST_P(VbrRangeBands, GivesMinimumAndMaximum) {
    const VbrCase& c = GetParam();
    const std::optional<TVbrRange> range = ComputeVbrRange(c.step, c.average);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Minimum, c.minimum);
    EXPECT_EQ(range->Maximum, c.maximum);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VbrRangeBands,
    ::testing::Values(
        // Lowest band: the minimum is the average itself, fraction and all.
        VbrCase{0, 8, 0, 0}, VbrCase{7.5, 16, 7.5, 16}, VbrCase{1000, 16, 1000, 4000},
        VbrCase{1500, 8, 1500, 6000}, VbrCase{1500.9, 16, 1500.9, 6000},
        // -0.5 truncates to 0; the negative product quantises towards zero.
        VbrCase{-0.5, 16, -0.5, 0},
        // Band edges are inclusive on both sides.
        VbrCase{1501, 8, 1120, 3000}, VbrCase{2000, 8, 1496, 4000}, VbrCase{3500, 16, 2624, 6992},
        VbrCase{3501, 16, 2096, 6112}, VbrCase{5000, 16, 2992, 8736}, VbrCase{5000, 8, 3000, 8744},
        VbrCase{6000, 8, 3600, 10496}, VbrCase{6001, 8, 3600, 7496}, VbrCase{7000, 16, 4192, 8736},
        VbrCase{7001, 16, 3488, 7696}, VbrCase{8000, 16, 4000, 8800}, VbrCase{9800, 8, 4896, 10776},
        VbrCase{9800, 16, 4896, 10768}, VbrCase{9800.5, 8, 4896, 10776},
        // 10520/3: 0.6 x average in double precision rounds up onto 2104
        // exactly; the extended product stays below it.
        VbrCase{3506.6666666666665, 8, 2096, 6136},
        // The band follows the low 32 bits: 2^32 + 100 reads as 100.
        VbrCase{4294967396.0, 8, 4294967396.0, 17179869584.0}));

TEST(VbrRange, OutsideTheBandsThereIsNoRange) {
    const double averages[] = {
        9801, -1, -1000, 1e6, 1e30, -1e30, std::numeric_limits<double>::quiet_NaN()};
    for (const double average : averages) {
        EXPECT_FALSE(ComputeVbrRange(8, average)) << average;
    }
}

} // namespace
} // namespace vantrel
