#include <gtest/gtest.h>

#include <numbers>

#include "ui/BezierPath.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

TEST(BezierPath, ShapesBoundsAndContainment) {
    auto rect = BezierPath::rect({10, 20, 30, 40});
    EXPECT_EQ(rect->bounds(), Rect(10, 20, 30, 40));
    EXPECT_TRUE(rect->containsPoint({11, 21}));
    EXPECT_FALSE(rect->containsPoint({9, 21}));

    auto oval = BezierPath::oval({0, 0, 100, 50});
    EXPECT_EQ(oval->bounds(), Rect(0, 0, 100, 50));
    EXPECT_TRUE(oval->containsPoint({50, 25}));
    EXPECT_FALSE(oval->containsPoint({3, 3}));

    // Rounded only at the top left: that corner is cut, the others are square.
    auto rounded = BezierPath::roundedRect({0, 0, 100, 100}, RectCornerTopLeft, {20, 20});
    EXPECT_FALSE(rounded->containsPoint({1, 1}));
    EXPECT_TRUE(rounded->containsPoint({99, 1}));
    EXPECT_TRUE(rounded->containsPoint({1, 99}));
    EXPECT_TRUE(rounded->containsPoint({99, 99}));
    // A radius beyond half the side is limited.
    EXPECT_EQ(BezierPath::roundedRect({0, 0, 10, 10}, 50)->bounds(), Rect(0, 0, 10, 10));

    // Even-odd: the inner square of two nested squares is a hole.
    auto ring = BezierPath::rect({0, 0, 100, 100});
    ring->append(*BezierPath::rect({25, 25, 50, 50}));
    EXPECT_TRUE(ring->containsPoint({50, 50}));
    ring->setUsesEvenOddFillRule(true);
    EXPECT_FALSE(ring->containsPoint({50, 50}));
    EXPECT_TRUE(ring->containsPoint({10, 10}));
    EXPECT_TRUE(BezierPath::create()->bounds().isNull());
}

TEST(BezierPath, ArcsCurvesAndTransforms) {
    // A clockwise quarter arc on the screen from 0 to 90 degrees ends below the centre.
    auto arc = BezierPath::arc({50, 50}, 10, 0, std::numbers::pi / 2, true);
    EXPECT_NEAR(arc->currentPoint().x, 50, 1e-9);
    EXPECT_NEAR(arc->currentPoint().y, 60, 1e-9);
    // Anticlockwise the long way round: through the top.
    auto longWay = BezierPath::arc({50, 50}, 10, 0, std::numbers::pi / 2, false);
    EXPECT_NEAR(longWay->bounds().minY(), 40, 0.5);
    EXPECT_NEAR(arc->bounds().minY(), 50, 1e-9);

    auto path = BezierPath::create();
    path->moveTo({0, 0});
    path->quadCurveTo({10, 0}, {5, 10});
    path->lineTo({10, 10});
    path->close();
    EXPECT_EQ(path->elements().size(), 4u);
    EXPECT_EQ(path->currentPoint(), (Point{0, 0}));  // closing goes back to the subpath start
    // Scaled first, then moved.
    path->applyTransform(AffineTransform::translation(5, 5).scaled(2, 2));
    EXPECT_EQ(path->elements()[0].points[0], (Point{5, 5}));
    EXPECT_EQ(path->elements()[2].points[0], (Point{25, 25}));

    path->setLineDash({4, 2}, 1);
    EXPECT_EQ(path->lineDash(), (std::vector<Float>{4, 2}));
    EXPECT_EQ(path->lineDashPhase(), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
