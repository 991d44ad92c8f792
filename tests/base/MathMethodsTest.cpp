// Rounding of displayed amounts and the share of a part in a total.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Methods/MathMethods.h"
#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// A double holds 1.005 as slightly less than that, so scaling and rounding the binary value could
// give 1.0; the expected 1.01 follows the decimal as written. Negative places round before the
// point: 1234.5 to -1 gives 1230.
TEST(MathMethodsTest, RoundsHalvesAwayFromZeroOnTheWrittenDecimal) {
    const struct {
        double value;
        int places;
        double rounded;
    } cases[] = {
        {2.5, 0, 3},      {-2.5, 0, -3}, {2.125, 2, 2.13},   {-2.125, 2, -2.13}, {1.005, 2, 1.01},
        {2.675, 2, 2.68}, {10.0, 2, 10}, {1234.5, -1, 1230}, {0.0001, 2, 0},     {-0.004, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathMethods::roundDoubleValue(c.value, static_cast<std::int16_t>(c.places)), c.rounded)
            << c.value << " to " << c.places;
    // NaN compares unequal to itself, so this needs isnan and not EXPECT_EQ.
    EXPECT_TRUE(std::isnan(MathMethods::roundDoubleValue(std::nan(""), 2)));
    EXPECT_EQ(MathMethods::roundDoubleValue(std::numeric_limits<double>::infinity(), 2),
              std::numeric_limits<double>::infinity());
}

TEST(MathMethodsTest, RoundsToTheDecimalFormattersPlaces) {
    // Without a second argument the rounding goes to two places, as 2.125 to 2.13 shows.
    EXPECT_EQ(MathMethods::roundDoubleValue(10.0), 10);
    EXPECT_EQ(Value(MathMethods::roundDoubleValue(10.0)).description(), "10") << "no fraction digits shown";
    EXPECT_EQ(MathMethods::roundDoubleValue(2.125), 2.13);
    EXPECT_EQ(MathMethods::roundDoubleValue(-7.3349), -7.33);
}

TEST(MathMethodsTest, ShareOfAPartInATotal) {
    const struct {
        Value total;
        Value partial;
        float share;
    } cases[] = {
        {Value(0), Value(5), 0},         {Value(4), Value(1), 0.25f}, {Value(4), Value(6), 1.5f},
        {Value(), Value(3), 0},          {Value(4), Value(), 0},      {Value::null(), Value::null(), 0},
        {Value(2.5), Value(1.25), 0.5f},
    };
    // The share is the part divided by the total, 1 / 4 = 0.25, and is not capped: 6 / 4 gives
    // 1.5. A zero or missing total gives 0.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MathMethods::getPercentageForTotal(c.total, c.partial), c.share) << c.total << " " << c.partial;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
