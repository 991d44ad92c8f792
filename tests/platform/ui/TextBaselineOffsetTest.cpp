// Attributed text with a baseline offset: the run is drawn higher (or lower) by that many points, the rest of the
// line stays in place, and the line grows by the offset to make room for the moved run.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/TextAttributes.h"
#include "ui/TextBaselineOffset.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

// The lowest pixel row holding ink of the colour (red or blue channel), or -1 when none.
int lowestInk(const Image& image, bool red) {
    int lowest = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            ColorPtr c = image.colorAtPixel(x, y);
            const bool ink = c->alpha() > 0.5 && (red ? c->red() > 0.7 && c->blue() < 0.3
                                                      : c->blue() > 0.7 && c->red() < 0.3);
            if (ink) lowest = y;
        }
    return lowest;
}

TEST(TextBaselineOffset, RaisesOrLowersOnlyItsRun) {
    TextDefaults defaults;
    defaults.font = Font::fontWithName("HelveticaNeue", 20);
    const struct {
        double offset;
    } cases[] = {{0}, {6}, {-4}};
    for (const auto& c : cases) {
        ns::AttributedString text("HH");
        ns::Value red{ns::Dictionary()};
        red.set(kForegroundColorAttributeName, ns::Value(Color::rgba(1, 0, 0, 1)));
        ns::Value blue{ns::Dictionary()};
        blue.set(kForegroundColorAttributeName, ns::Value(Color::rgba(0, 0, 1, 1)));
        blue.set(kBaselineOffsetAttributeName, ns::Value(c.offset));
        text.addAttributes(red, {0, 1});
        text.addAttributes(blue, {1, 1});
        TextLayout layout(text, defaults);
        const Size size = layout.size();
        EXPECT_NEAR(size.height, defaults.font->lineHeight() + std::abs(c.offset), 1) << c.offset;
        // Room above and below so that a moved run is never cut off.
        ImagePtr image = ImageRenderer({std::ceil(size.width), std::ceil(size.height) + 20}, 1).image(
            [&](GraphicsContext& g) { layout.draw(g, Rect({0, 10}, size)); });
        const int plain = lowestInk(*image, true);
        const int moved = lowestInk(*image, false);
        ASSERT_GE(plain, 0);
        ASSERT_GE(moved, 0);
        EXPECT_NEAR(plain - moved, c.offset, 1) << c.offset;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
