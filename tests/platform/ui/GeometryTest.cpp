#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Layer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

TEST(Geometry, RectEdgesIntersectionAndUnion) {
    const Rect a(0, 0, 100, 50), b(50, 25, 100, 50);
    EXPECT_EQ(a.intersection(b), Rect(50, 25, 50, 25));
    EXPECT_EQ(a.unionWith(b), Rect(0, 0, 150, 75));
    EXPECT_TRUE(a.intersection(Rect(200, 200, 1, 1)).isNull());
    EXPECT_EQ(Rect::null().unionWith(b), b);
    // A negative size is standardised by the readers.
    EXPECT_EQ(Rect(10, 10, -10, -5).minY(), 5);
    EXPECT_TRUE(a.contains(Point{0, 0}));
    EXPECT_FALSE(a.contains(Point{100, 10}));
    EXPECT_EQ(toString(Rect(1, 2.5, 3, 4)), "{{1, 2.5}, {3, 4}}");
}

TEST(Geometry, TransformsComposeAndBoundRotatedRects) {
    const auto t = AffineTransform::translation(10, 0).concat(AffineTransform::scale(2, 2));
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{22, 2}));
    EXPECT_EQ(t.inverted().apply(Point{22, 2}), (Point{1, 1}));
    // A 100 x 50 rectangle turned by 45 degrees is bounded by a square of about 106.
    const Rect r = AffineTransform::rotation(std::numbers::pi / 4).apply(Rect(-50, -25, 100, 50));
    EXPECT_NEAR(r.width(), 106.07, 0.01);
    EXPECT_NEAR(r.height(), 106.07, 0.01);
    // Positive angles turn clockwise on a y-down screen: +x goes to +y.
    const Point p = AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(Layer, FrameFollowsPositionAnchorAndTransform) {
    auto root = Layer::create();
    auto child = Layer::create();
    root->setFrame(Rect(0, 0, 320, 480));
    root->addSublayer(child);
    child->setFrame(Rect(10, 20, 100, 40));
    EXPECT_EQ(child->position(), (Point{60, 40}));
    EXPECT_EQ(child->frame(), Rect(10, 20, 100, 40));
    child->setAffineTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(child->frame(), Rect(-40, 0, 200, 80));
    EXPECT_EQ(child->convertPointToLayer(Point{0, 0}, root.get()), (Point{-40, 0}));
    child->removeFromSuperlayer();
    EXPECT_TRUE(root->sublayers().empty());
    EXPECT_EQ(child->superlayer(), nullptr);
}

TEST(Color, ComponentsClampAndCompareWithTolerance) {
    EXPECT_TRUE(colorsEqual(Color::rgba(1.5, -1, 0.5), Color::rgba(1, 0, 0.5004)));
    EXPECT_FALSE(colorsEqual(Color::clearColor(), nullptr));
    EXPECT_TRUE(colorsEqual(nullptr, nullptr));
    EXPECT_EQ(Color::white(0.5)->withAlphaComponent(0.25)->alpha(), 0.25);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
