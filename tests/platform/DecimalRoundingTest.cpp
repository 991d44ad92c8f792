// The foundation's decimal rounding, which the core's number helpers and the base's amounts and points share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ns/DecimalRounding.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(RoundDecimal, RoundsTheWrittenDecimalValueHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        // Halves whose binary double lies just below (or above) the half.
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {2.675, 2, 2.68},
        {1.015, 2, 1.02},
        {0.285, 2, 0.29},
        {1.45, 1, 1.5},
        {0.5, 0, 1.0},
        {-2.5, 0, -3.0},
        // Just short of the half, and a result that carries into the next place.
        {1.004999, 2, 1.0},
        {9.995, 2, 10.0},
        {0.004, 2, 0.0},
        // Tens, hundreds: a negative count of places.
        {15.0, -1, 20.0},
        {-15.0, -1, -20.0},
        {149.0, -2, 100.0},
        {150.0, -2, 200.0},
        {4.0, -1, 0.0},
        // Nothing beyond the places: the value as it is.
        {1e20, 2, 1e20},
        {100.0, 2, 100.0},
        {1234567.885, 2, 1234567.89},
        // Counts beyond what a double holds are taken as the most it holds.
        {0.1, 40, 0.1},
        {1e17, -40, 1e17},  // to 10^15: nothing to round
    };
    for (const Case& c : cases)
        EXPECT_EQ(ns::roundDecimal(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(RoundDecimal, ZeroAndNonFiniteValuesAreUnchanged) {
    EXPECT_EQ(ns::roundDecimal(0.0, 2), 0.0);
    EXPECT_TRUE(std::signbit(ns::roundDecimal(-0.0, 2)));
    EXPECT_TRUE(std::isnan(ns::roundDecimal(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(ns::roundDecimal(-std::numeric_limits<double>::infinity(), 0), -std::numeric_limits<double>::infinity());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
