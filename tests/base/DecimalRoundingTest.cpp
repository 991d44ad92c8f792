/*
 * Checks that doubles are rounded by their decimal reading, with halves going away from zero, and
 * that NaN and infinity pass through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Methods/DecimalRounding.h"

namespace {
namespace ORVAN_TEST_FILE {

// The double nearest 1.005 lies slightly below it, and multiplying it by 100 gives
// 100.49999999999999, which plain rounding would turn into 1.00 instead of 1.01.
TEST(DecimalRounding, RoundsTheDecimalValueHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {1.015, 2, 1.02},
        {0.125, 2, 0.13},
        {-1.005, 2, -1.01},
        {-2.675, 2, -2.68},
        {1.004999, 2, 1.0},
        {9.995, 2, 10.0},
        {0.5, 0, 1.0},
        {1.5, 0, 2.0},
        {2.5, 0, 3.0},
        {-0.5, 0, -1.0},
        {-2.5, 0, -3.0},
        {0.49999, 0, 0.0},
        {0.004, 2, 0.0},
        {0.005, 2, 0.01},
        {1234567.885, 2, 1234567.89},
        {100.0, 2, 100.0},
        {0.0, 2, 0.0},
        {5.81, 2, 5.81},
        {50.0 - 50.0 / 1.24, 2, 9.68},
        {40.0 / 1.24, 2, 32.26},
        {1e20, 2, 1e20},
        {1.23456, 3, 1.235},
        {-1.23449, 3, -1.234},
    };
    for (const Case& c : cases) {
        // The comparison is exact, so the result must be the very double that the expected literal
        // denotes.
        EXPECT_EQ(DecimalRounding::round(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
    // Amounts keep two decimals, points none.
    EXPECT_EQ(DecimalRounding::roundAmount(1.005), 1.01);
    EXPECT_EQ(DecimalRounding::roundPoints(12.5), 13.0);
    EXPECT_EQ(DecimalRounding::roundPoints(-12.5), -13.0);
}

TEST(DecimalRounding, NonFiniteValuesAreUnchanged) {
    // NaN is unequal even to itself, so it needs isnan.
    EXPECT_TRUE(std::isnan(DecimalRounding::roundAmount(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(DecimalRounding::roundAmount(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
