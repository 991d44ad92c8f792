// Attributed text with a strike-through style: one line runs through the run's characters across their whole
// width; style 0, and text without the attribute, draw none.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/TextAttributes.h"
#include "ui/TextLayout.h"
#include "ui/TextStrikethrough.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

// The share of the widest row's inked pixels in the text's width (a line across gives nearly 1).
double widestInkedRow(const Image& image) {
    int best = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        int inked = 0;
        for (int x = 0; x < image.pixelWidth(); ++x) {
            ColorPtr c = image.colorAtPixel(x, y);
            if (c->alpha() > 0.5 && c->red() < 0.5) ++inked;
        }
        best = std::max(best, inked);
    }
    return static_cast<double>(best) / image.pixelWidth();
}

TEST(TextStrikethrough, DrawsALineAcrossTheRunOnlyWhenStyled) {
    TextDefaults defaults;
    defaults.font = Font::fontWithName("HelveticaNeue", 20);
    const struct {
        bool attribute;
        std::int64_t style;
        bool struck;
    } cases[] = {{false, 0, false}, {true, kStrikethroughStyleNone, false}, {true, kStrikethroughStyleSingle, true}};
    for (const auto& c : cases) {
        ns::AttributedString text("i i i i");
        if (c.attribute) text.addAttribute(kStrikethroughStyleAttributeName, ns::Value(c.style), {0, 7});
        TextLayout layout(text, defaults);
        const Size size = layout.size();
        ImagePtr image = ImageRenderer({std::ceil(size.width), std::ceil(size.height)}, 1).image([&](GraphicsContext& g) {
            g.setFillColor(Color::whiteColor());
            g.fillRect(Rect({0, 0}, size));
            layout.draw(g, Rect({0, 0}, size));
        });
        if (c.struck)
            EXPECT_GT(widestInkedRow(*image), 0.85) << c.style;
        else
            EXPECT_LT(widestInkedRow(*image), 0.6) << c.attribute << c.style;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
